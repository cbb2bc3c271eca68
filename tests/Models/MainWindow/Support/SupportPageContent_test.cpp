/*
 * Checks the values and decisions behind a support page: status pills, the connected display list,
 * the diagnostics content, action dispatch, symptom shortcuts, header ids and the note about a
 * silent monitor. The functions under test take plain values and return plain values, so a test
 * compares fields without building a window. Where running something has effects, the test passes
 * in lambdas that append to a local vector, and the recorded calls show what ran and in which
 * order. Korean text is mostly compared exactly or by its opening words, while English is often
 * just searched for leftover Hangul.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/MainWindow/Support/SupportPageContent.h"

namespace ulvo {
namespace {

using ActionKind = SupportActionKind;

// Sets kind and title and leaves the remaining fields, isEnabled among them, at their defaults. A
// test that depends on enablement has to set it after this call.
SupportAction supportActionOf(ActionKind kind, const char* title) {
    SupportAction action;
    action.kind = kind;
    action.title = title;
    return action;
}

TEST(SupportPageContentTest, StatusPillTextSymbolAndTintByStatus) {
    struct PillCase {
        SupportStatus status;
        const char* text;
        const char* symbol;
        ThemeToken tint;
    };
    // Success is reserved for the available status. The other six share the warning tint,
    // informational included, so those pills differ by text and symbol and not by colour.
    const PillCase cases[] = {
        {SupportStatus::available, "사용 가능", "checkmark.circle.fill", ThemeToken::success},
        {SupportStatus::needsCheck, "확인 필요", "questionmark.circle", ThemeToken::warning},
        {SupportStatus::checking, "확인 중", "arrow.triangle.2.circlepath", ThemeToken::warning},
        {SupportStatus::limited, "일부 가능", "exclamationmark.triangle.fill", ThemeToken::warning},
        {SupportStatus::unavailable, "사용 불가", "minus.circle", ThemeToken::warning},
        {SupportStatus::explicitAdvanced, "고급 기능", "slider.horizontal.3", ThemeToken::warning},
        {SupportStatus::informational, "정보", "info.circle", ThemeToken::warning},
    };
    for (const auto& c : cases) {
        const auto korean = SupportStatusPill::of(c.status, Language::korean);
        EXPECT_EQ(korean.text, c.text);
        EXPECT_EQ(korean.symbolName, c.symbol);
        EXPECT_EQ(korean.tintToken, c.tint) << c.text;
        const auto english = SupportStatusPill::of(c.status, Language::english);
        // An empty string contains no Hangul and would pass this check by itself, which is why the
        // next expectation also demands some text.
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(english.text)) << english.text;
        EXPECT_NE(english.text, "");
    }
}

TEST(SupportPageContentTest, ConnectedDisplayListNeedsTwoDisplaysAndMarksWhatAnswered) {
    // The prefix makes the origin of a row's name visible: "label of Studio" can come from this
    // callback but not from the display's own name.
    const auto label = [](const DisplaySnapshot& display) { return "label of " + display.name; };
    const auto panel = test::builtInDisplay(1);
    const auto answering = test::externalDisplay(2, "Studio", 11, {0, 0, 2560, 1440});
    const auto silent = test::externalDisplay(3, "Office", 12, {2560, 0, 1920, 1080});
    EXPECT_TRUE(supportConnectedDisplayRows({answering}, {}, label, Language::korean).empty())
        << "one display: no list";

    // Snapshots are looked up by display ID, so the probe carries ID 2 and is stored under key 2.
    // A single brightness reading is enough to turn that row into a confirmed one.
    DDCSnapshot probe;
    probe.displayID = 2;
    probe.values[DDCVCPCode::brightness] = DDCControlValue{DDCVCPCode::brightness, 40, 100};
    const std::map<DisplayID, DDCSnapshot> snapshots{{2, probe}};
    const auto rows = supportConnectedDisplayRows({panel, answering, silent}, snapshots, label, Language::korean);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].displayID, 1u);
    // A divider belongs to the row beneath it, so the first row has none and three rows show two.
    EXPECT_FALSE(rows[0].hasDividerAbove);
    EXPECT_TRUE(rows[1].hasDividerAbove);
    EXPECT_TRUE(rows[2].hasDividerAbove);
    EXPECT_EQ(rows[1].name, "label of Studio");
    // The built-in panel is confirmed although the map holds nothing for display 1. The external
    // display two lines down needs its snapshot to reach the same marker.
    EXPECT_EQ(rows[0].marker, StatusMarker::confirmed);
    EXPECT_EQ(rows[0].summaryLine, "내장 디스플레이 · 시스템 백라이트 조정 방식을 사용합니다");
    EXPECT_EQ(rows[1].marker, StatusMarker::confirmed);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a starts-with check. What follows the separator is left open.
    EXPECT_EQ(rows[1].summaryLine.rfind("직접 제어 가능 · ", 0), 0u) << rows[1].summaryLine;
    // A monitor without this run's check: it needs one, as the Display page says; not an error.
    EXPECT_EQ(rows[2].marker, StatusMarker::unchecked);
    EXPECT_EQ(rows[2].summaryLine, "확인 필요 · 화면 색과 프리셋은 계속 쓸 수 있습니다");
    const auto english = supportConnectedDisplayRows({panel, answering, silent}, snapshots, label, Language::english);
    EXPECT_EQ(english[2].summaryLine, "Needs a check · screen colors and presets stay usable");
}

TEST(SupportPageContentTest, DiagnosticsStripSettingsActionsOrExplainAMissingDisplay) {
    // Without a summary the content is still built: hasSummary is false and the two unavailable
    // texts explain the gap, so a caller must look at the flag first.
    const auto missing = SupportDiagnosticsContent::make(std::nullopt, Language::korean);
    EXPECT_FALSE(missing.hasSummary);
    EXPECT_EQ(missing.unavailableTitle, "지원 정보를 만들 수 없음");
    EXPECT_EQ(missing.unavailableDescription, "디스플레이 목록을 다시 읽은 뒤 확인해 보세요.");
    const auto missingEnglish = SupportDiagnosticsContent::make(std::nullopt, Language::english);
    // Joining both texts lets one search cover title and description together.
    EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(missingEnglish.unavailableTitle +
                                                                    missingEnglish.unavailableDescription));

    DisplaySupportSummary summary;
    summary.displayID = 7;
    summary.overallStatus = SupportStatus::limited;
    summary.overallMessage = "모니터 직접 제어는 일부만 확인되었습니다.";
    SupportCapabilityRow row;
    row.id = "monitor-direct-control";
    // Two actions go in and one must come out: the probe stays and the settings action is dropped,
    // which shows that filtering works per action and does not discard the whole row.
    row.actions = {supportActionOf(ActionKind::probeDDC, "모니터 기능 확인"),
                   supportActionOf(ActionKind::openSettingsDiagnostics, "설정 열기")};
    summary.capabilities = {row};
    SupportWizardStep step;
    step.id = "report";
    step.action = supportActionOf(ActionKind::openSettingsDiagnostics, "리포트");
    summary.wizardSteps = {step};

    const auto content = SupportDiagnosticsContent::make(summary, Language::korean);
    // The fatal ASSERT form is needed wherever a size or flag guards later access; indexing an
    // empty vector after a mere EXPECT would be undefined behaviour.
    ASSERT_TRUE(content.hasSummary);
    EXPECT_EQ(content.statusLabel, "현재 상태");
    EXPECT_EQ(content.pill.text, "일부 가능");
    EXPECT_EQ(content.overallMessage, summary.overallMessage);
    EXPECT_EQ(content.detailsTitle, "지원 상태 자세히");
    ASSERT_EQ(content.wizardSummary.capabilities.size(), 1u);
    ASSERT_EQ(content.wizardSummary.capabilities[0].actions.size(), 1u);
    EXPECT_EQ(content.wizardSummary.capabilities[0].actions[0].kind, ActionKind::probeDDC);
    // Removal looks different here than in a capability row. A row loses the entry from its action
    // list, while a step stays in the list and its optional action becomes empty.
    ASSERT_EQ(content.wizardSummary.wizardSteps.size(), 1u) << "the step keeps its place";
    EXPECT_FALSE(content.wizardSummary.wizardSteps[0].action.has_value());
}

// Every action runs through the window's own navigation; disabled, built-in and busy probes do
// nothing at all.
TEST(SupportPageContentTest, RunSupportActionDispatchesByKindAndGuards) {
    // The calls field holds the exact effects expected in order; an empty list means that nothing
    // may run.
    struct DispatchCase {
        ActionKind kind;
        bool enabled;
        bool builtIn;
        bool busy;
        SupportActionOutcome outcome;
        std::vector<std::string> calls;
    };
    // Each ignored probe row trips a single guard, so its outcome names the guard that stopped it.
    // The openHardwareSection row is built-in and busy yet still navigates, because those two
    // guards concern probes, whereas being disabled also stops the checklist and settings actions.
    const DispatchCase cases[] = {
        {ActionKind::probeDDC, true, false, false, SupportActionOutcome::probed, {"probe"}},
        {ActionKind::probeDDC, true, true, false, SupportActionOutcome::ignoredBuiltIn, {}},
        {ActionKind::probeDDC, true, false, true, SupportActionOutcome::ignoredBusy, {}},
        {ActionKind::probeDDC, false, false, false, SupportActionOutcome::ignoredDisabled, {}},
        {ActionKind::openHardwareSection,
         true,
         true,
         true,
         SupportActionOutcome::navigated,
         {"navigate displayMonitorControls"}},
        {ActionKind::readOnlyChecklist,
         true,
         false,
         false,
         SupportActionOutcome::navigated,
         {"navigate adjustColorFineTuning"}},
        {ActionKind::readOnlyChecklist, false, false, false, SupportActionOutcome::ignoredDisabled, {}},
        {ActionKind::openSettingsDiagnostics, true, false, false, SupportActionOutcome::openedSettings, {"settings"}},
        {ActionKind::openSettingsDiagnostics, false, false, false, SupportActionOutcome::ignoredDisabled, {}},
    };
    for (const auto& c : cases) {
        // A fresh vector per row keeps the calls of one case out of the next. The lambdas capture
        // it by reference, which works because the effects object does not outlive the iteration.
        std::vector<std::string> calls;
        SupportActionEffects effects;
        effects.isDDCBusy = [&c] { return c.busy; };
        effects.probeDDC = [&calls] { calls.push_back("probe"); };
        effects.navigateTo = [&calls](MainWindowTarget target) { calls.push_back("navigate " + rawValue(target)); };
        effects.openSettings = [&calls] { calls.push_back("settings"); };
        auto action = supportActionOf(c.kind, "t");
        action.isEnabled = c.enabled;
        const auto name = rawValue(c.kind) + (c.enabled ? " enabled" : " disabled") + (c.builtIn ? " built-in" : "") +
                          (c.busy ? " busy" : "");
        // Outcome and calls are compared separately, since a function could report that it ignored
        // an action and still have run one of the effects.
        EXPECT_EQ(runSupportAction(action, c.builtIn, effects), c.outcome) << name;
        EXPECT_EQ(calls, c.calls) << name;
    }
}

TEST(SupportPageContentTest, SymptomsRequestTheirTargetOrTheGuideOnly) {
    for (const auto language : {Language::korean, Language::english}) {
        std::vector<std::string> calls;
        SupportSymptomEffects effects;
        effects.requestTarget = [&calls](MainWindowTarget target) { calls.push_back("target " + rawValue(target)); };
        effects.showGettingStarted = [&calls] { calls.push_back("guide"); };
        for (const auto& symptom : SupportSymptom::symptoms(language)) runSupportSymptom(symptom, effects);
        // One comparison fixes the number of symptoms, their order and their destinations, equal
        // in both languages. A symptom that fired both callbacks would add a fourth entry and
        // fail.
        EXPECT_EQ(calls, (std::vector<std::string>{"target supportLiveHealth", "target supportRecovery", "guide"}));
    }
}

TEST(SupportPageContentTest, HeadersAnchorTargetsOrTheirKoreanTitle) {
    // The first two ids are built from a target's name, the next two from the Korean title.
    // Rewording such a title therefore changes the element id as well, and anything that refers to
    // it.
    EXPECT_EQ(supportLiveHealthHeader().elementID(), "main-window-subsection-supportLiveHealth");
    EXPECT_EQ(supportRecoveryHeader().elementID(), "main-window-subsection-supportRecovery");
    EXPECT_EQ(supportTroubleshootingHeader().elementID(), "main-window-support-문제 해결");
    EXPECT_EQ(supportRecentChangesHeader().elementID(), "main-window-support-최근 변경");
    EXPECT_EQ(supportMonitorSilenceNote(Language::english).rfind("A monitor that does not answer", 0), 0u);
    EXPECT_EQ(supportMonitorSilenceNote(Language::korean).rfind("모니터가 응답하지 않아도", 0), 0u);
}

// Under a check that never reached the monitor for this computer's access, the note says it was
// not the monitor's silence, and never "not an error"; any other check keeps the silence note.
TEST(SupportPageContentTest, TheSilenceNoteGivesWayToAccess) {
    DDCSnapshot silent;
    silent.displayID = 2;
    silent.lastError = "모니터 설정 연결은 있지만 응답한 항목이 없습니다.";
    // Copying the silent snapshot keeps its display ID and lastError, so the access problem is the
    // one difference that can change the note.
    DDCSnapshot blocked = silent;
    blocked.hardwareAccessProblem =
        platform::AccessProblem{platform::AccessProblemKind::i2cModuleNotLoaded, "/dev/i2c-*",
                                platform::AccessRemedy::loadI2CDevModule, std::nullopt};
    for (const auto language : {Language::korean, Language::english}) {
        // The call without a snapshot gives the baseline. A snapshot with an error but no access
        // problem, and no snapshot at all, must both produce that same text.
        EXPECT_EQ(supportMonitorSilenceNote(language, silent), supportMonitorSilenceNote(language));
        EXPECT_EQ(supportMonitorSilenceNote(language, std::nullopt), supportMonitorSilenceNote(language));
    }
    EXPECT_EQ(supportMonitorSilenceNote(Language::english, blocked),
              "This monitor was not silent: access on this computer kept the request from reaching it. Open that "
              "access as described above, then check again. Ulvo screen color adjustment works regardless.");
    const auto korean = supportMonitorSilenceNote(Language::korean, blocked);
    // Korean is pinned by its opening and by a phrase that must be absent, so the middle may be
    // reworded, unlike the English sentence above, which is compared in full.
    EXPECT_EQ(korean.rfind("이 모니터는 응답하지 않은 것이 아니라", 0), 0u) << korean;
    EXPECT_EQ(korean.find("오류가 아닙니다"), std::string::npos) << korean;
}

} // namespace
} // namespace ulvo
