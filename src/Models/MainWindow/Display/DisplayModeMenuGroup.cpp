/*
 * Turns a display's modes into the entries of a resolution menu and composes the texts around
 * choosing one. A mode list is cut to the menu's limit, then split into groups that share point
 * and pixel size; refresh rates stay inside a group as its items. The chip functions work on label
 * strings alone, with the pending pick passed in by the caller, so no state is kept here. Both
 * confirmation texts join an old and a new mode label and end with the same scale suffix, which is
 * empty when the scale text does not change.
 */
#include "Models/MainWindow/Display/DisplayModeMenuGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Foundation/FixedPointText.h"

namespace ulvo {

// Looks each mode up among the groups made so far, so modes of one resolution join the same group
// even when others stand between them. The search is linear per mode, which stays cheap for the
// short list that menuGroups passes.
std::vector<DisplayModeMenuGroup> DisplayModeMenuGroup::groupedModes(const std::vector<DisplayModeSnapshot>& modes) {
    std::vector<DisplayModeMenuGroup> groups;
    for (const auto& mode : modes) {
        const auto key = resolutionGroupKey(mode);
        auto existing = std::find_if(groups.begin(), groups.end(),
                                     [&key](const DisplayModeMenuGroup& group) { return group.id == key; });
        if (existing != groups.end()) {
            existing->modes.push_back(mode);
        } else {
            // The first mode's title serves the whole group, because the key holds the same four
            // numbers that the title is built from.
            groups.push_back({key, resolutionGroupTitle(mode), {mode}});
        }
    }
    return groups;
}

// The refresh rate is left out on purpose of the grouping: 1920x1080 at 60 and at 144 with equal
// pixel sizes get one key. The separators keep neighbouring numbers from running together.
std::string DisplayModeMenuGroup::resolutionGroupKey(const DisplayModeSnapshot& mode) {
    return std::to_string(mode.width) + "x" + std::to_string(mode.height) + "-" + std::to_string(mode.pixelWidth) +
           "x" + std::to_string(mode.pixelHeight);
}

std::string DisplayModeMenuGroup::resolutionGroupTitle(const DisplayModeSnapshot& mode) {
    std::string title = std::to_string(mode.width) + "×" + std::to_string(mode.height);
    if (mode.pixelWidth != mode.width || mode.pixelHeight != mode.height) {
        title += " · " + std::to_string(mode.pixelWidth) + "×" + std::to_string(mode.pixelHeight) + " px";
    }
    return title;
}

std::string DisplayModeMenuGroup::menuItemLabel(const DisplayModeSnapshot& mode) {
    // The rate is rounded for display only, so 59.94 reads "60 Hz"; the mode keeps its exact
    // value.
    if (mode.refreshRate > 0) {
        return std::to_string(static_cast<long long>(std::round(mode.refreshRate))) + " Hz";
    }
    return mode.label();
}

namespace DisplayModeMenu {

std::vector<DisplayModeMenuGroup> menuGroups(const std::vector<DisplayModeSnapshot>& modes) {
    // The cut comes before the grouping, so the limit counts modes, not groups, and a group may
    // hold fewer rates than the display offers. The minimum also keeps the end iterator inside a
    // shorter list.
    const auto count = std::min(modes.size(), maximumMenuModeCount);
    return DisplayModeMenuGroup::groupedModes(
        std::vector<DisplayModeSnapshot>(modes.begin(), modes.begin() + static_cast<std::ptrdiff_t>(count)));
}

bool isEntryEnabled(const DisplayModeSnapshot& mode, const std::optional<DisplayModeSnapshot>& currentMode) {
    // Modes are compared by id alone, not by size or rate.
    return !currentMode || mode.id != currentMode->id;
}

std::optional<std::string> pickAfterChipTap(const std::optional<std::string>& pendingResolutionLabel,
                                            const std::string& currentValue, const std::string& tappedLabel) {
    // An empty result means "no pick". With "1920 × 1080" current and "2560 × 1440" picked,
    // tapping the latter clears the pick, while tapping the former makes it the pick, which
    // ResolutionCard::resolvePendingMode resolves to no pending mode.
    if (tappedLabel == selectedChipLabel(pendingResolutionLabel, currentValue)) return std::nullopt;
    return tappedLabel;
}

std::string selectedChipLabel(const std::optional<std::string>& pendingResolutionLabel,
                              const std::string& currentValue) {
    return pendingResolutionLabel.value_or(currentValue);
}

std::string overflowMenuLabel(const std::optional<std::string>& pendingResolutionLabel,
                              const std::vector<std::string>& overflowOptionLabels, Language language) {
    if (pendingResolutionLabel && std::find(overflowOptionLabels.begin(), overflowOptionLabels.end(),
                                            *pendingResolutionLabel) != overflowOptionLabels.end()) {
        return *pendingResolutionLabel;
    }
    return localizedString(language, "다른 해상도…");
}

namespace {

// The desktop's scale of a mode (pixels per point across), as its settings write it: "2", "1.5",
// "1.25"; nothing for a mode without a size.
std::optional<std::string> modeScaleText(const DisplayModeSnapshot& mode) {
    // Keeps the division below from a zero width; the scale is taken from the horizontal axis
    // only.
    if (mode.width <= 0 || mode.pixelWidth <= 0) return std::nullopt;
    // Two decimals, then trailing zeros go, then a bare point: 3840 / 1920 gives "2.00", "2." and
    // "2". The zeros must go first, since the point is what stops the loop from eating zeros of
    // the whole part.
    std::string scale = fixedPointText(static_cast<double>(mode.pixelWidth) / static_cast<double>(mode.width), 2);
    while (scale.back() == '0') scale.pop_back();
    if (scale.back() == '.') scale.pop_back();
    return scale;
}

// " (스케일 2 → 1)" where the switch also changes the scale (the desktop shows the mode only at
// another one), so that the user is not surprised by everything drawn at another size.
std::string scaleChangeText(const std::optional<DisplayModeSnapshot>& currentMode, const DisplayModeSnapshot& mode,
                            Language language) {
    if (!currentMode) return {};
    const auto from = modeScaleText(*currentMode);
    const auto to = modeScaleText(mode);
    // The rounded texts are compared, not the ratios, so a difference too small to show in two
    // decimals adds no suffix.
    if (!from || !to || *from == *to) return {};
    return std::string(language == Language::english ? " (scale " : " (스케일 ") + *from + " → " + *to + ")";
}

} // namespace

std::string resolutionPreviewTarget(const std::optional<DisplayModeSnapshot>& currentMode,
                                    const DisplayModeSnapshot& pendingMode, Language language) {
    const std::string from =
        currentMode ? localizedString(language, currentMode->label()) : localizedString(language, "정보 없음");
    return from + " → " + localizedString(language, pendingMode.label()) +
           scaleChangeText(currentMode, pendingMode, language);
}

std::string modeMenuTarget(const std::optional<DisplayModeSnapshot>& currentMode, const DisplayModeSnapshot& mode,
                           Language language) {
    // The mode labels go in as they are here, unlike in resolutionPreviewTarget, which passes them
    // through localizedString.
    return (currentMode ? currentMode->label() : localizedString(language, "현재 모드")) + " → " + mode.label() +
           scaleChangeText(currentMode, mode, language);
}

} // namespace DisplayModeMenu
} // namespace ulvo
