/*
 * Builds the content of a resolution card: current values, resolution choices, the mode a pick
 * would lead to and a note on what changes. A pick arrives as a label, and resolvePendingMode
 * turns it into a concrete mode, staying as near to the current rate and scale as the list allows.
 * The labels are also reduced to unique ones, sorted by area and split into visible options and
 * overflow. Rate and scale are compared by the same two helpers when a mode is picked and when
 * changes are counted, so the note agrees with the choice.
 */
#include "Models/MainWindow/Display/ResolutionCard.h"

#include <algorithm>
#include <cmath>

namespace ulvo {

namespace {

std::int64_t resolutionCardArea(const DisplayModeSnapshot& mode) {
    return mode.width * mode.height;
}

// The first of the modes with the highest unrounded rate.
std::optional<DisplayModeSnapshot> fastestResolutionCandidate(const std::vector<DisplayModeSnapshot>& pool) {
    std::optional<DisplayModeSnapshot> best;
    for (const auto& mode : pool) {
        if (!best || mode.refreshRate > best->refreshRate) best = mode;
    }
    return best;
}

} // namespace

// This text is also the identity of a resolution: options are deduplicated and picks matched by
// it, so both sides must use this one format. Modes that differ only in rate or pixel size share a
// label.
std::string ResolutionCard::resolutionLabel(const DisplayModeSnapshot& mode) {
    return std::to_string(mode.width) + " × " + std::to_string(mode.height);
}

// Whole hertz is also the unit of comparison: 59.94 and 60 both become 60 and count as the same
// rate.
std::int64_t ResolutionCard::roundedRate(double refreshRate) {
    return static_cast<std::int64_t>(std::round(refreshRate));
}

ResolutionCard ResolutionCard::make(const std::optional<DisplayModeSnapshot>& currentMode,
                                    const std::vector<DisplayModeSnapshot>& modes,
                                    const std::optional<std::string>& selectedResolutionLabel, Language language) {
    const bool english = language == Language::english;
    ResolutionCard card;
    card.currentValue = currentMode ? resolutionLabel(*currentMode) : (english ? "Unknown" : "정보 없음");
    // A mode without a rate (X11 reports 0 for some) has no "0Hz": the mark of an unknown value.
    card.refreshRate = currentMode && roundedRate(currentMode->refreshRate) > 0
                           ? std::to_string(roundedRate(currentMode->refreshRate)) + "Hz"
                           : "—";
    // Needs currentValue to be set already, since a pick equal to it means no change; the change
    // note further down in turn needs the pending mode.
    card.pendingMode = resolvePendingMode(currentMode, modes, selectedResolutionLabel, card.currentValue);
    const auto all = allResolutionLabels(modes);
    // Without a current mode nothing is passed, rather than the placeholder text shown as the
    // current value.
    card.optionLabels =
        visibleResolutionLabels(all, currentMode ? std::optional(resolutionLabel(*currentMode)) : std::nullopt);
    // Taking what is not visible, instead of the tail of the list, also catches a label that gave
    // up its place to the current resolution. The overflow keeps the order by area.
    for (const auto& label : all) {
        if (std::find(card.optionLabels.begin(), card.optionLabels.end(), label) == card.optionLabels.end()) {
            card.overflowOptionLabels.push_back(label);
        }
    }
    card.changeNote = makeChangeNote(currentMode, card.pendingMode, language);
    card.previewActionTitle = english ? "Preview" : "미리보기";
    return card;
}

std::optional<DisplayModeSnapshot> ResolutionCard::resolvePendingMode(
    const std::optional<DisplayModeSnapshot>& currentMode, const std::vector<DisplayModeSnapshot>& modes,
    const std::optional<std::string>& selectedResolutionLabel, const std::string& currentLabel) {
    if (!selectedResolutionLabel || *selectedResolutionLabel == currentLabel) return std::nullopt;
    std::vector<DisplayModeSnapshot> candidates;
    for (const auto& mode : modes) {
        if (resolutionLabel(mode) == *selectedResolutionLabel) candidates.push_back(mode);
    }
    // A pick that no longer matches a mode in the list, for example after the list changed, leads
    // to no pending mode.
    if (candidates.empty()) return std::nullopt;
    if (!currentMode) return fastestResolutionCandidate(candidates);

    // The rate takes precedence over the scale. From 60 Hz at scale 2, with candidates of 60 Hz at
    // scale 1 and 144 Hz at scale 2, the 60 Hz mode is chosen. Scale decides only among modes of
    // equal rate, and failing that the first of them in list order is taken.
    std::vector<DisplayModeSnapshot> sameRate;
    for (const auto& mode : candidates) {
        if (isSameRefreshRate(mode, *currentMode)) sameRate.push_back(mode);
    }
    if (!sameRate.empty()) {
        for (const auto& mode : sameRate) {
            if (isSameScale(*currentMode, mode)) return mode;
        }
        return sameRate.front();
    }
    std::vector<DisplayModeSnapshot> sameScale;
    for (const auto& mode : candidates) {
        if (isSameScale(*currentMode, mode)) sameScale.push_back(mode);
    }
    // Reached when no candidate has the current rate: the fastest mode of the same scale, or the
    // fastest of all candidates if the scale is not offered either.
    return fastestResolutionCandidate(sameScale.empty() ? candidates : sameScale);
}

std::vector<std::string> ResolutionCard::allResolutionLabels(const std::vector<DisplayModeSnapshot>& modes) {
    std::vector<std::pair<std::string, std::int64_t>> labelled;
    for (const auto& mode : modes) {
        auto label = resolutionLabel(mode);
        // Equal labels mean equal width and height, so the area stored with the first one holds
        // for the later ones too.
        const bool seen =
            std::any_of(labelled.begin(), labelled.end(), [&label](const auto& entry) { return entry.first == label; });
        if (!seen) labelled.emplace_back(std::move(label), resolutionCardArea(mode));
    }
    // Largest area first. The stable sort keeps list order for equal areas, such as 1600 × 900 and
    // 1200 × 1200, both 1440000.
    std::stable_sort(labelled.begin(), labelled.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> labels;
    labels.reserve(labelled.size());
    for (auto& entry : labelled) labels.push_back(std::move(entry.first));
    return labels;
}

std::vector<std::string> ResolutionCard::visibleResolutionLabels(const std::vector<std::string>& labels,
                                                                 const std::optional<std::string>& keeping) {
    std::vector<std::string> visible(
        labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(std::min(labels.size(), maximumOptionCount)));
    // A kept label that is in the full list but not among the visible ones proves that the list
    // was cut, so the last visible label can make room without exceeding the limit. With a limit
    // of 3, labels A, B, C, D and D kept give A, B, D. A label that is not in the list at all is
    // ignored.
    if (keeping && std::find(labels.begin(), labels.end(), *keeping) != labels.end() &&
        std::find(visible.begin(), visible.end(), *keeping) == visible.end()) {
        visible.pop_back();
        visible.push_back(*keeping);
    }
    return visible;
}

bool ResolutionCard::isSameRefreshRate(const DisplayModeSnapshot& a, const DisplayModeSnapshot& b) {
    return roundedRate(a.refreshRate) == roundedRate(b.refreshRate);
}

bool ResolutionCard::isSameScale(const DisplayModeSnapshot& a, const DisplayModeSnapshot& b) {
    if (a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0) {
        // Cross-multiplying compares the ratios exactly, without division. 1920 points on 3840
        // pixels and 1280 on 2560 match, as 1280 * 3840 and 1920 * 2560 are both 4915200. Both
        // axes must agree.
        return b.width * a.pixelWidth == a.width * b.pixelWidth && b.height * a.pixelHeight == a.height * b.pixelHeight;
    }
    // Without positive point sizes there is no ratio, so equal pixel sizes stand in for equal
    // scale.
    return a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight;
}

int ResolutionCard::changedItemCount(const std::optional<DisplayModeSnapshot>& currentMode,
                                     const std::optional<DisplayModeSnapshot>& pendingMode) {
    if (!pendingMode) return 0;
    // With nothing to compare against, the switch counts as one change.
    if (!currentMode) return 1;
    // Resolution, rate and scale count one each: 1920 × 1080 at 60 Hz to 2560 × 1440 at 144 Hz
    // with the same scale gives 2. A pending mode from resolvePendingMode has another label than
    // the current one, so the count is then at least 1.
    return (resolutionLabel(*currentMode) != resolutionLabel(*pendingMode) ? 1 : 0) +
           (isSameRefreshRate(*currentMode, *pendingMode) ? 0 : 1) + (isSameScale(*currentMode, *pendingMode) ? 0 : 1);
}

std::string ResolutionCard::makeChangeNote(const std::optional<DisplayModeSnapshot>& currentMode,
                                           const std::optional<DisplayModeSnapshot>& pendingMode, Language language) {
    const bool english = language == Language::english;
    if (!pendingMode) {
        return english ? "Choose a resolution to preview the changes" : "해상도를 선택하면 바뀔 내용을 미리 보여줍니다";
    }
    const int count = changedItemCount(currentMode, pendingMode);
    if (english) {
        return std::to_string(count) + " item" + (count == 1 ? "" : "s") + " change · Preview before applying";
    }
    return "바뀌는 항목 " + std::to_string(count) + "개 · 적용 전 미리보기";
}

} // namespace ulvo
