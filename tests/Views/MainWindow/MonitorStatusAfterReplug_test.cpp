// A monitor checked once, then a display event: the monitor unplugged and plugged in again,
// another display moved, or a mode switch of the monitor itself. The saved check of the same
// monitor keeps it confirmed on the Display page and the Support page, the store reads it again
// by itself so that its controls write, and both pages say the same of it.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Views/Components/DDCCapabilityBadgeInlineView.h"
#include "Views/Components/NativeSliderRow.h"
#include "Views/Components/ChipButton.h"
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

// What happens to the displays after the check.
enum class DisplayEvent { replug, anotherDisplayMoves, modeSwitchOfTheMonitor };

void PrintTo(DisplayEvent event, std::ostream* stream) {
    *stream << (event == DisplayEvent::replug                ? "replug"
                : event == DisplayEvent::anotherDisplayMoves ? "anotherDisplayMoves"
                                                             : "modeSwitchOfTheMonitor");
}

void changeSimulatedWorld(const std::vector<std::string>& command) {
    const auto changed = platform::sim::runSimulatedWorldCommand(command);
    ASSERT_EQ(changed.exitStatus, 0) << changed.standardError;
}

// Checks monitor 2 once, then lets `event` happen as another program or the cable would, and
// waits until the store has read the displays again and nothing holds the monitor.
template <typename Fixture>
void checkThenChangeDisplays(Fixture& fixture, DisplayEvent event = DisplayEvent::replug) {
    fixture.store().monitorControls().probeDDC(replugMonitorID);
    ASSERT_TRUE(fixture.queue().runUntil([&] {
        return fixture.state().ddcSnapshots.value().count(replugMonitorID) == 1 &&
               !fixture.store().monitorControls().isDDCBusy(replugMonitorID);
    }));
    ASSERT_EQ(fixture.store().monitorControls().resolveDDCCapabilityBadge(replugMonitorID, false).kind,
              DDCCapabilityBadgeKind::confirmed);
    const auto find = [&](DisplayID id) -> const DisplaySnapshot* {
        for (const auto& display : fixture.state().displays.value()) {
            if (display.id == id && !display.modes.empty()) return &display;
        }
        return nullptr;
    };
    const auto waitFor = [&](const std::function<bool()>& done) {
        return fixture.queue().runUntil([&] {
            fixture.queue().advance(0.7);
            return done();
        });
    };
    switch (event) {
    case DisplayEvent::replug:
        changeSimulatedWorld({"disconnect", std::to_string(replugMonitorID)});
        ASSERT_TRUE(waitFor([&] { return find(replugMonitorID) == nullptr; }));
        changeSimulatedWorld({"connect", std::to_string(replugMonitorID)});
        ASSERT_TRUE(waitFor([&] { return find(replugMonitorID) != nullptr; }));
        break;
    case DisplayEvent::anotherDisplayMoves:
        changeSimulatedWorld({"move", "3", "-1920", "0"});
        ASSERT_TRUE(waitFor([&] { return find(3) && find(3)->bounds.x == -1920; }));
        break;
    case DisplayEvent::modeSwitchOfTheMonitor: {
        const auto* monitor = find(replugMonitorID);
        ASSERT_NE(monitor, nullptr);
        const auto width = monitor->bounds.width;
        std::optional<DisplayModeSnapshot> other;
        for (const auto& mode : monitor->modes) {
            if (static_cast<double>(mode.width) != width) other = mode;
        }
        ASSERT_TRUE(other);
        changeSimulatedWorld({"mode", std::to_string(replugMonitorID), std::to_string(other->modeNumber)});
        ASSERT_TRUE(waitFor([&] { return find(replugMonitorID) && find(replugMonitorID)->bounds.width != width; }));
        break;
    }
    }
    ASSERT_TRUE(fixture.queue().runUntil([&] {
        fixture.queue().advance(0.5);
        return fixture.state().ddcSnapshots.value().count(replugMonitorID) == 1 &&
               !fixture.store().monitorControls().isDDCBusy(replugMonitorID);
    })) << "the monitor is read again by itself";
    fixture.queue().runUntilIdle();
}

