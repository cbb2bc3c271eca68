/*
 * Defines the ready-made selections for group colour sync and applies a selection to a target
 * display. Each selection lives in a function-local static, and curated() gathers copies of them
 * into a list. copying() starts from the target's own values and overwrites just the fields its
 * controls name, replacing damaged source numbers on the way. The hash at the end lets selections
 * serve as keys in unordered containers.
 */
#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"

#include <algorithm>
#include <cmath>

#include "Models/HashCombine.h"

namespace ulvo {
namespace {

using Control = ColorAdjustmentSyncControl;

// The same range as ColorAdjustmentEditing keeps for an interactive edit; change both together, or
// a copy could leave a brightness that an edit would not.
constexpr double minimumCopiedBrightness = 0.1;
constexpr double maximumCopiedBrightness = 1.5;

// Catches infinities as well as NaN, so an infinite brightness becomes neutral here instead of
// being clamped to a limit.
double finiteOrNeutral(double value, double neutral) {
    return std::isfinite(value) ? value : neutral;
}

} // namespace

// The static is built on the first call, which C++ makes thread-safe, and the returned reference
// stays valid until the program's statics are destroyed.
const ColorAdjustmentSyncSelection& ColorAdjustmentSyncSelection::brightnessTone() {
    static const ColorAdjustmentSyncSelection selection{"brightness-tone",
                                                        "밝기·대비",
                                                        "소프트웨어 밝기와 대비만 복사합니다.",
                                                        {Control::softwareBrightness, Control::contrast}};
    return selection;
}

const ColorAdjustmentSyncSelection& ColorAdjustmentSyncSelection::gammaCurve() {
    static const ColorAdjustmentSyncSelection selection{
        "gamma-curve", "감마 곡선", "공통 감마와 RGB 감마만 복사합니다.", {Control::gammaCurve}};
    return selection;
}

const ColorAdjustmentSyncSelection& ColorAdjustmentSyncSelection::rgbBalance() {
    static const ColorAdjustmentSyncSelection selection{
        "rgb-balance", "RGB 균형", "RGB 감마와 RGB 게인을 복사합니다.", {Control::gammaCurve, Control::rgbGain}};
    return selection;
}

const ColorAdjustmentSyncSelection& ColorAdjustmentSyncSelection::warmthFilter() {
    static const ColorAdjustmentSyncSelection selection{
        "warmth-filter", "색온도·필터", "따뜻함과 출력 필터만 복사합니다.", {Control::warmth, Control::outputFilter}};
    return selection;
}

const ColorAdjustmentSyncSelection& ColorAdjustmentSyncSelection::allSoftware() {
    // The iterator pair fills the set from the full case list, so a control added to that list
    // joins this selection without a change here.
    static const ColorAdjustmentSyncSelection selection{
        "all-software",
        "모든 소프트웨어 색감",
        "화면 밝기 없이 Ulvo 소프트웨어 색감 값만 복사합니다.",
        {colorAdjustmentSyncControlAllCases.begin(), colorAdjustmentSyncControlAllCases.end()}};
    return selection;
}

const std::vector<ColorAdjustmentSyncSelection>& ColorAdjustmentSyncSelection::curated() {
    // Calling the functions, rather than naming global objects, guarantees that each selection is
    // built before it is copied into the list.
    static const std::vector<ColorAdjustmentSyncSelection> selections{
        brightnessTone(), gammaCurve(), rgbBalance(), warmthFilter(), allSoftware(),
    };
    return selections;
}

ColorAdjustment ColorAdjustmentSyncSelection::copying(const ColorAdjustment& source,
                                                      const std::optional<ColorAdjustment>& target) const {
    const ColorAdjustment neutral;
    // A target without an adjustment starts from the defaults, so fields outside the selection
    // come out neutral and never from the source.
    ColorAdjustment result = target.value_or(neutral);
    // Each case writes fields no other case touches, so the set's order does not affect the
    // result.
    for (const auto control : controls) {
        switch (control) {
        case Control::softwareBrightness:
            // Replacing comes before clamping: 2.0 becomes 1.5 and 0.05 becomes 0.1, while NaN,
            // which std::clamp would pass on, becomes the neutral value.
            result.softwareBrightness =
                std::clamp(finiteOrNeutral(source.softwareBrightness, neutral.softwareBrightness),
                           minimumCopiedBrightness, maximumCopiedBrightness);
            break;
        case Control::contrast: result.contrast = finiteOrNeutral(source.contrast, neutral.contrast); break;
        case Control::gammaCurve:
            result.gamma = finiteOrNeutral(source.gamma, neutral.gamma);
            result.redGamma = finiteOrNeutral(source.redGamma, neutral.redGamma);
            result.greenGamma = finiteOrNeutral(source.greenGamma, neutral.greenGamma);
            result.blueGamma = finiteOrNeutral(source.blueGamma, neutral.blueGamma);
            break;
        case Control::rgbGain:
            result.redGain = finiteOrNeutral(source.redGain, neutral.redGain);
            result.greenGain = finiteOrNeutral(source.greenGain, neutral.greenGain);
            result.blueGain = finiteOrNeutral(source.blueGain, neutral.blueGain);
            break;
        case Control::warmth: result.warmth = finiteOrNeutral(source.warmth, neutral.warmth); break;
        case Control::outputFilter: result.outputFilter = source.outputFilter; break;
        }
    }
    return result;
}

} // namespace ulvo

// Mixes in the same members that operator== compares, as equal selections must hash alike. The set
// is iterated in sorted order, so the order in which controls were inserted makes no difference.
std::size_t std::hash<ulvo::ColorAdjustmentSyncSelection>::operator()(
    const ulvo::ColorAdjustmentSyncSelection& selection) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, selection.id);
    ulvo::hashCombine(seed, selection.nameKey);
    ulvo::hashCombine(seed, selection.detailKey);
    for (const auto control : selection.controls) {
        ulvo::hashCombine(seed, static_cast<int>(control));
    }
    return seed;
}
