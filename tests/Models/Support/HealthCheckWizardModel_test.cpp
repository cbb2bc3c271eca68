/*
 * Checks how a support summary becomes display-ready text for a health check screen, and how
 * button presses on that screen reach the host. Tests get a summary from a fixture monitor or fill
 * one in by hand, give it to a model along with a host handler or nullptr, and compare the content
 * drawn for a language with the summary it came from. Presses use items taken out of that content,
 * so content has to be requested before anything can be pressed.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/Support/HealthCheckWizardModel.h"
#include "Models/Support/SupportFixtures.h"

namespace ulvo {
namespace {

using Builder = DisplaySupportSummaryBuilder;
using ActionKind = SupportActionKind;
using Marker = StatusMarker;
using Status = SupportStatus;
using Tint = SupportStatusTint;
using namespace test::support;

// The host side of the hand-off: every action the health check passes on, in order.
struct RecordingHost {
    // Grows by one for each call of the handler, so its size shows whether a press arrived and
    // whether it arrived only once.
    std::vector<SupportAction> received;

    // The lambda keeps a pointer to this host, so the host must neither move nor die while a model
    // still holds the handler. The tests declare the host before the model, which is therefore
    // destroyed first.
    HealthCheckWizardModel::ActionHandler handler() {
        return [this](const SupportAction& action) { received.push_back(action); };
    }
};

// Fixed screen wording is compared with literals, while sentences that the builder wrote are
// compared with the summary, so rewording one of those does not break this test.
TEST(HealthCheckWizard, ShowsTheSummaryOfAMonitorThatDoesNotAnswer) {
    const auto summary = Builder::summary(silentMonitor());
    RecordingHost host;
    const HealthCheckWizardModel model(summary, host.handler());
    const auto content = model.content(Language::korean);

    EXPECT_EQ(content.header.title, "이 화면에서 되는 것 / 안 되는 것");
    EXPECT_EQ(content.header.subtitle, "디스플레이 3 · 외장 디스플레이");
    EXPECT_EQ(content.header.overallMessage, summary.overallMessage);
    EXPECT_EQ(content.header.status, SupportStatusPresentation::of(Status::limited, Language::korean));

    // ASSERT rather than EXPECT, because the next lines dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(content.reliability.has_value());
    EXPECT_EQ(content.reliability->heading, "연결 신뢰도");
    const auto& reliability = *summary.ddcReliability;
    // A vector comparison also fixes the order: the latest probe comes first, the last write
    // second.
    EXPECT_EQ(content.reliability->rows,
              (std::vector<HealthCheckReliabilityRow>{
                  {"최근 기능 확인", displayLabel(reliability.probeStatus, Language::korean),
                   reliability.probeDetailLabel(Language::korean)},
                  {"마지막 직접 적용", displayLabel(reliability.lastWriteStatus, Language::korean),
                   reliability.writeDetailLabel(Language::korean)},
              }));

    EXPECT_EQ(content.capabilitiesHeading, "되는 조정");
    // Stops the test before the fixed indices below, up to 4, could run past the end.
    ASSERT_EQ(content.capabilities.size(), 5u);
    const auto& monitor = content.capabilities[2];
    EXPECT_EQ(monitor.id, "monitor-direct-control");
    EXPECT_EQ(monitor.title, "모니터 자체 설정");
    EXPECT_EQ(monitor.helpText, summary.capabilities[2].detail);
    EXPECT_EQ(monitor.status.marker, Marker::unsupported);
    // The two buttons cover both states: the disabled one explains itself, and the enabled one
    // carries no reason.
    ASSERT_EQ(monitor.actions.size(), 2u);
    EXPECT_EQ(monitor.actions[0].title, "케이블·허브·모니터 메뉴 확인");
    EXPECT_FALSE(monitor.actions[0].isEnabled);
    EXPECT_EQ(monitor.actions[0].disabledReasonText, "아래 순서를 확인한 뒤 필요하면 다시 시도하세요.");
    EXPECT_EQ(monitor.actions[1].title, "다시 확인");
    EXPECT_TRUE(monitor.actions[1].isEnabled);
    EXPECT_EQ(monitor.actions[1].disabledReasonText, std::nullopt);
    // Rows without anything to press have an empty list, not a disabled placeholder.
    EXPECT_TRUE(content.capabilities[1].actions.empty());
    EXPECT_TRUE(content.capabilities[4].actions.empty());

    EXPECT_EQ(content.stepsHeading, "다음 확인 순서");
    ASSERT_EQ(content.steps.size(), 4u);
    EXPECT_EQ(content.steps[1].id, "direct-control-unavailable");
    EXPECT_EQ(content.steps[1].helpText, summary.wizardSteps[1].detail);
    ASSERT_TRUE(content.steps[1].action.has_value());
    // The item carries the summary's own action next to its drawn text; press later delivers that
    // record.
    EXPECT_EQ(content.steps[1].action->action, summary.wizardSteps[1].action);
    EXPECT_FALSE(content.steps[2].action.has_value());
}

TEST(HealthCheckWizard, ReliabilityOnlyWhenKnown) {
    auto summary = Builder::summary(answeringMonitor());
    // Removing the reliability from an otherwise complete summary makes its absence the only
    // possible cause of the missing section.
    summary.ddcReliability.reset();
    const HealthCheckWizardModel model(summary, nullptr);
    EXPECT_FALSE(model.content(Language::korean).reliability.has_value());
}

// Headings do not depend on there being rows below them, and the note appears as soon as the
// details are open, even with no lines to copy.
TEST(HealthCheckWizard, EmptyListsLeaveTheirHeadingsAlone) {
    DisplaySupportSummary summary;
    summary.title = "Studio Panel";
    summary.subtitle = "외장 디스플레이";
    HealthCheckWizardModel model(summary, nullptr);
    model.setTechnicalDetailsExpanded(true);
    const auto content = model.content(Language::korean);
    EXPECT_EQ(content.capabilitiesHeading, "되는 조정");
    EXPECT_TRUE(content.capabilities.empty());
    EXPECT_EQ(content.stepsHeading, "다음 확인 순서");
    EXPECT_TRUE(content.steps.empty());
    EXPECT_EQ(content.technicalDetails.note, "앱이 잘 안 될 때 복사해 볼 정보입니다. 평소에는 접어 두세요.");
    EXPECT_TRUE(content.technicalDetails.lines.empty());
}

// Help text takes the first one present of detail, reason and title. The visible reason follows a
// stricter rule, since it also needs the action to be disabled: an enabled action with only the
// reason "이유" still uses it as help text but shows no reason.
TEST(HealthCheckWizard, ActionItemHelpTextAndReason) {
    struct Case {
        const char* name;
        bool enabled;
        std::optional<std::string> detail;
        std::optional<std::string> reason;
        std::string helpText;
        std::optional<std::string> reasonShown;
    };
    const std::vector<Case> cases{
        {"disabled, detail and reason", false, "설명", "이유", "설명", "이유"},
        {"disabled, reason only", false, std::nullopt, "이유", "이유", "이유"},
        {"disabled without reason", false, "설명", std::nullopt, "설명", std::nullopt},
        {"disabled with nothing", false, std::nullopt, std::nullopt, "버튼", std::nullopt},
        {"enabled with a reason shows none", true, std::nullopt, "이유", "이유", std::nullopt},
        {"enabled with detail", true, "설명", "이유", "설명", std::nullopt},
        {"enabled with nothing", true, std::nullopt, std::nullopt, "버튼", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const SupportAction action{ActionKind::probeDDC, "버튼", testCase.detail, testCase.enabled, testCase.reason};
        DisplaySupportSummary summary;
        // A single step is enough to carry the action through content. The step has a description
        // of its own, "단계 설명", which must not end up as the button's help text.
        summary.wizardSteps = {{"software-first", "1. 단계", "단계 설명", Status::available, action}};
        // Copied by value, since the model is a temporary that is gone once this statement ends.
        const auto item = *HealthCheckWizardModel(summary, nullptr).content(Language::korean).steps[0].action;
        EXPECT_EQ(item.action, action);
        EXPECT_EQ(item.title, "버튼");
        EXPECT_EQ(item.isEnabled, testCase.enabled);
        EXPECT_EQ(item.helpText, testCase.helpText);
        EXPECT_EQ(item.disabledReasonText, testCase.reasonShown);
    }
}

// The return value of press tells whether the action was passed on, and the recording host
// confirms it from the other side.
TEST(HealthCheckWizard, PressHandsEnabledActionsToTheHostOnce) {
    const auto summary = Builder::summary(silentMonitor());
    RecordingHost host;
    const HealthCheckWizardModel model(summary, host.handler());
    const auto content = model.content(Language::english);
    const auto& monitorActions = content.capabilities[2].actions;
    ASSERT_EQ(monitorActions.size(), 2u);

    EXPECT_FALSE(model.press(monitorActions[0]));
    EXPECT_TRUE(host.received.empty());

    EXPECT_TRUE(model.press(monitorActions[1]));
    // Checked before received[0] is read; a count of 1 also rules out double delivery.
    ASSERT_EQ(host.received.size(), 1u);
    // The complete record from the summary, whatever the language the button was drawn in.
    EXPECT_EQ(host.received[0], summary.capabilities[2].actions[1]);
    EXPECT_EQ(host.received[0].kind, ActionKind::probeDDC);

    // The refused press on the last step is covered by the count further down: 2 is the monitor's
    // recheck plus the start step, with nothing in between.
    const auto& reportStep = content.steps[3];
    ASSERT_TRUE(reportStep.action.has_value());
    EXPECT_FALSE(model.press(*reportStep.action));
    const auto& startStep = content.steps[0];
    ASSERT_TRUE(startStep.action.has_value());
    EXPECT_TRUE(model.press(*startStep.action));
    ASSERT_EQ(host.received.size(), 2u);
    EXPECT_EQ(host.received[1], summary.wizardSteps[0].action);
}

// A null handler is a valid way to build the model. Content still works, and press answers false
// because there is nobody to pass the action to.
TEST(HealthCheckWizard, PressWithoutAHostDoesNothing) {
    const auto summary = Builder::summary(answeringMonitor());
    const HealthCheckWizardModel model(summary, nullptr);
    const auto content = model.content(Language::korean);
    EXPECT_FALSE(model.press(content.capabilities[0].actions[0]));
}

// The label is there in both states, whereas the note and the lines exist only while the section
// is expanded.
TEST(HealthCheckWizard, SupportDetailsAreBuiltOnlyWhileOpen) {
    const auto summary = Builder::summary(answeringMonitor());
    HealthCheckWizardModel model(summary, nullptr);
    EXPECT_FALSE(model.technicalDetailsExpanded());
    auto details = model.content(Language::korean).technicalDetails;
    EXPECT_EQ(details.label, "지원용 세부 정보");
    EXPECT_FALSE(details.isExpanded);
    EXPECT_FALSE(details.note.has_value());
    EXPECT_TRUE(details.lines.empty());

    model.setTechnicalDetailsExpanded(true);
    // The earlier details are a copy, so content must be requested again to see the new state.
    details = model.content(Language::korean).technicalDetails;
    EXPECT_TRUE(details.isExpanded);
    EXPECT_EQ(details.note, "앱이 잘 안 될 때 복사해 볼 정보입니다. 평소에는 접어 두세요.");
    // The loop below indexes both lists with one counter and needs them to be equally long.
    ASSERT_EQ(details.lines.size(), summary.technicalDetails.size());
    for (std::size_t index = 0; index < details.lines.size(); ++index) {
        EXPECT_EQ(details.lines[index], "• " + summary.technicalDetails[index]);
    }

    // A new summary from the host keeps the details open.
    model.setSummary(Builder::summary(silentMonitor()));
    EXPECT_TRUE(model.content(Language::korean).technicalDetails.isExpanded);
    // Shows that the new summary really replaced the old one, so the open state is not merely a
    // leftover of an ignored call.
    EXPECT_EQ(model.content(Language::korean).header.subtitle, "디스플레이 3 · 외장 디스플레이");
}

TEST(HealthCheckWizard, EnglishTranslatesEverythingButTheTitle) {
    auto input = builtInPanel();
    // Writes through the optional, so the fixture has to supply a descriptor. With a Korean alias
    // the English subtitle mixes both languages: the name stays as entered and only the part after
    // the dot is translated.
    input.identityDescriptor->alias = "내 노트북 화면";
    const auto summary = Builder::summary(input);
    const HealthCheckWizardModel model(summary, nullptr);
    const auto content = model.content(Language::english);
    // Expected texts come from the translation lookup itself, so the test proves that strings are
    // translated, not how the translations read.
    const auto english = [](std::string_view korean) { return localizedString(Language::english, korean); };
    EXPECT_EQ(content.header.subtitle, "내 노트북 화면 · " + english("내장 디스플레이"));
    EXPECT_EQ(content.header.title, english("이 화면에서 되는 것 / 안 되는 것"));
    EXPECT_EQ(content.header.overallMessage, english(summary.overallMessage));
    EXPECT_EQ(content.capabilitiesHeading, english("되는 조정"));
    EXPECT_EQ(content.stepsHeading, english("다음 확인 순서"));
    EXPECT_EQ(content.technicalDetails.label, english("지원용 세부 정보"));
    EXPECT_EQ(content.capabilities[3].title, english("색상 기준"));
    EXPECT_EQ(content.steps[0].title, english("1. 먼저 앱 색감부터 바꿔보세요"));
    ASSERT_TRUE(content.reliability.has_value());
    EXPECT_EQ(content.reliability->rows[0].statusText,
              displayLabel(summary.ddcReliability->probeStatus, Language::english));
    EXPECT_EQ(content.header.status.label, english("사용 가능"));
}

// Marker and tint alone do not identify a status: needsCheck, checking and informational share
// both and differ only in label and symbol, as do limited and explicitAdvanced.
TEST(HealthCheckWizard, StatusPresentation) {
    struct Case {
        Status status;
        std::string label;
        std::string symbol;
        Marker marker;
        Tint tint;
    };
    const std::vector<Case> cases{
        {Status::available, "사용 가능", "checkmark.circle.fill", Marker::confirmed, Tint::positiveToken},
        {Status::needsCheck, "확인 필요", "questionmark.circle", Marker::unchecked, Tint::secondary},
        {Status::checking, "확인 중", "arrow.triangle.2.circlepath", Marker::unchecked, Tint::secondary},
        {Status::limited, "일부 가능", "exclamationmark.triangle.fill", Marker::needsAttention, Tint::cautionToken},
        {Status::unavailable, "사용 불가", "minus.circle", Marker::unsupported, Tint::secondary},
        {Status::explicitAdvanced, "고급 기능", "slider.horizontal.3", Marker::needsAttention, Tint::cautionToken},
        {Status::informational, "정보", "info.circle", Marker::unchecked, Tint::secondary},
    };
    // A status added to the full list fails here until the table gets a row for it.
    ASSERT_EQ(cases.size(), supportStatusAllCases.size());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(rawValue(testCase.status));
        EXPECT_EQ(SupportStatusPresentation::of(testCase.status, Language::korean),
                  (SupportStatusPresentation{testCase.label, testCase.symbol, testCase.marker, testCase.tint}));
        // In English only the label is compared; symbol, marker and tint are checked through the
        // Korean presentation.
        EXPECT_EQ(SupportStatusPresentation::of(testCase.status, Language::english).label,
                  localizedString(Language::english, testCase.label));
    }
}

} // namespace
} // namespace ulvo
