#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Models/ChangePlans/ChangePlanControlPath.h"
#include "Models/ChangePlans/ChangePlanRisk.h"
#include "Models/ChangePlans/ChangePlanSideEffectPolicy.h"
#include "Models/HotKeys/BrightnessHotKeyScope.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/Preferences/Appearance.h"
#include "Models/Language.h"
#include "Models/SettingsImport/LocalHotKeyImportState.h"
#include "Models/SettingsImport/SettingsImportDisplayState.h"
#include "Models/SettingsImport/SettingsImportSummary.h"

// The texts of the settings-import preview that join values with words, built in both languages
// (English for english, Korean otherwise), and the badges of its change plan. Pure; any thread.

namespace ulvo::SettingsImportPreviewTexts {

// "3개" in Korean, "3" in English.
std::string countLabel(std::int64_t count, Language language);

// The five detail lines of the summary, from the file's own counts and switches.
std::string presetAndModeDetail(const SettingsImportSummary& summary, Language language);
std::string displaySettingsDetail(const SettingsImportSummary& summary, Language language);
std::string hotKeyDetail(const SettingsImportSummary& summary, Language language);
std::string automationSafetyDetail(const SettingsImportSummary& summary, Language language);
// "자동 적용 켜짐 · 조정한 색감 적용 꺼짐 · 화면 모드 라이트"; the three words are localized.
std::string appSettingsDetail(const SettingsImportSummary& summary, Appearance appearance, Language language);

// What an imported display carries: its labels joined with " + " (or "화면별 설정"), localized
// as one text.
std::string displayStateText(const SettingsImportDisplayState& state, Language language);

// "2개 연결됨" / "2 mapped".
std::string mappedCountText(std::int64_t count, Language language);
// The notice for `identityCount` identities that look-alike connected displays share.
std::string lookAlikeNoticeText(std::size_t identityCount, Language language);

// "5개 항목" / "5 items".
std::string changePlanHeaderCount(std::size_t count, Language language);
// "변경 내역 5건 보기" / "View 5 changes".
std::string changePlanDetailsDisclosureTitle(std::size_t count, Language language);
// "대상: " / "Target: " followed by the localized label.
std::string changePlanTargetLine(std::string_view targetLabel, Language language);

// A badge of a change-plan line: its Korean source text and the symbol drawn beside it.
struct ChangePlanBadge {
    std::string_view text;
    std::string_view symbol;

    bool operator==(const ChangePlanBadge&) const = default;
};
ChangePlanBadge controlPathBadge(ChangePlanControlPath path);
ChangePlanBadge sideEffectBadge(ChangePlanSideEffectPolicy policy);
ChangePlanBadge riskBadge(ChangePlanRisk risk);

// This machine's hot-key settings as the import preview compares them: every field filled, the
// brightness scope named in `language` ("모든 디스플레이" / "All displays", "마우스가 있는
// 디스플레이" / "Display with cursor").
LocalHotKeyImportState localHotKeyState(bool sceneHotKeysEnabled, bool emergencyRecoveryHotKeyEnabled,
                                        const HotKeyCombination& emergencyRecoveryHotKeyCombination,
                                        bool brightnessHotKeysEnabled, BrightnessHotKeyScope scope, Language language);

} // namespace ulvo::SettingsImportPreviewTexts
