#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayModeSnapshot.h"
#include "Models/Language.h"

namespace ulvo {

// One entry of the Display page's mode menu: the modes that share a point size and a pixel size,
// in the display's order. A group of one mode is a single menu entry; a larger one a submenu of
// refresh rates.
struct DisplayModeMenuGroup {
    // "1920x1080-3840x2160": the group key of its modes.
    std::string id;
    // "1920×1080 · 3840×2160 px", or "1920×1080" when the pixel size equals the point size.
    std::string title;
    std::vector<DisplayModeSnapshot> modes;

    bool operator==(const DisplayModeMenuGroup&) const = default;

    // The modes grouped by key, groups in order of first appearance.
    static std::vector<DisplayModeMenuGroup> groupedModes(const std::vector<DisplayModeSnapshot>& modes);

    // The mode's group key: points and pixels with a plain "x" and a hyphen.
    static std::string resolutionGroupKey(const DisplayModeSnapshot& mode);
    static std::string resolutionGroupTitle(const DisplayModeSnapshot& mode);
    // Inside a submenu: "60 Hz"; a mode without a rate is listed under its full label.
    static std::string menuItemLabel(const DisplayModeSnapshot& mode);
};

// The rules of the Display page's resolution section around the card: the mode menu's entries,
// the chip pick and the texts a confirmation names. Pure.
namespace DisplayModeMenu {

// The menu offers at most this many of a display's modes (the chips still use every mode).
inline constexpr std::size_t maximumMenuModeCount = 40;

// The groups of the menu: the first 40 modes, grouped.
std::vector<DisplayModeMenuGroup> menuGroups(const std::vector<DisplayModeSnapshot>& modes);

// An entry is disabled for the mode in use; without a current mode every entry is enabled.
bool isEntryEnabled(const DisplayModeSnapshot& mode, const std::optional<DisplayModeSnapshot>& currentMode);

// The pick after a chip is tapped: tapping the chip that reads as selected (the pick, or the
// current resolution when nothing is picked) clears the pick; any other chip becomes the pick.
std::optional<std::string> pickAfterChipTap(const std::optional<std::string>& pendingResolutionLabel,
                                            const std::string& currentValue, const std::string& tappedLabel);

// The chip that reads as selected: the pick, else the current resolution.
std::string selectedChipLabel(const std::optional<std::string>& pendingResolutionLabel,
                              const std::string& currentValue);

// The overflow menu's label: the pick when it is one of the overflow labels, else "다른 해상도…"
// in the interface language.
std::string overflowMenuLabel(const std::optional<std::string>& pendingResolutionLabel,
                              const std::vector<std::string>& overflowOptionLabels, Language language);

// The confirmation target of a chip preview: the current mode's label (or "정보 없음" in the
// interface language), " → ", the pending mode's label, and, where the switch changes the scale
// (a desktop that shows the mode only at another scale), " (스케일 2 → 1)" / " (scale 2 → 1)".
std::string resolutionPreviewTarget(const std::optional<DisplayModeSnapshot>& currentMode,
                                    const DisplayModeSnapshot& pendingMode, Language language);

// The confirmation target of a mode menu entry: the current mode's label (or "현재 모드" in the
// interface language, so that an English dialog names no Korean words), " → ", the chosen mode's
// label, and the change of scale as above.
std::string modeMenuTarget(const std::optional<DisplayModeSnapshot>& currentMode, const DisplayModeSnapshot& mode,
                           Language language);

} // namespace DisplayModeMenu
} // namespace ulvo
