#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Models/ColorAdjustment.h"
#include "Models/Preferences/TextSize.h"
#include "Models/EffectRecoveryState.h"
#include "Models/Support/LevelsAdjustment.h"

namespace ulvo {

// A writable numeric field of a display's colour adjustment: what one slider row, the gauge or the
// curve editor reads and commits.
using ColorAdjustmentNumber = double ColorAdjustment::*;

// The edits the Adjust page makes to a display's saved colour adjustment, and the tests that
// enable its reset buttons. Every edit is one mutation, so that the page commits it as one store
// update; every comparison with the neutral value is exact. Pure.
namespace AdjustColorEdits {

inline constexpr double softwareBrightnessMinimum = 0.1;
inline constexpr double softwareBrightnessMaximum = 1.5;
inline constexpr double gaugeStep = 0.05;
inline constexpr double contrastMinimum = 0.2;
inline constexpr double contrastMaximum = 2.0;
inline constexpr double sliderNudgeStep = 0.05;

// "톤 초기화": software brightness, contrast and gamma back to 1, as the "기본 톤" chip beside it
// sets them.
void resetLevels(ColorAdjustment& adjustment);
// The three output gains back to 1.
void resetRGBGains(ColorAdjustment& adjustment);
// The three channel gammas back to 1.
void resetRGBCurves(ColorAdjustment& adjustment);

// "톤 초기화" has something to reset: software brightness, contrast or gamma is not exactly 1.
bool hasCustomLevels(const ColorAdjustment& adjustment);
// A gain is not exactly 1.
bool hasCustomRGBAdjustment(const ColorAdjustment& adjustment);
// A channel gamma is not exactly 1.
bool hasCustomRGBCurveAdjustment(const ColorAdjustment& adjustment);

// A quick tone chip: the option's software brightness (kept within 0.1...1.5), contrast and
// gamma. The gains, channel gammas, warmth and filter stay.
void applyLevelsQuickOption(ColorAdjustment& adjustment, const LevelsAdjustment::QuickOption& option);

// The gauge's text of a software brightness: ×100 rounded half away from zero, then "%"
// (0.125 reads "13%"). A value that is not finite reads "—".
std::string brightnessPercentText(double value);
// The slider rows' value text: two decimals ("1.00"); "—" for a value that is not finite.
std::string decimalValueText(double value);

// Columns of the quick tone chips: 3 for standard and large, 2 for extraLarge, 1 for veryLarge.
int levelsQuickChipColumns(TextSize textSize);
// The four fine-tuning cards stand in one column only at veryLarge; otherwise in two.
bool fineTuningCardsInOneColumn(TextSize textSize);

// The page is wide from a content width of 690 points; a wide page keeps the essentials column
// at most 720 points wide, at the leading edge.
inline constexpr double wideAdjustPageWidth = 690;
inline constexpr double wideEssentialsMaximumWidth = 720;
bool isWideAdjustPage(double contentWidth);

// The hold-to-compare button: shown only with a recovery snapshot of the display, enabled only
// in the active mode with software colour on.
struct HoldToCompareAvailability {
    bool isPresent = false;
    bool isEnabled = false;

    bool operator==(const HoldToCompareAvailability&) const = default;
};
HoldToCompareAvailability holdToCompareAvailability(const std::optional<EffectRecoverySnapshot>& snapshot,
                                                    bool softwareColorCorrectionEnabled);

// What the brightness gauge puts on screen while it is dragged, saving nothing: with software
// colour on, the saved adjustment with the dragged brightness kept within 0.1...1.5; with it off,
// the neutral adjustment, since the switch promises the unadjusted picture.
ColorAdjustment brightnessPreview(const ColorAdjustment& saved, bool softwareColorCorrectionEnabled, double value);

// The line under the gauge's value (Korean source text), which says whether the saved value is
// what the display shows: "Ulvo가 화면 위에 적용" only while it is. With software colour off, the
// display's effect suspended (as after it came back with auto-apply off) or compared with the
// default colours, the display shows the unadjusted picture and the line says so.
std::string brightnessGaugeSubtitle(const std::optional<EffectRecoverySnapshot>& snapshot,
                                    bool softwareColorCorrectionEnabled);
// The line under the value on a display that takes no colour tables, where the saved value never
// reaches the screen.
inline constexpr std::string_view brightnessGaugeUnavailableSubtitle = "저장값 · 이 화면에는 적용 불가";

} // namespace AdjustColorEdits
} // namespace ulvo
