/*
 * These tests cover the arithmetic and texts behind the panel's quick controls. The monitor row
 * picks native or DDC brightness, or gives a reason why neither is usable. The picture controls
 * turn stored values into slider positions and readouts, with color temperature shown in kelvin
 * but stored as warmth. Out-of-range and non-finite numbers must still end in a usable position or
 * a dash, and a preview applies one changed field to a copy of the saved adjustment.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Panel/MenuPanelQuickTune.h"

namespace ulvo {
namespace {

namespace Tune = MenuPanelQuickTune;
using Mode = MenuPanelMonitorControlMode;
using Badge = DDCCapabilityBadgeKind;
using Field = MenuPanelSoftwareField;

TEST(MenuPanelQuickTune, MonitorRowFollowsNativeBrightnessThenAConfirmedDDCValue) {
    const DDCControlValue brightness{DDCVCPCode::brightness, 40, 100};
    struct Case {
        const char* why;
        std::optional<double> hardware;
        std::optional<DDCControlValue> ddc;
        Badge badge;
        Mode expected;
    };
    // DDC needs both a value that was read and a confirmed badge; either one alone gives
    // unavailable. Native brightness is tested first and needs neither.
    const std::vector<Case> cases{
        {"native wins even with a confirmed DDC value", 0.5, brightness, Badge::confirmed, Mode::native},
        {"confirmed DDC brightness", std::nullopt, brightness, Badge::confirmed, Mode::ddc},
        {"confirmed badge but no value read", std::nullopt, std::nullopt, Badge::confirmed, Mode::unavailable},
        {"a value without a confirmed check", std::nullopt, brightness, Badge::unstable, Mode::unavailable},
        {"stale check", std::nullopt, brightness, Badge::recheckNeeded, Mode::unavailable},
        {"probing", std::nullopt, brightness, Badge::checking, Mode::unavailable},
    };
    for (const auto& c : cases) EXPECT_EQ(Tune::monitorControlMode(c.hardware, c.ddc, c.badge), c.expected) << c.why;
}

TEST(MenuPanelQuickTune, UnavailableReasonSaysWhatIsKnownOfTheMonitor) {
    struct Case {
        Badge badge;
        bool probedThisRun;
        const char* expected;
    };
    // In these rows the second field changes the text only for a confirmed badge: a failed read in
    // this run is reported as such, while a confirmation from an earlier run asks for a new check.
    // Unchecked and recheckNeeded share one sentence, since both call for the same step.
    const std::vector<Case> cases{
        {Badge::checking, true, "모니터 기능을 확인 중입니다…"},
        {Badge::confirmed, true, "모니터 밝기 값을 읽지 못했습니다."},
        // After a restart the saved check confirms the brightness, and nothing has failed.
        {Badge::confirmed, false, "지난 확인에서 모니터 밝기가 응답했습니다. 다시 확인하면 현재 값을 읽습니다."},
        {Badge::unstable, true, "모니터 밝기 응답이 불안정합니다."},
        {Badge::unsupported, false, "이 모니터에서는 밝기 제어를 확인하지 못했습니다."},
        {Badge::unchecked, false, "모니터 밝기 지원 여부를 먼저 확인하세요."},
        {Badge::recheckNeeded, false, "모니터 밝기 지원 여부를 먼저 확인하세요."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tune::unavailableReasonKorean(c.badge, c.probedThisRun), c.expected) << rawValue(c.badge);
}

TEST(MenuPanelQuickTune, WarmthAndKelvinMapBothWaysWithTwoSlopes) {
    struct Case {
        double warmth;
        double kelvin;
        const char* text;
    };
    // The neutral point is not halfway between the ends, so each side has its own slope. Warm
    // spans 6500 - 2700 = 3800 K, so 0.5 gives 6500 - 1900 = 4600 K; cool spans 9300 - 6500 = 2800
    // K, so -0.5 gives 6500 + 1400 = 7900 K.
    const std::vector<Case> cases{
        {0, 6500, "6500K"}, {1, 2700, "2700K"}, {-1, 9300, "9300K"}, {0.5, 4600, "4600K"}, {-0.5, 7900, "7900K"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Tune::kelvinForWarmth(c.warmth), c.kelvin) << c.warmth;
        // The way back divides by a slope, so a tiny rounding error is allowed here, while the
        // kelvin values are compared more strictly.
        EXPECT_NEAR(Tune::warmthForKelvin(c.kelvin), c.warmth, 1e-12) << c.kelvin;
        EXPECT_EQ(Tune::colorTemperatureText(c.warmth), c.text) << c.warmth;
    }
    EXPECT_DOUBLE_EQ(Tune::kelvinForWarmth(-3), 9300) << "beyond the cool end";
    EXPECT_DOUBLE_EQ(Tune::kelvinForWarmth(1.2), 2700) << "beyond the warm end";
    EXPECT_DOUBLE_EQ(Tune::kelvinForWarmth(std::nan("")), 6500) << "a broken warmth reads neutral";
    // The inverse limits its input as well: 2000 K is treated as 2700 K and 12000 K as 9300 K, so
    // a warmth outside -1 to 1 never results.
    EXPECT_DOUBLE_EQ(Tune::warmthForKelvin(2000), 1);
    EXPECT_DOUBLE_EQ(Tune::warmthForKelvin(12000), -1);
}

TEST(MenuPanelQuickTune, ValueTextsRoundTheWayTheReadoutShowsThem) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    // Kelvin is rounded to whole hundreds and kept within 2700 to 9300, so 6550 reads 6600K and
    // 9999 reads 9300K. Percent rounds halves up: 0.125 is 12.5 and reads 13%. A non-finite number
    // has no sensible reading and shows a dash.
    const std::vector<Case> cases{
        {Tune::kelvinText(6549), "6500K"},
        {Tune::kelvinText(6550), "6600K"},
        {Tune::kelvinText(2650), "2700K"},
        {Tune::kelvinText(9999), "9300K"},
        {Tune::contrastText(1), "1.00×"},
        {Tune::contrastText(1.256), "1.26×"},
        {Tune::contrastText(std::numeric_limits<double>::infinity()), "—"},
        {Tune::percentText(1), "100%"},
        {Tune::percentText(0.125), "13%"},
        {Tune::percentText(0.004), "0%"},
        {Tune::percentText(std::nan("")), "—"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(MenuPanelQuickTune, DDCSliderStandsAtCurrentOverMaximum) {
    struct Case {
        std::uint16_t current;
        std::uint16_t maximum;
        double expected;
    };
    // A reported value above its maximum is held at 1, as with 120 of 100. A maximum of zero gives
    // 0, which keeps the division from producing an unusable slider position.
    const std::vector<Case> cases{{40, 100, 0.4}, {120, 100, 1}, {7, 0, 0}, {0, 80, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Tune::ddcSliderValue({DDCVCPCode::brightness, c.current, c.maximum}), c.expected);
    }
}

TEST(MenuPanelQuickTune, PreviewReplacesOneFieldOrShowsNeutralWhenCorrectionIsOff) {
    ColorAdjustment saved;
    saved.softwareBrightness = 1.8; // stored before the range existed
    saved.contrast = 1.2;
    saved.warmth = 0.3;
    saved.redGain = 0.9;

    // The function returns a changed copy. The same saved adjustment feeds each preview in this
    // test, so no earlier field change carries over into a later one.
    auto brightness = Tune::previewAdjustment(saved, true, Field::softwareBrightness, 0.6);
    EXPECT_DOUBLE_EQ(brightness.softwareBrightness, 0.6);
    EXPECT_DOUBLE_EQ(brightness.contrast, 1.2);
    EXPECT_DOUBLE_EQ(brightness.redGain, 0.9) << "fields the card does not show are kept";

    // For this field the slider value is in kelvin and is converted before it is stored: (6500 -
    // 4600) / 3800 = 0.5.
    auto warmth = Tune::previewAdjustment(saved, true, Field::colorTemperature, 4600);
    EXPECT_DOUBLE_EQ(warmth.warmth, 0.5);
    // The saved 1.8 is limited to 1.5 even though another field is being changed, so the picture
    // during a drag does not jump when the value is saved.
    EXPECT_DOUBLE_EQ(warmth.softwareBrightness, 1.5) << "any preview shows the brightness as the store saves it";

    auto low = Tune::previewAdjustment(saved, true, Field::softwareBrightness, 0.02);
    // The same range has a lower end: 0.02 is raised to 0.1, which keeps a preview from turning
    // the screen almost black.
    EXPECT_DOUBLE_EQ(low.softwareBrightness, 0.1);

    auto contrast = Tune::previewAdjustment(saved, true, Field::contrast, 0.4);
    EXPECT_DOUBLE_EQ(contrast.contrast, 0.4);

    // With correction off the field and its value are ignored. The result equals a default
    // ColorAdjustment, so the saved values must not leak through either.
    for (const auto field : {Field::softwareBrightness, Field::colorTemperature, Field::contrast}) {
        EXPECT_EQ(Tune::previewAdjustment(saved, false, field, 0.6), ColorAdjustment{})
            << "correction off: the unadjusted picture";
    }
}

} // namespace
} // namespace ulvo
