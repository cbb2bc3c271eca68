/*
 * Checks the wording of the import preview in Korean and English. One summary with chosen counts
 * feeds most of the line builders, and the expected strings are written out, so a change in
 * wording, order or separator fails here. The other tests cover badges, which pair a text with a
 * symbol name, and the record that describes this computer's own shortcuts. No test reads a file
 * or passes state to another.
 */
#include "Models/Settings/SettingsImportPreviewTexts.h"

#include <string>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

SettingsImportSummary previewTextSummary() {
    SettingsImportSummary summary;
    // Counts that appear in the same line differ from each other, so swapped ones would show: 2,
    // 1, 0 and 4 for presets, 3, 1, 5 and 6 for displays, 7 and 2 for shortcuts. The schedule line
    // is the exception, with 3 and 3.
    summary.customPresetCount = 2;
    summary.customSceneCount = 1;
    // A zero is printed, not left out: the line still says "0 display groups".
    summary.customDisplayGroupCount = 0;
    summary.customSetupPresetCount = 4;
    summary.displayAdjustmentCount = 3;
    summary.brightnessSyncCalibrationCount = 1;
    summary.customDDCInputSourceCount = 5;
    summary.advancedColorAdjustmentCount = 6;
    summary.sceneHotKeyBindingCount = 7;
    summary.brightnessHotKeyBindingCount = 2;
    summary.profileScheduleCount = 3;
    summary.enabledProfileScheduleCount = 3;
    auto file = Preferences::defaults();
    // The two switches are set opposite ways, so the app settings line shows both On and Off and
    // mixing them up would fail.
    file.autoApplyEnabled = true;
    file.softwareColorCorrectionEnabled = false;
    // Takes the switch values from the preferences, so both fields have to be set before this
    // call.
    summary.switches = PreferenceSwitchValues::everySwitchOf(file);
    return summary;
}

TEST(SettingsImportPreviewTexts, BuildsTheSummaryLinesInBothLanguages) {
    namespace Texts = SettingsImportPreviewTexts;
    const auto summary = previewTextSummary();
    constexpr auto ko = Language::korean;
    constexpr auto en = Language::english;
    struct Case {
        std::string built;
        std::string expected;
    };
    // The appearance is passed beside the summary, not taken from it. For the display state, two
    // set flags give two names joined by " + ", and with no flag set a general label stands in, so
    // the text is not empty.
    const Case cases[] = {
        {Texts::countLabel(0, ko), "0개"},
        {Texts::countLabel(0, en), "0"},
        {Texts::countLabel(12, ko), "12개"},
        {Texts::presetAndModeDetail(summary, ko), "프리셋 2개 · 작업 모드 1개 · 모니터 묶음 0개 · 해상도 프리셋 4개"},
        {Texts::presetAndModeDetail(summary, en), "2 presets · 1 work modes · 0 display groups · 4 resolution presets"},
        {Texts::displaySettingsDetail(summary, ko),
         "색상값 3개 · 밝기 보정 1개 · 사용자 지정 입력 소스 5개 · 고급 화면별 색상값 6개는 이 컴퓨터 설정 유지"},
        {Texts::displaySettingsDetail(summary, en),
         "3 color values · 1 brightness calibrations · 5 custom input sources · 6 advanced per-display values kept "
         "local"},
        {Texts::hotKeyDetail(summary, ko), "작업 모드 7개 · 밝기 2개 · 켜짐 상태는 이 컴퓨터 설정 유지"},
        {Texts::hotKeyDetail(summary, en),
         "7 work-mode bindings · 2 brightness bindings · local enabled states are kept"},
        // Every schedule arrives switched off, however many the file had on.
        {Texts::automationSafetyDetail(summary, ko), "프로필 일정 3개(파일에서 켜짐 3개) 모두 꺼짐 · SDR/HDR 자동 "
                                                     "전환은 가져오지 않고 이 컴퓨터 설정 유지 · 자동 밝기와 "
                                                     "소프트웨어 디밍은 이 컴퓨터 설정 유지"},
        {Texts::automationSafetyDetail(summary, en),
         "3 profile schedules (3 enabled in file) imported off · SDR/HDR mappings not imported; local mappings kept · "
         "local adaptive brightness and software dimming kept"},
        {Texts::appSettingsDetail(summary, Appearance::light, ko),
         "자동 적용 켜짐 · 조정한 색감 적용 꺼짐 · 화면 모드 라이트"},
        {Texts::appSettingsDetail(summary, Appearance::light, en),
         "Auto-apply On · color correction Off · appearance Light"},
        {Texts::mappedCountText(2, ko), "2개 연결됨"},
        {Texts::mappedCountText(2, en), "2 mapped"},
        {Texts::lookAlikeNoticeText(1, ko),
         "같아 보이는 모니터 1개는 대상에서 제외했습니다. 먼저 화면을 눈으로 구분해주세요."},
        {Texts::lookAlikeNoticeText(1, en),
         "1 identical-looking monitors are unavailable as targets. Verify them visually before mapping."},
        {Texts::changePlanHeaderCount(3, ko), "3개 항목"},
        {Texts::changePlanHeaderCount(3, en), "3 items"},
        {Texts::changePlanDetailsDisclosureTitle(6, ko), "변경 내역 6건 보기"},
        {Texts::changePlanDetailsDisclosureTitle(6, en), "View 6 changes"},
        {Texts::changePlanTargetLine("Ulvo 설정", ko), "대상: Ulvo 설정"},
        {Texts::displayStateText({"x", true, true, false}, ko), "색상값 + 밝기 보정"},
        {Texts::displayStateText({"x", false, false, false}, ko), "화면별 설정"},
    };
    // A mismatch does not end the loop, so one run reports each line that differs, and the printed
    // strings show which one it is.
    for (const auto& testCase : cases) EXPECT_EQ(testCase.built, testCase.expected);
    // Only the start of the English line is fixed here; the form of the name after it is left
    // open.
    EXPECT_EQ(Texts::changePlanTargetLine("Ulvo 설정", en).rfind("Target: ", 0), 0U);
}

