#pragma once

#include <array>
#include <vector>

#include "Models/Preferences/TextSize.h"

namespace ulvo {

// The five cards of the settings window's everyday band, in the order the one-column layout shows
// them. Titles and icons belong to the cards themselves.
enum class FrequentSettingsCard { appearance, behavior, automation, display, shortcuts };

inline constexpr std::array<FrequentSettingsCard, 5> frequentSettingsCardAllCases{
    FrequentSettingsCard::appearance, FrequentSettingsCard::behavior,  FrequentSettingsCard::automation,
    FrequentSettingsCard::display,    FrequentSettingsCard::shortcuts,
};

// How the settings window arranges its cards at a text size. At the largest size every grid is one
// column, so long texts get the whole width; otherwise the everyday band is a two-column masonry
// (each column stacks its cards at their natural heights) and the files-and-support band sits side
// by side.
struct SettingsCardLayout {
    // Columns of the files-and-support grid (the reset band always has one).
    int gridColumnCount = 2;
    // The narrowest a grid column may become, in points.
    double gridColumnMinimumWidth = 280;
    // The everyday band's columns, left to right, each listing its cards top to bottom.
    std::vector<std::vector<FrequentSettingsCard>> frequentColumns;
    bool operator==(const SettingsCardLayout&) const = default;
};

SettingsCardLayout settingsCardLayout(TextSize textSize);

// The narrowest the settings window and its sheets may be: 780, 820, 880 or 960 points.
double settingsWindowMinimumWidth(TextSize textSize);

// Spacing of the window's column, in points.
inline constexpr double settingsColumnMaximumWidth = 960;
inline constexpr double settingsColumnHorizontalPadding = 24;
inline constexpr double settingsColumnVerticalPadding = 20;
inline constexpr double settingsBandSpacing = 14;
inline constexpr double settingsCardSpacing = 12;

} // namespace ulvo
