/*
 * Checks the four support wizard steps, the text and action each takes from its capability row,
 * and the overall status message. The first test feeds fixture inputs through the builder's own
 * row functions and then wizardSteps, so it covers the path from display state to steps. The later
 * tests build rows by hand with the row and action helpers, which reaches status and action
 * combinations directly and lets one row vary while the others stay fixed.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/Support/SupportFixtures.h"

namespace ulvo {
namespace {

using Builder = DisplaySupportSummaryBuilder;
using ActionKind = SupportActionKind;
using Status = SupportStatus;
using namespace test::support;

// Title and description are fixed placeholders. A step whose detail reads 행 설명 therefore took it
// from the row, while any other text was chosen by the builder.
SupportCapabilityRow row(std::string id, Status status, std::vector<SupportAction> actions = {},
                         std::optional<std::string> technicalDetail = std::nullopt) {
    return {std::move(id), "제목", "행 설명", status, std::move(technicalDetail), std::move(actions)};
}

SupportAction action(ActionKind kind, std::string title, bool enabled = true) {
    return {kind, std::move(title), std::nullopt, enabled, std::nullopt};
}

// Runs the input through the three row functions before wizardSteps, so a change in a row's status
// or actions shows up in the steps as well.
std::vector<SupportWizardStep> stepsFor(const DisplaySupportSummaryInput& input) {
    return Builder::wizardSteps(input.display,
                                Builder::ddcCapabilityRow(input.display, input.ddcBadge, input.ddcSnapshot,
                                                          input.capabilityEntry, input.isDDCBusy),
                                Builder::colorProfileCapabilityRow(input.colorProfileState),
                                Builder::identityCapabilityRow(input.display, input.identityDescriptor));
}

TEST(SupportWizardSteps, FourStepsForEveryDisplay) {
    struct Case {
        const char* name;
        DisplaySupportSummaryInput input;
        std::string secondID;
        std::string secondTitle;
        Status secondStatus;
        std::optional<std::string> secondActionTitle;
        bool secondActionEnabled;
        std::string thirdTitle;
        Status fourthStatus;
    };
    // A disabled action is still expected on the second step, as for the built-in panel and the
    // silent monitor. The unreadable profile makes the fourth step limited and leaves the second
    // one open.
    std::vector<Case> cases{
        {"built-in panel", builtInPanel(), "direct-control-unavailable", "2. 내장 화면은 시스템 백라이트를 씁니다",
         Status::unavailable, "외장 모니터에서만 확인", false,
         "3. 화면을 직접 눈으로 확인하고 별칭은 이름표로만 쓰세요", Status::informational},
        {"answering monitor", answeringMonitor(), "direct-control-open", "2. 확인된 모니터 설정만 여세요",
         Status::available, "모니터 자체 설정 열기", true, "3. 이 화면을 안정적으로 구분하는지 확인하세요",
         Status::informational},
        {"silent monitor", silentMonitor(), "direct-control-unavailable", "2. 모니터 자체 설정이 안 보일 때 확인할 것",
         Status::unavailable, "케이블·허브·모니터 메뉴 확인", false,
         "3. 화면을 직접 눈으로 확인하고 별칭은 이름표로만 쓰세요", Status::informational},
        {"unchecked monitor", uncheckedMonitor(), "direct-control-check", "2. 모니터 자체 값을 바꾸기 전 확인하세요",
         Status::needsCheck, "모니터 자체 설정 확인", true, "3. 이 화면을 안정적으로 구분하는지 확인하세요",
         Status::informational},
        {"profile unreadable", monitorWithoutProfile(), "direct-control-open", "2. 확인된 모니터 설정만 여세요",
         Status::available, "모니터 자체 설정 열기", true, "3. 이 화면을 안정적으로 구분하는지 확인하세요",
         Status::limited},
    };
    // A monitor that answered before and now answers none of its controls: its controls are
    // unstable, so it is partly available and the step still opens only what was confirmed.
    auto nowSilent = answeringMonitor();
    nowSilent.ddcBadge =
        badge(DDCCapabilityBadgeKind::unstable, "전에 되던 모니터 설정 항목 일부가 응답하지 않습니다.");
    // The first list is empty because no code answers this time, and the saved evidence below
    // names three controls as unstable and none as stable. Badge, probe and evidence are replaced
    // together so that they describe the same situation.
    nowSilent.ddcSnapshot = probe(2, {}, {DDCVCPCode::audioVolume, DDCVCPCode::brightness, DDCVCPCode::contrast});
    nowSilent.capabilityEntry = savedEvidence(nowSilent.display, {}, {0x10, 0x12, 0x62});
    cases.push_back({"monitor answering nothing after it answered", nowSilent, "direct-control-open",
                     "2. 확인된 모니터 설정만 여세요", Status::limited, "가능한 항목 보기", true,
                     "3. 이 화면을 안정적으로 구분하는지 확인하세요", Status::informational});
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto steps = stepsFor(testCase.input);
        // The steps are indexed below, so a wrong count has to end the test here.
        ASSERT_EQ(steps.size(), 4u);

        EXPECT_EQ(steps[0].id, "software-first");
        EXPECT_EQ(steps[0].title, "1. 먼저 앱 색감부터 바꿔보세요");
        EXPECT_EQ(steps[0].status, Status::available);
        EXPECT_EQ(steps[0].action, Builder::softwareCapabilityRow().actions.front());

        EXPECT_EQ(steps[1].id, testCase.secondID);
        EXPECT_EQ(steps[1].title, testCase.secondTitle);
        EXPECT_EQ(steps[1].status, testCase.secondStatus);
        // Presence is compared first and ends the test on a mismatch, so the expected title holds
        // a value when the branch dereferences it.
        ASSERT_EQ(steps[1].action.has_value(), testCase.secondActionTitle.has_value());
        if (steps[1].action) {
            EXPECT_EQ(steps[1].action->title, *testCase.secondActionTitle);
            EXPECT_EQ(steps[1].action->isEnabled, testCase.secondActionEnabled);
        }

        EXPECT_EQ(steps[2].id, "identity-note");
        EXPECT_EQ(steps[2].title, testCase.thirdTitle);
        EXPECT_FALSE(steps[2].action.has_value());

        EXPECT_EQ(steps[3].id, "diagnostic-report");
        EXPECT_EQ(steps[3].title, "4. 그래도 이상하면 리포트를 미리 보세요");
        EXPECT_EQ(steps[3].status, testCase.fourthStatus);
        ASSERT_TRUE(steps[3].action.has_value());
        EXPECT_EQ(steps[3].action->kind, ActionKind::openSettingsDiagnostics);
        EXPECT_FALSE(steps[3].action->isEnabled);
    }
}

// The row's status decides which action kind qualifies. needsCheck looks for a probe, limited for
// an action that opens the hardware section, and unavailable picks the checklist even when an open
// action comes first; checking takes the first action whatever its kind. With no match the step
// gets no action instead of a substitute: limited with a probe and a checklist gives nullopt.
TEST(SupportWizardSteps, SecondStepTakesTheFirstQualifyingActionOfTheMonitorRow) {
    const auto external = test::externalDisplay(5, "Studio Panel", 901, {0, 0, 2560, 1440});
    // The probe and the checklist are disabled, so the cases show that the enabled flag plays no
    // part in the choice. The local name also hides the probe fixture function for the rest of
    // this test.
    const auto probe = action(ActionKind::probeDDC, "확인", false);
    const auto open = action(ActionKind::openHardwareSection, "열기");
    const auto checklist = action(ActionKind::readOnlyChecklist, "목록", false);
    const auto report = action(ActionKind::openSettingsDiagnostics, "리포트");
    struct Case {
        const char* name;
        SupportCapabilityRow monitorRow;
        std::string id;
        std::string detail;
        Status status;
        std::optional<SupportAction> action;
    };
    // needsCheck and checking replace the row's description with their own text; the other
    // statuses here pass it through. The step's status equals the row's status in each case.
    const std::vector<Case> cases{
        {"needsCheck with only a disabled probe", row("m", Status::needsCheck, {probe}), "direct-control-check",
         "지금은 응답 여부만 봅니다. 답한 항목만 나중에 버튼으로 보여줍니다.", Status::needsCheck, probe},
        {"needsCheck skips other kinds", row("m", Status::needsCheck, {open, probe}), "direct-control-check",
         "지금은 응답 여부만 봅니다. 답한 항목만 나중에 버튼으로 보여줍니다.", Status::needsCheck, probe},
        {"limited without an open action", row("m", Status::limited, {probe, checklist}), "direct-control-open",
         "행 설명", Status::limited, std::nullopt},
        {"limited with an open action after another", row("m", Status::limited, {probe, open}), "direct-control-open",
         "행 설명", Status::limited, open},
        {"checking takes whatever comes first", row("m", Status::checking, {report, probe}), "direct-control-checking",
         "끝나면 쓸 수 있는 항목만 남깁니다.", Status::checking, report},
        {"informational keeps the row's status", row("m", Status::informational, {open}), "direct-control-info",
         "행 설명", Status::informational, open},
        {"explicitAdvanced without actions", row("m", Status::explicitAdvanced), "direct-control-info", "행 설명",
         Status::explicitAdvanced, std::nullopt},
        {"unavailable takes the checklist before the probe", row("m", Status::unavailable, {open, checklist, probe}),
         "direct-control-unavailable", "행 설명", Status::unavailable, checklist},
    };
    const auto profileRow = row("color-profile", Status::available);
    const auto identityRow = row("display-identity", Status::informational);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto step = Builder::wizardSteps(external, testCase.monitorRow, profileRow, identityRow)[1];
        EXPECT_EQ(step.id, testCase.id);
        EXPECT_EQ(step.detail, testCase.detail);
        EXPECT_EQ(step.status, testCase.status);
        EXPECT_EQ(step.action, testCase.action);
    }
}

TEST(SupportWizardSteps, FourthStepIsLimitedExactlyWhenProfilesAreUnreadable) {
    const auto external = test::externalDisplay(5, "Studio Panel", 901, {0, 0, 2560, 1440});
    // Walks supportStatusAllCases, so a status added to that list is covered too. Just unavailable
    // turns the fourth step to limited; even a limited profile row leaves it informational.
    for (const auto status : supportStatusAllCases) {
        SCOPED_TRACE(rawValue(status));
        const auto steps = Builder::wizardSteps(external, row("m", Status::available), row("color-profile", status),
                                                row("display-identity", Status::informational));
        EXPECT_EQ(steps[3].status, status == Status::unavailable ? Status::limited : Status::informational);
    }
}

// The title depends on the technical detail text: the row's status is limited in each case, and a
// missing detail gives the same title as a stable serial number. Rewording that text in the
// identity row can therefore change which title is shown.
TEST(SupportWizardSteps, IdentityStepTitleFollowsTheTechnicalDetail) {
    struct Case {
        std::optional<std::string> technicalDetail;
        std::string title;
    };
    const std::vector<Case> cases{
        {"화면 구분 불확실", "3. 같은 모니터가 헷갈리면 자동 적용은 막아 둡니다"},
        {"안정적인 고유번호 없음", "3. 화면을 직접 눈으로 확인하고 별칭은 이름표로만 쓰세요"},
        {"안정적인 고유번호 있음", "3. 이 화면을 안정적으로 구분하는지 확인하세요"},
        {std::nullopt, "3. 이 화면을 안정적으로 구분하는지 확인하세요"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.technicalDetail.value_or("(none)"));
        auto identity = row("display-identity", Status::limited, {}, testCase.technicalDetail);
        // This action must be dropped: the expected step has none even though the row offers one.
        identity.actions.push_back(action(ActionKind::readOnlyChecklist, "무시"));
        // The extra parentheses keep the macro from splitting the braced initializer at its
        // commas.
        EXPECT_EQ(Builder::identityWizardStep(identity),
                  (SupportWizardStep{"identity-note", testCase.title, "행 설명", Status::limited, std::nullopt}));
    }
}

// The status picks the message, and two statuses need more than that. For available, the built-in
// panel without direct control and the external monitor with a limited row get different messages.
// For limited, an unavailable monitor row gives the message about screen color alone, and a
// limited row gives the one about partly confirmed settings.
TEST(SupportOverallMessage, ChosenByStatusDisplayAndMonitorRow) {
    const auto builtIn = test::builtInDisplay();
    const auto external = test::externalDisplay(5, "Studio Panel", 901, {0, 0, 2560, 1440});
    const auto unavailableRow = row("monitor-direct-control", Status::unavailable);
    const auto limitedRow = row("monitor-direct-control", Status::limited);
    struct Case {
        Status status;
        DisplaySnapshot display;
        SupportCapabilityRow monitorRow;
        std::string message;
    };
    const std::vector<Case> cases{
        {Status::available, builtIn, unavailableRow, "앱 색감 조정과 시스템 백라이트 조정을 바로 쓸 수 있습니다."},
        {Status::available, external, limitedRow, "앱 색감 조정과 확인된 모니터 자체 설정을 쓸 수 있습니다."},
        {Status::needsCheck, external, limitedRow,
         "앱 색감은 바로 쓸 수 있습니다. 모니터 자체 값을 바꾸는 기능은 확인 뒤에만 보여줍니다."},
        {Status::checking, external, limitedRow, "확인 중입니다. 끝날 때까지 모니터 자체 값을 바꾸는 버튼은 숨깁니다."},
        {Status::limited, external, unavailableRow,
         "이 연결에서는 모니터 밝기·대비 같은 모니터 자체 값을 바꿀 수 없어, 화면 색감만 조절합니다."},
        {Status::limited, external, limitedRow, "일부 모니터 설정만 확인되었습니다. 가능한 항목만 사용하세요."},
        {Status::unavailable, external, unavailableRow,
         "이 연결에서는 Ulvo가 바꿀 수 있는 모니터 자체 설정을 찾지 못했습니다."},
        {Status::explicitAdvanced, external, limitedRow, "고급 조정은 사용자가 직접 열 때만 보입니다."},
        {Status::informational, builtIn, limitedRow, "지금 연결 상태를 쉽게 확인할 수 있습니다."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(rawValue(testCase.status));
        EXPECT_EQ(Builder::overallMessage(testCase.status, testCase.display, testCase.monitorRow), testCase.message);
    }
}

} // namespace
} // namespace ulvo
