#pragma once

#include <string>
#include <string_view>

#include "Models/Preferences/TextSize.h"
#include "Models/Language.h"

namespace ulvo {

// Which way a nudge button moves a slider's value.
enum class AdjustmentNudgeDirection {
    decrement,
    increment,
};

// The texts of steps and percentages that the slider rows and their nudge buttons show.
namespace AdjustmentNudge {

// The size of one step: "1%" for 0.01, "100K" for 100 (each within 1e-6), otherwise the step with
// two decimals followed by " step" (english) or " 단위" (korean).
std::string amountLabel(double step, Language language);

// A fraction as a whole percent, rounded half away from zero: 0.5 gives "50%", -0.125 "-13%".
// A value that is not finite, or whose percent does not fit a 64-bit integer, gives "--%".
std::string percentText(double value);

// The spoken and tooltip text of a nudge button for the row titled `koreanTitle`: "Increase
// Brightness by 1%" in English, "밝기 1% 높이기" in Korean (the title localized in both).
std::string accessibilityLabel(std::string_view koreanTitle, AdjustmentNudgeDirection direction, double step,
                               Language language);

// Side of the square button (its whole hit area) for a text size: 24, 28, 34 or 44 points.
double buttonSide(TextSize textSize);

} // namespace AdjustmentNudge

} // namespace ulvo
