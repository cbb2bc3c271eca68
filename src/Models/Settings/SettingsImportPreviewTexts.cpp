/*
 * Builds the preview's sentences from counts, switches and labels, and picks badges for
 * change-plan lines. Sentences with numbers are written out once per language because word order
 * and counters differ, while single words and labels start as Korean source text and go through
 * localizedString. The functions share small helpers for the language test and for numbers, and
 * keep no state. Badges take no language and hand back their Korean text for the caller to
 * translate.
 */
#include "Models/Settings/SettingsImportPreviewTexts.h"

#include <vector>

namespace ulvo::SettingsImportPreviewTexts {
namespace {

// Every choice between the two wordings built here goes through this test, so a language other
// than english gets the Korean text.
bool previewTextInEnglish(Language language) {
    return language == Language::english;
}

// Plain digits without grouping separators: 1200 gives "1200". The parameter is signed, so callers
// holding a std::size_t convert first.
std::string previewNumber(std::int64_t value) {
    return std::to_string(value);
}

// The Korean word is the source text that localizedString takes, so it is passed even when English
// is wanted.
std::string previewSwitchWord(bool on, Language language) {
    return localizedString(language, on ? "켜짐" : "꺼짐");
}

} // namespace

std::string countLabel(std::int64_t count, Language language) {
    return previewTextInEnglish(language) ? previewNumber(count) : previewNumber(count) + "개";
}

// The counts appear in the same order in both languages, so a new count needs a place in both
// branches. Counts of 2, 1, 0 and 3 begin "2 presets · 1 work modes"; a zero is still printed and
// the English nouns stay plural.
std::string presetAndModeDetail(const SettingsImportSummary& summary, Language language) {
    if (previewTextInEnglish(language)) {
        return previewNumber(summary.customPresetCount) + " presets · " + previewNumber(summary.customSceneCount) +
               " work modes · " + previewNumber(summary.customDisplayGroupCount) + " display groups · " +
               previewNumber(summary.customSetupPresetCount) + " resolution presets";
    }
    return "프리셋 " + previewNumber(summary.customPresetCount) + "개 · 작업 모드 " +
           previewNumber(summary.customSceneCount) + "개 · 모니터 묶음 " +
           previewNumber(summary.customDisplayGroupCount) + "개 · 해상도 프리셋 " +
           previewNumber(summary.customSetupPresetCount) + "개";
}

// The first three counts are given as plain amounts, while the last comes with a note that this
// computer's own values are kept. That note is fixed wording and appears even when the count is 0.
std::string displaySettingsDetail(const SettingsImportSummary& summary, Language language) {
    if (previewTextInEnglish(language)) {
        return previewNumber(summary.displayAdjustmentCount) + " color values · " +
               previewNumber(summary.brightnessSyncCalibrationCount) + " brightness calibrations · " +
               previewNumber(summary.customDDCInputSourceCount) + " custom input sources · " +
               previewNumber(summary.advancedColorAdjustmentCount) + " advanced per-display values kept local";
    }
    return "색상값 " + previewNumber(summary.displayAdjustmentCount) + "개 · 밝기 보정 " +
           previewNumber(summary.brightnessSyncCalibrationCount) + "개 · 사용자 지정 입력 소스 " +
           previewNumber(summary.customDDCInputSourceCount) + "개 · 고급 화면별 색상값 " +
           previewNumber(summary.advancedColorAdjustmentCount) + "개는 이 컴퓨터 설정 유지";
}

// Only the two binding counts come from the summary. The closing words about enabled states are
// fixed, so they have to be edited here if the import begins to treat those states differently.
std::string hotKeyDetail(const SettingsImportSummary& summary, Language language) {
    if (previewTextInEnglish(language)) {
        return previewNumber(summary.sceneHotKeyBindingCount) + " work-mode bindings · " +
               previewNumber(summary.brightnessHotKeyBindingCount) +
               " brightness bindings · local enabled states are kept";
    }
    return "작업 모드 " + previewNumber(summary.sceneHotKeyBindingCount) + "개 · 밝기 " +
           previewNumber(summary.brightnessHotKeyBindingCount) + "개 · 켜짐 상태는 이 컴퓨터 설정 유지";
}

// The enabled count describes the file and not the result: 4 schedules with 1 enabled read "4
// profile schedules (1 enabled in file) imported off". The statements about what is kept are fixed
// text that no field of the summary influences.
std::string automationSafetyDetail(const SettingsImportSummary& summary, Language language) {
    if (previewTextInEnglish(language)) {
        return previewNumber(summary.profileScheduleCount) + " profile schedules (" +
               previewNumber(summary.enabledProfileScheduleCount) +
               " enabled in file) imported off · SDR/HDR mappings not imported; local mappings kept · local "
               "adaptive brightness and software dimming kept";
    }
    return "프로필 일정 " + previewNumber(summary.profileScheduleCount) + "개(파일에서 켜짐 " +
           previewNumber(summary.enabledProfileScheduleCount) +
           "개) 모두 꺼짐 · SDR/HDR 자동 전환은 가져오지 않고 이 컴퓨터 설정 유지 · 자동 밝기와 소프트웨어 디밍은 이 "
           "컴퓨터 설정 유지";
}

std::string appSettingsDetail(const SettingsImportSummary& summary, Appearance appearance, Language language) {
    // The switches are looked up by pointer to a Preferences member, so renaming such a member has
    // to be followed here.
    const auto autoApply = previewSwitchWord(summary.switches.isOn(&Preferences::autoApplyEnabled), language);
    const auto correction =
        previewSwitchWord(summary.switches.isOn(&Preferences::softwareColorCorrectionEnabled), language);
    // The label is requested in Korean on purpose: localizedString expects the Korean source text
    // and makes the English word from it.
    const auto appearanceWord = localizedString(language, labelText(appearance, Language::korean));
    if (previewTextInEnglish(language)) {
        return "Auto-apply " + autoApply + " · color correction " + correction + " · appearance " + appearanceWord;
    }
    return "자동 적용 " + autoApply + " · 조정한 색감 적용 " + correction + " · 화면 모드 " + appearanceWord;
}

// Joins the labels first and translates afterwards, so localizedString receives a combination such
// as "A + B" as one text and not its separate parts. A new label or a new order of labels
// therefore changes the text to be translated.
std::string displayStateText(const SettingsImportDisplayState& state, Language language) {
    const auto labels = state.displayStateLabels();
    if (labels.empty()) return localizedString(language, "화면별 설정");
    std::string joined;
    for (const auto& label : labels) {
        // The separator is added only once something has been joined, so the result never starts
        // with " + ".
        if (!joined.empty()) joined += " + ";
        joined += label;
    }
    return localizedString(language, joined);
}

std::string mappedCountText(std::int64_t count, Language language) {
    // The parentheses are needed because + binds tighter than the conditional operator.
    return previewNumber(count) + (previewTextInEnglish(language) ? " mapped" : "개 연결됨");
}

// The number counts shared identities and not the displays behind them: three displays sharing one
// identity arrive here as 1.
std::string lookAlikeNoticeText(std::size_t identityCount, Language language) {
    const auto count = previewNumber(static_cast<std::int64_t>(identityCount));
    if (previewTextInEnglish(language)) {
        return count + " identical-looking monitors are unavailable as targets. Verify them visually before mapping.";
    }
    return "같아 보이는 모니터 " + count + "개는 대상에서 제외했습니다. 먼저 화면을 눈으로 구분해주세요.";
}

std::string changePlanHeaderCount(std::size_t count, Language language) {
    return previewNumber(static_cast<std::int64_t>(count)) + (previewTextInEnglish(language) ? " items" : "개 항목");
}

std::string changePlanDetailsDisclosureTitle(std::size_t count, Language language) {
    const auto number = previewNumber(static_cast<std::int64_t>(count));
    return previewTextInEnglish(language) ? "View " + number + " changes" : "변경 내역 " + number + "건 보기";
}

// The prefix is chosen by language directly, while the label is translated on its own. This keeps
// the label's source text free of the prefix when it is looked up.
std::string changePlanTargetLine(std::string_view targetLabel, Language language) {
    return std::string(choosing(language, "대상: ", "Target: ")) + localizedString(language, targetLabel);
}

// All control paths share one symbol, so the text alone tells them apart. The views in the badge
// point at literals and outlive the call.
ChangePlanBadge controlPathBadge(ChangePlanControlPath path) {
    constexpr std::string_view symbol = "slider.horizontal.3";
    switch (path) {
    case ChangePlanControlPath::settings: return {"저장 설정", symbol};
    case ChangePlanControlPath::software: return {"화면 색감", symbol};
    case ChangePlanControlPath::nativeBrightness: return {"시스템 백라이트", symbol};
    case ChangePlanControlPath::ddc: return {"모니터 자체 설정", symbol};
    case ChangePlanControlPath::colorProfile: return {"색상 기준", symbol};
    case ChangePlanControlPath::displayMode: return {"해상도/주사율", symbol};
    }
    // A value that matches no case is shown as a plain settings change.
    return {"저장 설정", symbol};
}

ChangePlanBadge sideEffectBadge(ChangePlanSideEffectPolicy policy) {
    constexpr std::string_view symbol = "hand.tap";
    switch (policy) {
    case ChangePlanSideEffectPolicy::previewOnly: return {"미리보기만", symbol};
    case ChangePlanSideEffectPolicy::requiresConfirmation: return {"확인 후 적용", symbol};
    case ChangePlanSideEffectPolicy::executesImmediately: return {"즉시 적용", symbol};
    }
    // A policy that matches no case is shown as needing confirmation, so the badge does not
    // announce an immediate change.
    return {"확인 후 적용", symbol};
}

// Here the symbol varies with the risk as well as the text, unlike in the other two badge
// functions.
ChangePlanBadge riskBadge(ChangePlanRisk risk) {
    switch (risk) {
    case ChangePlanRisk::safe: return {"안전", "checkmark.shield"};
    case ChangePlanRisk::reversible: return {"되돌릴 수 있음", "arrow.uturn.backward.circle"};
    case ChangePlanRisk::hardwarePersistent: return {"모니터에 남는 변경", "display.trianglebadge.exclamationmark"};
    case ChangePlanRisk::screenLossRisk: return {"화면을 잃을 수 있음", "eye.slash"};
    }
    // A risk that matches no case gets the gravest badge, so an unknown value is never presented
    // as harmless.
    return {"화면을 잃을 수 있음", "eye.slash"};
}

// Copies the current settings into a state that the preview model can hold. The scope is stored as
// finished text in the given language, so after a language change the state has to be built again
// for that label to follow.
LocalHotKeyImportState localHotKeyState(bool sceneHotKeysEnabled, bool emergencyRecoveryHotKeyEnabled,
                                        const HotKeyCombination& emergencyRecoveryHotKeyCombination,
                                        bool brightnessHotKeysEnabled, BrightnessHotKeyScope scope, Language language) {
    LocalHotKeyImportState state;
    state.sceneHotKeysEnabled = sceneHotKeysEnabled;
    state.emergencyRecoveryHotKeyEnabled = emergencyRecoveryHotKeyEnabled;
    // The label and the combination are taken from the same argument, so the text shown and the
    // value compared cannot drift apart. Both are filled even when the recovery hot key is off.
    state.emergencyRecoveryHotKeyLabel = emergencyRecoveryHotKeyCombination.displayLabel();
    state.emergencyRecoveryHotKeyCombination = emergencyRecoveryHotKeyCombination;
    state.brightnessHotKeysEnabled = brightnessHotKeysEnabled;
    // Only allVisibleDisplays is tested; any other scope is named as the display with the cursor.
    state.brightnessHotKeyScopeLabel =
        scope == BrightnessHotKeyScope::allVisibleDisplays
            ? std::string(choosing(language, "모든 디스플레이", "All displays"))
            : std::string(choosing(language, "마우스가 있는 디스플레이", "Display with cursor"));
    return state;
}

} // namespace ulvo::SettingsImportPreviewTexts
