/*
 * Checks how a platform brightness reading, a snapshot of values read from the monitor, custom
 * input sources and brightness sync settings become sliders, an input menu and a calibration row.
 * All of it passes through one present call on an inputs struct, and each test fills in just the
 * fields it needs. Optional parts of the result mean a row or block that is not shown, so tests
 * assert that such a part exists before they read it.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/DisplayMonitorControls.h"

namespace ulvo {
namespace {

// Stores each value under its own code, so if a code came twice the later one would win. The
// braces in the calls give code, current value and maximum: {brightness, 40, 100} is 40 out of
// 100.
DDCSnapshot monitorControlsSnapshot(std::vector<DDCControlValue> values) {
    DDCSnapshot snapshot;
    for (const auto& value : values) snapshot.values[value.code] = value;
    return snapshot;
}

CustomDDCInputSource monitorControlsSource(const char* id, const char* name, std::uint16_t value) {
    return {id, name, value};
}

TEST(DisplayMonitorControls, RowsAppearWithWhatThePlatformAndTheProbeRead) {
    struct Case {
        const char* why;
        // The platform's own brightness as a fraction: 0.5 is half. It gives the built-in row and
        // needs no probe.
        std::optional<double> hardware;
        std::optional<DDCSnapshot> snapshot;
        bool builtIn;
        std::vector<DDCVCPCode> ddcRows;
        bool input;
        bool responds;
    };
    // The volume is read too, but no slider row is expected for it, so having a reading is not
    // enough to get one. The input source has a maximum of 0 and still gets its block: it is a
    // choice from a list, not a position on a scale.
    const auto full = monitorControlsSnapshot({{DDCVCPCode::brightness, 40, 100},
                                               {DDCVCPCode::contrast, 75, 100},
                                               {DDCVCPCode::audioVolume, 10, 100},
                                               {DDCVCPCode::inputSource, 15, 0}});
    // The last column is true when a brightness is known, from the platform or from the monitor;
    // contrast alone does not count. An empty snapshot gives the same result as no snapshot at
    // all.
    const std::vector<Case> cases{
        {"built-in brightness, never probed", 0.5, std::nullopt, true, {}, false, true},
        {"external, never probed", std::nullopt, std::nullopt, false, {}, false, false},
        {"a probe that read nothing", std::nullopt, DDCSnapshot{}, false, {}, false, false},
        {"full monitor: brightness and contrast rows only, then the input block",
         std::nullopt,
         full,
         false,
         {DDCVCPCode::brightness, DDCVCPCode::contrast},
         true,
         true},
        {"contrast only: does not respond to monitor brightness",
         std::nullopt,
         monitorControlsSnapshot({{DDCVCPCode::contrast, 1, 2}}),
         false,
         {DDCVCPCode::contrast},
         false,
         false},
        {"brightness without an input value: no input block",
         std::nullopt,
         monitorControlsSnapshot({{DDCVCPCode::brightness, 1, 2}}),
         false,
         {DDCVCPCode::brightness},
         false,
         true},
    };
    for (const auto& c : cases) {
        DisplayMonitorControlsInputs inputs;
        inputs.hardwareBrightness = c.hardware;
        inputs.snapshot = c.snapshot;
        const auto presentation = DisplayMonitorControls::present(inputs);
        EXPECT_EQ(presentation.builtInBrightness.has_value(), c.builtIn) << c.why;
        std::vector<DDCVCPCode> codes;
        // Comparing the codes as a list checks their order too, brightness before contrast.
        for (const auto& row : presentation.ddcRows) codes.push_back(row.code);
        EXPECT_EQ(codes, c.ddcRows) << c.why;
        EXPECT_EQ(presentation.inputSource.has_value(), c.input) << c.why;
        EXPECT_EQ(presentation.respondsToMonitorControls, c.responds) << c.why;
        // No case sets anything about brightness sync, so it must stay hidden whatever the probe
        // has read.
        EXPECT_FALSE(presentation.showsBrightnessSync) << c.why;
    }
}

TEST(DisplayMonitorControls, SliderValuesRangesAndTexts) {
    DisplayMonitorControlsInputs inputs;
    // 62.5 percent is rounded up to 63%. The fraction 0.625 is exact in binary, so the result does
    // not hang on a representation error.
    inputs.hardwareBrightness = 0.625;
    // Two awkward readings: 120 / 100 gives 1.2, which is beyond the slider, and a maximum of 0
    // cannot be divided by.
    inputs.snapshot = monitorControlsSnapshot({{DDCVCPCode::brightness, 120, 100}, {DDCVCPCode::contrast, 37, 0}});
    const auto presentation = DisplayMonitorControls::present(inputs);
    ASSERT_TRUE(presentation.builtInBrightness);
    EXPECT_EQ(presentation.builtInBrightness->valueText, "63%");
    ASSERT_EQ(presentation.ddcRows.size(), 2u);
    const auto& brightness = presentation.ddcRows[0];
    EXPECT_EQ(brightness.title, "모니터 밝기");
    EXPECT_EQ(brightness.subtitle, std::optional<std::string>("모니터 자체 값"));
    // The brightness slider stops at 5 percent, whereas the contrast slider below goes down to 0.
    EXPECT_DOUBLE_EQ(brightness.rangeLowerBound, 0.05);
    EXPECT_DOUBLE_EQ(brightness.value, 1.0) << "a reading above the maximum is clamped";
    EXPECT_EQ(brightness.valueText, "100%");
    // The maximum stays as the monitor reported it and is not raised to the 120 it returned as its
    // current value.
    EXPECT_EQ(brightness.maximumRawValue, 100);
    const auto& contrast = presentation.ddcRows[1];
    EXPECT_EQ(contrast.title, "모니터 대비");
    EXPECT_FALSE(contrast.subtitle);
    EXPECT_DOUBLE_EQ(contrast.rangeLowerBound, 0.0);
    EXPECT_DOUBLE_EQ(contrast.value, 0.0) << "no usable maximum: the slider rests at 0";
    EXPECT_EQ(contrast.valueText, "37") << "no usable maximum: the raw value";
}

TEST(DisplayMonitorControls, InputMenuTitlePrefersACustomSourceThenTheBuiltInNameThenTheValue) {
    // 17 has both a custom name and a built-in one, which makes it the value that can show which
    // of them wins.
    const std::vector<CustomDDCInputSource> custom{monitorControlsSource("a", "콘솔", 17),
                                                   monitorControlsSource("b", "Laptop dock", 200)};
    struct Case {
        std::uint16_t current;
        std::vector<CustomDDCInputSource> sources;
        Language language;
        const char* title;
    };
    // A custom title joins the name, the decimal value and the two-digit hex value: 17 is 0x11.
    // With no custom sources the same 17 falls back to HDMI-1. 201 has neither kind of name and
    // shows its number, although 200 right beside it is named. English changes the words around a
    // custom name, not the name.
    const std::vector<Case> cases{
        {17, custom, Language::korean, "현재: 콘솔 · 17 · 0x11"},
        {17, custom, Language::english, "Current: 콘솔 · 17 · 0x11"},
        {17, {}, Language::english, "Current: HDMI-1"},
        {15, custom, Language::korean, "현재: DisplayPort-1"},
        {201, custom, Language::korean, "현재: 값 201"},
        {201, custom, Language::english, "Current: Value 201"},
    };
    for (const auto& c : cases) {
        DisplayMonitorControlsInputs inputs;
        inputs.language = c.language;
        inputs.customSources = c.sources;
        inputs.snapshot = monitorControlsSnapshot({{DDCVCPCode::inputSource, c.current, 255}});
        const auto presentation = DisplayMonitorControls::present(inputs);
        ASSERT_TRUE(presentation.inputSource);
        EXPECT_EQ(presentation.inputSource->menuTitle, c.title);
    }
}

TEST(DisplayMonitorControls, InputMenuItemsWarningsAndChipsFollowTheIdentity) {
    // The value 5 has a single hex digit, so the expected 0x05 also checks the padding to two
    // digits.
    const std::vector<CustomDDCInputSource> custom{monitorControlsSource("a", "기본", 5)};
    struct Case {
        const char* why;
        std::optional<std::string> reason;
        std::optional<DisplayIdentityConfidence> confidence;
        Language language;
        bool busy;
        // Separate from busy: a busy monitor disables the menu as a whole, while a store reason
        // disables just the custom items in it.
        bool customEnabled;
        std::optional<std::string> warning;
    };
    const std::string ambiguous =
        "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 사용자 지정 입력 소스를 저장하거나 적용하지 않습니다.";
    // A missing serial number brings a caution but keeps custom entries enabled; a store reason
    // disables them and takes over the warning line. The last row is also busy, so both
    // restrictions apply at once.
    const std::vector<Case> cases{
        {"reliable identity", std::nullopt, DisplayIdentityConfidence::reliable, Language::korean, false, true,
         std::nullopt},
        {"no serial number: allowed with a caution", std::nullopt, DisplayIdentityConfidence::serialMissing,
         Language::korean, false, true, std::string(DisplayMonitorControls::serialMissingInputWarning)},
        {"look-alikes: custom entries off, the store's reason shown", ambiguous, DisplayIdentityConfidence::ambiguous,
         Language::korean, false, false, ambiguous},
        {"look-alikes in English: the reason is translated", ambiguous, DisplayIdentityConfidence::ambiguous,
         Language::english, true, false,
         "Several identical-looking monitors are connected, so custom input sources are not saved or applied for "
         "this screen."},
    };
    for (const auto& c : cases) {
        DisplayMonitorControlsInputs inputs;
        inputs.language = c.language;
        inputs.customSources = custom;
        inputs.customInputUnavailableReason = c.reason;
        inputs.identityConfidence = c.confidence;
        inputs.isDDCBusy = c.busy;
        inputs.snapshot = monitorControlsSnapshot({{DDCVCPCode::inputSource, 17, 255}});
        const auto block = DisplayMonitorControls::present(inputs).inputSource;
        ASSERT_TRUE(block) << c.why;
        EXPECT_EQ(block->isMenuEnabled, !c.busy) << c.why;
        // The size is asserted first because front() and back() are undefined on an empty vector.
        // The built-in list is the same in each case, so doubts about the monitor's identity do
        // not shorten it.
        ASSERT_EQ(block->builtInItems.size(), 7u);
        EXPECT_EQ(block->builtInItems.front().title, "VGA-1");
        EXPECT_EQ(block->builtInItems.back().rawValue, 27);
        ASSERT_EQ(block->customItems.size(), 1u);
        // A name the user gave is never translated, even one that matches a known Korean text.
        EXPECT_EQ(block->customItems[0].title, "기본 · 5 · 0x05") << c.why;
        // Custom items stay in the menu when they are not allowed; just their enabled flag
        // changes.
        EXPECT_EQ(block->customItems[0].isEnabled, c.customEnabled) << c.why;
        EXPECT_EQ(block->warningLine, c.warning) << c.why;
        ASSERT_EQ(block->chips.size(), 1u);
        EXPECT_EQ(block->chips[0].name, "기본");
        // The chip keeps name and value apart, where the menu item above joins them into one
        // title. It is expected in the look-alike cases too, so saved sources remain visible.
        EXPECT_EQ(block->chips[0].valueLabel, "5 · 0x05");
    }
}

TEST(DisplayMonitorControls, CalibrationRowShowsTheOffsetOrTheTranslatedReason) {
    DisplayMonitorControlsInputs inputs;
    inputs.brightnessSyncEnabled = true;
    // 0.05 is shown as +5%p, with an explicit plus sign so that a raised brightness cannot be
    // mistaken for an absolute level.
    inputs.calibrationOffset = 0.05;
    auto presentation = DisplayMonitorControls::present(inputs);
    ASSERT_TRUE(presentation.calibration);
    EXPECT_FALSE(presentation.calibration->unavailableReason);
    EXPECT_EQ(presentation.calibration->valueText, "+5%p");

    inputs.language = Language::english;
    // The offset from above is still set, so this shows the reason appearing beside a stored
    // offset.
    inputs.calibrationUnavailableReason =
        "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 밝기 보정을 저장하지 않습니다.";
    presentation = DisplayMonitorControls::present(inputs);
    ASSERT_TRUE(presentation.calibration && presentation.calibration->unavailableReason);
    // Looks for a Korean fragment instead of fixing the English wording, so the translation may be
    // reworded freely. An empty reason would pass this too, which is why the check after it
    // demands some text.
    EXPECT_EQ(presentation.calibration->unavailableReason->find("동일"), std::string::npos)
        << *presentation.calibration->unavailableReason;
    EXPECT_FALSE(presentation.calibration->unavailableReason->empty());

    // With sync off the row is gone, even though both an offset and a reason are still set.
    inputs.brightnessSyncEnabled = false;
    EXPECT_FALSE(DisplayMonitorControls::present(inputs).calibration);
}

} // namespace
} // namespace ulvo
