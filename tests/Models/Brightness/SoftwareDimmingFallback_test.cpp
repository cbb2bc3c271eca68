/*
 * Checks how a picture is dimmed in software when a monitor's own brightness write fails, and how
 * slider values for the monitor are bounded and reported. The dimming test works from the last
 * confirmed monitor value and the requested one, and also checks that the other colour settings
 * stay as saved. A second test settles which failed writes get this treatment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "Models/Brightness/HardwareBrightnessRules.h"
#include "Models/Brightness/SoftwareDimmingFallback.h"

namespace ulvo {
namespace {

TEST(SoftwareDimmingFallbackTest, DimsByTheMissingRatioWithinItsBounds) {
    struct Case {
        const char* name;
        std::uint16_t current, maximum, requested;
        double baseBrightness;
        std::optional<double> expected;
    };
    // The result is the saved brightness times requested / confirmed: 0.8 * 40 / 80 = 0.4. Both
    // values are first capped at the maximum, and the confirmed share is at least 5 percent, which
    // also avoids a division by zero. The bounds 0.1 and 1.5 hold for the product and not for the
    // ratio: 0.5 * 100 / 50 = 1.0, although the ratio is 2.
    const Case cases[] = {
        {"80 of 100 confirmed, 40 asked: half the picture", 80, 100, 40, 1.0, 0.5},
        {"the saved software brightness is scaled, not replaced", 80, 100, 40, 0.8, 0.4},
        {"asking for more than confirmed brightens", 50, 100, 75, 1.0, 1.5},
        {"a monitor confirmed at 0 counts as 5 percent, capped at 1.5", 0, 100, 100, 1.0, 1.5},
        {"at 0 confirmed and 5 asked: exactly the saved brightness", 0, 100, 5, 1.0, 1.0},
        {"never darker than 0.1", 100, 100, 1, 1.0, 0.1},
        {"a request above the maximum counts as the maximum", 50, 100, 400, 0.5, 1.0},
        {"a current above the maximum counts as the maximum", 400, 100, 50, 1.0, 0.5},
        {"other maxima scale alike", 30, 60, 15, 1.0, 0.5},
        {"no usable maximum: no fallback", 40, 0, 20, 1.0, std::nullopt},
        {"a saved brightness that is not a number counts as 1", 80, 100, 40, std::numeric_limits<double>::quiet_NaN(),
         0.5},
    };
    for (const auto& c : cases) {
        ColorAdjustment base;
        base.softwareBrightness = c.baseBrightness;
        base.contrast = 1.2;
        base.warmth = 0.3;
        base.outputFilter = OutputFilter::invert;
        const auto dimmed = SoftwareDimmingFallback::dimmedAdjustment(
            base, DDCControlValue{DDCVCPCode::brightness, c.current, c.maximum}, c.requested);
        // Has to stop the test on a mismatch, since *c.expected is read below whenever there is a
        // result.
        ASSERT_EQ(dimmed.has_value(), c.expected.has_value()) << c.name;
        if (!dimmed) continue;
        EXPECT_NEAR(dimmed->softwareBrightness, *c.expected, 1e-12) << c.name;
        // Everything but the software brightness is the saved adjustment's.
        auto rest = *dimmed;
        rest.softwareBrightness = base.softwareBrightness;
        // NaN does not equal itself, so the row with a NaN brightness cannot use the whole
        // comparison.
        if (std::isfinite(base.softwareBrightness)) {
            EXPECT_EQ(rest, base) << c.name;
        }
    }
}

TEST(SoftwareDimmingFallbackTest, CoversBrightnessFailuresOfEveryKindButEmergencyRecovery) {
    struct Case {
        DDCVCPCode code;
        DDCWriteRequestKind kind;
        bool covered;
    };
    const Case cases[] = {
        {DDCVCPCode::brightness, DDCWriteRequestKind::sliderFinalValue, true},
        {DDCVCPCode::brightness, DDCWriteRequestKind::brightnessHotKey, true},
        {DDCVCPCode::brightness, DDCWriteRequestKind::brightnessSync, true},
        {DDCVCPCode::brightness, DDCWriteRequestKind::discreteAction, true},
        {DDCVCPCode::brightness, DDCWriteRequestKind::emergencyRecovery, false},
        {DDCVCPCode::contrast, DDCWriteRequestKind::sliderFinalValue, false},
    };
    // Only the code and the kind are set besides the display number, which is the same in every
    // row, so these two decide the answer.
    for (const auto& c : cases) {
        DDCWriteResult result;
        result.key = {2, c.code};
        result.kind = c.kind;
        EXPECT_EQ(SoftwareDimmingFallback::covers(result), c.covered)
            << rawValue(c.code) << " " << static_cast<int>(c.kind);
    }
}

TEST(HardwareBrightnessRulesTest, SliderValuesAndTheirAppliedMessage) {
    struct Case {
        double requested;
        double written;
        const char* message;
    };
    // Values are held between 0.05 and 1, and NaN becomes 1. The percentage is cut off and not
    // rounded, so 0.567 reads 56 and 0.999 reads 99. Plain truncation is not enough, though: 0.29
    // * 100 is slightly below 29 in binary floating point, yet the message must say 29.
    const Case cases[] = {
        {0, 0.05, "모니터 밝기 5% 적용됨"},
        {-3, 0.05, "모니터 밝기 5% 적용됨"},
        {1.2, 1.0, "모니터 밝기 100% 적용됨"},
        {0.567, 0.567, "모니터 밝기 56% 적용됨"},
        {0.29, 0.29, "모니터 밝기 29% 적용됨"},
        {0.999, 0.999, "모니터 밝기 99% 적용됨"},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, "모니터 밝기 100% 적용됨"},
    };
    for (const auto& c : cases) {
        const double written = HardwareBrightnessRules::sliderValue(c.requested);
        EXPECT_DOUBLE_EQ(written, c.written) << c.requested;
        EXPECT_EQ(HardwareBrightnessRules::appliedMessage(written), c.message) << c.requested;
    }
}

} // namespace
} // namespace ulvo