class MonitorStatusOnDisplayPageTest : public DisplayPageViewFixture,
                                       public ::testing::WithParamInterface<DisplayEvent> {
public:
    using DisplayPageViewFixture::queue;
    using DisplayPageViewFixture::state;
    using DisplayPageViewFixture::store;
};

TEST_P(MonitorStatusOnDisplayPageTest, TheMonitorStaysConfirmedWithItsControlsDrawn) {
    checkThenChangeDisplays(*this, GetParam());
    auto& page = buildPage(replugMonitorID);
    auto* card = page.capabilityCard();
    ASSERT_NE(card, nullptr);

    EXPECT_EQ(card->badge().titleLabel().text(), "확인됨");
    ASSERT_EQ(card->rowTexts().size(), 4u);
    EXPECT_EQ(card->rowTexts().front().second, "직접 제어 가능");
    const auto rows = page.monitorControls().ddcRows();
    ASSERT_FALSE(rows.empty()) << "the controls stay";
    for (const auto* row : rows) {
        EXPECT_TRUE(row->isVisibleTo(&page)) << "drawn on the page";
        EXPECT_TRUE(row->isEnabled()) << "this run's reading lets it write";
    }
}

INSTANTIATE_TEST_SUITE_P(Events, MonitorStatusOnDisplayPageTest,
                         ::testing::Values(DisplayEvent::replug, DisplayEvent::anotherDisplayMoves,
                                           DisplayEvent::modeSwitchOfTheMonitor));

class MonitorStatusOnSupportPageTest : public SupportPageOnSimulatedWorld {
public:
    using SupportPageOnSimulatedWorld::queue;
    using SupportPageOnSimulatedWorld::state;
    using SupportPageOnSimulatedWorld::store;

protected:
    void TearDown() override {
        // A check a failed case left running reads the simulated monitor on a thread of its own;
        // it ends before the world it reads, and before the process, goes.
        EXPECT_TRUE(queue().runUntil([&] {
            queue().advance(0.5);
            for (const auto& display : state().displays.value())
                if (store().monitorControls().isDDCBusy(display.id)) return false;
            return true;
        })) << "a monitor check still runs";
        SupportPageOnSimulatedWorld::TearDown();
    }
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

TEST_F(MonitorStatusOnSupportPageTest, AfterAReplugTheStatusTheConnectedListAndTheHealthCheckAgreeOnTheMonitor) {
    checkThenChangeDisplays(*this);
    buildSupportPage(replugMonitorID);
    auto& diagnostics = page().diagnostics();

    EXPECT_EQ(diagnostics.statusPill().text(), "사용 가능");
    const auto rowTexts = connectedRowTexts(page().connectedDisplayList(), replugMonitorID);
    ASSERT_FALSE(rowTexts.empty());
    EXPECT_TRUE(std::any_of(rowTexts.begin(), rowTexts.end(),
                            [](const std::string& text) { return text.rfind("직접 제어 가능 · ", 0) == 0; }));
    for (const auto& text : rowTexts) {
        EXPECT_EQ(text.find("기능 미확인"), std::string::npos) << text;
        EXPECT_EQ(text.find("확인 필요"), std::string::npos) << text;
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
    // The displays are read on another thread: the check begins once they have been, and says so.
    const std::string checking = "화면 3개를 다시 읽었습니다 · 모니터 2대의 기능 확인 중… 몇 초 걸릴 수 있습니다";
    ASSERT_TRUE(queue().runUntil([&] {
        queue().advance(0.5);
        return std::find(statuses.begin(), statuses.end(), checking) != statuses.end() &&
               state().ddcSnapshots.value().count(replugMonitorID) == 1 &&
               !store().monitorControls().isDDCBusy(replugMonitorID);
    })) << "the check after the search was never said, or never ended";
    settle();
    EXPECT_EQ(diagnostics.statusPill().text(), "사용 가능");
    const auto checked = connectedRowTexts(page().connectedDisplayList(), replugMonitorID);
    EXPECT_TRUE(std::any_of(checked.begin(), checked.end(),
                            [](const std::string& text) { return text.rfind("직접 제어 가능 · ", 0) == 0; }));
}

} // namespace
} // namespace ulvo::test
