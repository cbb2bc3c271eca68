#pragma once

#include <optional>
#include <string>

#include "Models/ColorOutput/BrightnessHotKeyFeedback.h"

namespace ulvo {

// What the HUD card shows for one record, decided once so that the card only draws it. Texts are
// shown as they come in the record.
struct BrightnessHUDCardContent {
    // The system symbol of the icon: the warning triangle for a skipped key, whatever the kind;
    // otherwise a sun, a speaker or a struck-through speaker.
    std::string iconName;
    // Drawn in the warning colour (orange) instead of the primary colour.
    bool iconIsWarning = false;
    // First line: the display's label.
    std::string headline;
    // Second line: the percentage when there is one (large, primary colour), else the detail
    // (small, secondary colour).
    std::string value;
    bool valueIsPercentage = false;
    // The bar's fill from 0 to 1: only when the percentage text ends in "%" and the rest is a
    // number (a number above 100 fills the bar).
    std::optional<double> progress;
    // Third line: the detail, only when the second line shows the percentage.
    std::optional<std::string> footnote;
    // The card is one accessibility element labelled with the record's message.
    std::string accessibilityLabel;

    static BrightnessHUDCardContent make(const BrightnessHotKeyFeedback& feedback);

    bool operator==(const BrightnessHUDCardContent&) const = default;
};

} // namespace ulvo
