/*
 * Produces the texts and button size for the controls that move a slider by one step. The
 * accessibility label builds on amountLabel, so the spoken step always matches the one that
 * function gives. Percentages are formatted independently of the steps.
 */
#include "Models/Components/AdjustmentNudge.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Foundation/FixedPointText.h"

namespace ulvo::AdjustmentNudge {

namespace {

// Steps are floating-point values, and 0.01 has no exact binary form, so an exact comparison could
// miss a step that was computed.
constexpr double nudgeAmountTolerance = 1e-6;

} // namespace

std::string amountLabel(double step, Language language) {
    if (std::abs(step - 0.01) < nudgeAmountTolerance) {
        return "1%";
    }
    if (std::abs(step - 100) < nudgeAmountTolerance) {
        return "100K";
    }
    return fixedPointText(step, 2) + (language == Language::english ? " step" : " 단위");
}

std::string percentText(double value) {
    const double percent = std::round(value * 100);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double int64Limit = 9223372036854775808.0;
    // The bounds differ because -2^63 itself fits the integer while 2^63 does not. Casting a value
    // outside them would be undefined behaviour, so the test has to come before the cast.
    if (!std::isfinite(percent) || percent >= int64Limit || percent < -int64Limit) {
        return "--%";
    }
    return std::to_string(static_cast<std::int64_t>(percent)) + "%";
}

std::string accessibilityLabel(std::string_view koreanTitle, AdjustmentNudgeDirection direction, double step,
                               Language language) {
    const std::string amount = amountLabel(step, language);
    const std::string title = localizedString(language, koreanTitle);
    const bool increments = direction == AdjustmentNudgeDirection::increment;
    // The two languages need different word orders: English puts the verb first, Korean puts it
    // last.
    if (language == Language::english) {
        return std::string(increments ? "Increase" : "Decrease") + " " + title + " by " + amount;
    }
    return title + " " + amount + " " + (increments ? "높이기" : "낮추기");
}

double buttonSide(TextSize textSize) {
    switch (textSize) {
    case TextSize::standard: return 24;
    case TextSize::large: return 28;
    case TextSize::extraLarge: return 34;
    case TextSize::veryLarge: return 44;
    }
    // Reached only by a value that is none of the listed sizes, which then gets the standard side.
    return 24;
}

} // namespace ulvo::AdjustmentNudge