TEST(SettingsImportPreviewTexts, BadgesNameEveryPathRiskAndPolicy) {
    namespace Texts = SettingsImportPreviewTexts;
    // Comparing whole badges covers the symbol name as well as the text. The display mode check
    // below reads the text alone and leaves its symbol open.
    EXPECT_EQ(Texts::controlPathBadge(ChangePlanControlPath::settings),
              (Texts::ChangePlanBadge{"저장 설정", "slider.horizontal.3"}));
    EXPECT_EQ(Texts::controlPathBadge(ChangePlanControlPath::displayMode).text, "해상도/주사율");
    EXPECT_EQ(Texts::sideEffectBadge(ChangePlanSideEffectPolicy::requiresConfirmation),
              (Texts::ChangePlanBadge{"확인 후 적용", "hand.tap"}));
    EXPECT_EQ(Texts::riskBadge(ChangePlanRisk::safe), (Texts::ChangePlanBadge{"안전", "checkmark.shield"}));
    EXPECT_EQ(Texts::riskBadge(ChangePlanRisk::screenLossRisk),
              (Texts::ChangePlanBadge{"화면을 잃을 수 있음", "eye.slash"}));
}

TEST(SettingsImportPreviewTexts, LocalHotKeyStateNamesTheScopeInTheStoreLanguage) {
    // Serves as both input and expected value. The label is compared with the combination's own
    // displayLabel(), so the test holds whichever keys the default uses.
    const auto combination = HotKeyCombination::defaultEmergencyRecovery();
    struct Case {
        BrightnessHotKeyScope scope;
        Language language;
        std::string label;
    };
    // Both scopes appear in both languages, since the label depends on the pair and not on either
    // one alone.
    const Case cases[] = {
        {BrightnessHotKeyScope::allVisibleDisplays, Language::english, "All displays"},
        {BrightnessHotKeyScope::allVisibleDisplays, Language::korean, "모든 디스플레이"},
        {BrightnessHotKeyScope::cursorDisplay, Language::english, "Display with cursor"},
        {BrightnessHotKeyScope::cursorDisplay, Language::korean, "마우스가 있는 디스플레이"},
    };
    for (const auto& testCase : cases) {
        // Only the emergency recovery flag is false, so mixing it up with either of the other two
        // flags would fail. The scope label comes back as finished text in the given language, so
        // a state built for English does not follow a later change of language.
        const auto state = SettingsImportPreviewTexts::localHotKeyState(true, false, combination, true, testCase.scope,
                                                                        testCase.language);
        EXPECT_EQ(state.brightnessHotKeyScopeLabel, testCase.label);
        EXPECT_EQ(state.sceneHotKeysEnabled, true);
        EXPECT_EQ(state.emergencyRecoveryHotKeyEnabled, false);
        EXPECT_EQ(state.emergencyRecoveryHotKeyLabel, combination.displayLabel());
        EXPECT_EQ(state.emergencyRecoveryHotKeyCombination, combination);
        EXPECT_EQ(state.brightnessHotKeysEnabled, true);
    }
}

} // namespace
} // namespace ulvo
