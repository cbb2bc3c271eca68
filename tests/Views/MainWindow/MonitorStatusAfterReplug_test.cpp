// A monitor checked once and then unplugged and plugged in again, as the Display page and the
// Support page show it: nothing checks it again by itself, so its controls wait for a check, and
// both pages say so, in the same words, instead of confirming what the saved check found.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Views/Components/DDCCapabilityBadgeInlineView.h"
#include "Views/Components/QuillaneChipButton.h"
#include "Views/MainWindow/Display/DisplayMonitorCapabilityCardView.h"
#include "Views/MainWindow/Display/DisplayMonitorControlsSection.h"
#include "Views/MainWindow/Display/DisplayPageViewFixture.h"
#include "Views/MainWindow/DisplaySectionHeader.h"
#include "Views/MainWindow/Support/SupportConnectedDisplayList.h"
#include "Views/MainWindow/Support/SupportDiagnosticsSection.h"
#include "Views/MainWindow/Support/SupportPageOnSimulatedWorld.h"
#include "Views/MainWindow/Support/SupportRowButton.h"
#include "Views/MainWindow/Support/SupportStatusPillView.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {
namespace {

// The simulated world's 27-inch monitor, which answers every control.
constexpr DisplayID replugMonitorID = 2;

// Checks monitor 2 once, then unplugs it and plugs it in again, as another program or the cable
// would, and waits until the store has read the displays again.
template <typename Fixture>
void checkThenReplugMonitor(Fixture& fixture) {
    fixture.store().monitorControls().probeDDC(replugMonitorID);
    ASSERT_TRUE(fixture.queue().runUntil([&] {
        return fixture.state().ddcSnapshots.value().count(replugMonitorID) == 1 &&
               !fixture.store().monitorControls().isDDCBusy(replugMonitorID);
    }));
    ASSERT_EQ(fixture.store().monitorControls().resolveDDCCapabilityBadge(replugMonitorID, false).kind,
              DDCCapabilityBadgeKind::confirmed);
    const auto present = [&] {
        for (const auto& display : fixture.state().displays.value()) {
            if (display.id == replugMonitorID) return !display.modes.empty();
        }
        return false;
    };
    for (const char* step : {"disconnect", "connect"}) {
        const auto changed = platform::sim::runSimulatedWorldCommand({step, std::to_string(replugMonitorID)});
        ASSERT_EQ(changed.exitStatus, 0) << changed.standardError;
        const bool wantPresent = std::string(step) == "connect";
        ASSERT_TRUE(fixture.queue().runUntil([&] {
            fixture.queue().advance(0.7);
            return present() == wantPresent;
        })) << step;
    }
    fixture.queue().runUntilIdle();
}

class MonitorStatusOnDisplayPageTest : public DisplayPageViewFixture {
public:
    using DisplayPageViewFixture::queue;
    using DisplayPageViewFixture::state;
    using DisplayPageViewFixture::store;
};

TEST_F(MonitorStatusOnDisplayPageTest, AfterAReplugTheCardAsksForTheCheckWhileTheControlsWaitForIt) {
    checkThenReplugMonitor(*this);
    auto& page = buildPage(replugMonitorID);
    auto* card = page.capabilityCard();
    ASSERT_NE(card, nullptr);

    EXPECT_TRUE(page.monitorControls().ddcRows().empty()) << "the controls need this run's check";
    EXPECT_EQ(card->badge().titleLabel().text(), "아직 확인하지 않음");
    EXPECT_EQ(card->probeButton().text(), "가능 여부 확인");
    EXPECT_TRUE(card->probeButton().isEnabled());
    ASSERT_EQ(card->rowTexts().size(), 4u);
    for (const auto& row : card->rowTexts()) EXPECT_EQ(row.second, "확인 필요") << row.first.toStdString();

    // The one action the card offers brings the controls back, and the card confirms them.
    card->probeButton().click();
    ASSERT_TRUE(queue().runUntil([&] {
        return state().ddcSnapshots.value().count(replugMonitorID) == 1 &&
               !store().monitorControls().isDDCBusy(replugMonitorID);
    }));
    settle();
    EXPECT_FALSE(page.monitorControls().ddcRows().empty());
    EXPECT_EQ(card->badge().titleLabel().text(), "확인됨");
    EXPECT_EQ(card->rowTexts().front().second, "직접 제어 가능");
}

class MonitorStatusOnSupportPageTest : public SupportPageOnSimulatedWorld {
public:
    using SupportPageOnSimulatedWorld::queue;
    using SupportPageOnSimulatedWorld::state;
    using SupportPageOnSimulatedWorld::store;
};

// The texts of the labels inside the connected-display row of `displayID`.
std::vector<std::string> connectedRowTexts(const SupportConnectedDisplayList& list, DisplayID displayID) {
    std::vector<std::string> texts;
    for (std::size_t index = 0; index < list.rows().size() && index < list.rowButtons().size(); ++index) {
        if (list.rows()[index].displayID != displayID) continue;
        for (const auto* label : list.rowButtons()[index]->findChildren<QLabel*>()) {
            texts.push_back(label->text().toStdString());
        }
    }
    return texts;
}

TEST_F(MonitorStatusOnSupportPageTest, AfterAReplugTheStatusTheConnectedListAndTheHealthCheckAllAskForTheCheck) {
    checkThenReplugMonitor(*this);
    buildSupportPage(replugMonitorID);
    auto& diagnostics = page().diagnostics();

    EXPECT_EQ(diagnostics.statusPill().text(), "확인 필요");
    const auto rowTexts = connectedRowTexts(page().connectedDisplayList(), replugMonitorID);
    ASSERT_FALSE(rowTexts.empty());
    EXPECT_NE(std::find(rowTexts.begin(), rowTexts.end(), "확인 필요 · 화면 색과 프리셋은 계속 쓸 수 있습니다"),
              rowTexts.end())
        << rowTexts.back();
    for (const auto& text : rowTexts) {
        EXPECT_EQ(text.find("기능 미확인"), std::string::npos) << text;
        EXPECT_EQ(text.find("직접 제어 가능"), std::string::npos) << text;
    }

    // "Search again" checks what its section says it checks: after reading the displays again it
    // asks each monitor what it can do, and says so.
    auto* searchAgain = page().liveHealthHeader().actionButton();
    ASSERT_NE(searchAgain, nullptr);
    EXPECT_EQ(searchAgain->text(), "다시 검색");
    std::vector<std::string> statuses;
    const auto watching =
        state().statusMessage.subscribe([&statuses](const std::string& text) { statuses.push_back(text); });
    searchAgain->click();
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(0.5);
        return state().ddcSnapshots.value().count(replugMonitorID) == 1 &&
               !store().monitorControls().isDDCBusy(replugMonitorID);
    }));
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        "화면 3개를 다시 읽었습니다 · 모니터 2대의 기능 확인 중… 몇 초 걸릴 수 있습니다"),
              statuses.end());
    settle();
    EXPECT_EQ(diagnostics.statusPill().text(), "사용 가능");
    const auto checked = connectedRowTexts(page().connectedDisplayList(), replugMonitorID);
    EXPECT_TRUE(std::any_of(checked.begin(), checked.end(),
                            [](const std::string& text) { return text.rfind("직접 제어 가능 · ", 0) == 0; }));
}

} // namespace
} // namespace ulvo::test
