// The store as the application builds it (the production composition) over a simulated world of
// its own: displays read through the platform, monitors answering over DDC/CI (in this process),
// and a display moved by another program reaching the store through the platform's notices.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "App/Composition/ApplicationDependencies.h"
#include "Foundation/ManualMainQueue.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/MonitorControlEvidence.h"
#include "Models/GammaTransferTableEvidence.h"
#include "Models/Language.h"
#include "Models/Support/DisplaySupportSummary.h"
#include "Platform/Linux/LogindSystemWakePlatform.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayLab.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Support/PrivateSystemBus.h"
#include "Support/TempDir.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Services/DisplayStore/StoredSettings.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {
namespace {

// Sets environment variables for the life of the object and puts the old values back.
class ScopedStoreEnvironment {
public:
    explicit ScopedStoreEnvironment(std::vector<std::pair<std::string, std::string>> values) {
        for (const auto& [name, value] : values) {
            const char* previous = std::getenv(name.c_str());
            saved_.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedStoreEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    ScopedStoreEnvironment(const ScopedStoreEnvironment&) = delete;
    ScopedStoreEnvironment& operator=(const ScopedStoreEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DisplayStoreOnSimulatedWorldTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    ScopedStoreEnvironment environment{{{"ULVO_PLATFORM", "simulated"},
                                        {"ULVO_SIMULATION", (folder / "world.json").string()},
                                        {"ULVO_DEFAULTS_DIR", (folder / "defaults").string()},
                                        {"ULVO_DDC_IN_PROCESS", "1"}}};
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>();

    std::shared_ptr<DisplayStore> makeStore(const std::function<void(platform::PlatformServices&)>& replace = nullptr) {
        auto platform = platform::PlatformServices::production();
        EXPECT_TRUE(platform.services) << platform.error.value_or("");
        if (replace) replace(*platform.services);
        return ApplicationDependencies::production(queue, std::move(*platform.services)).makeStore();
    }

    static void changeWorld(const std::vector<std::string>& command) {
        const auto changed = platform::sim::runSimulatedWorldCommand(command);
        ASSERT_EQ(changed.exitStatus, 0) << changed.standardError;
    }

    // The top of display `index`'s blue table as the simulated world holds it (1 when neutral).
    double topOfBlueTable(std::size_t index) const {
        const auto world = platform::sim::SimulatedWorldFile(folder / "world.json").read();
        // No tables loaded at all is the identity.
        const auto& gamma = world.at("displays").at(index).value("gamma", nlohmann::json());
        if (!gamma.is_object() || !gamma.contains("tables") || !gamma.at("tables").is_object()) return 1.0;
        const auto& blue = gamma.at("tables").value("blue", nlohmann::json::array());
        return blue.empty() ? 1.0 : blue.back().get<double>();
    }

    // A store whose wake schedule puts the night work mode on every display.
    std::shared_ptr<DisplayStore> storeWithAWakeSchedule(
        const std::function<void(platform::PlatformServices&)>& replace = nullptr) {
        auto store = makeStore(replace);
        EXPECT_TRUE(queue->runUntil([&] { return display(*store, 2) && !display(*store, 2)->modes.empty(); }));
        store->profileScheduler().saveProfileSchedule("After sleep", "night", ProfileSchedule::Wake{});
        EXPECT_EQ(store->state().profileSchedules.value().size(), 1u);
        queue->runUntilIdle();
        EXPECT_GT(topOfBlueTable(1), 0.95) << "neutral until the system wakes";
        return store;
    }

    static const DisplaySnapshot* display(const DisplayStore& store, DisplayID id) {
        for (const auto& candidate : store.state().displays.value()) {
            if (candidate.id == id) return &candidate;
        }
        return nullptr;
    }
};

TEST_F(DisplayStoreOnSimulatedWorldTest, StartsWithTheWorldsDisplaysAndWritesAMonitorsBrightness) {
    const auto store = makeStore();
    // The full phase fills in the modes.
    ASSERT_TRUE(queue->runUntil([&] {
        const auto& displays = store->state().displays.value();
        return displays.size() == 3 && !displays[1].modes.empty();
    }));
    ASSERT_TRUE(store->state().selectedDisplayID.value().has_value());

    store->monitorControls().probeDDC(2);
    ASSERT_TRUE(queue->runUntil([&] { return store->state().ddcSnapshots.value().count(2) == 1; }));
    const auto& brightness = store->state().ddcSnapshots.value().at(2).values.at(DDCVCPCode::brightness);
    EXPECT_EQ(brightness.current, 50);
    EXPECT_EQ(brightness.maximum, 100);

    ASSERT_TRUE(store->monitorControls().setDDCControl(DDCVCPCode::brightness, 0.7, 2));
    const DDCWriteKey key{2, DDCVCPCode::brightness};
    ASSERT_TRUE(queue->runUntil([&] {
        const auto& statuses = store->state().ddcWriteStatuses.value();
        return statuses.count(key) == 1 && statuses.at(key).phase != DDCWriteStatusPhase::pending;
    }));
    EXPECT_EQ(store->state().ddcWriteStatuses.value().at(key).phase, DDCWriteStatusPhase::succeeded);
    // The monitor itself holds the value now.
    const auto world = platform::sim::SimulatedWorldFile(folder / "world.json").read();
    for (const auto& monitor : world.at("monitors")) {
        if (monitor.at("displayUUID") == world.at("displays").at(1).at("uuid")) {
            EXPECT_EQ(monitor.at("vcp").at("16").at("current").get<int>(), 70);
        }
    }
}

TEST_F(DisplayStoreOnSimulatedWorldTest, ADisplayMovedByAnotherProgramIsSeenAfterTheSystemEventRefresh) {
    const auto store = makeStore();
    ASSERT_TRUE(queue->runUntil([&] { return display(*store, 2) && !display(*store, 2)->modes.empty(); }));

    const auto moved = platform::sim::runSimulatedWorldCommand({"move", "2", "-2560", "0"});
    ASSERT_EQ(moved.exitStatus, 0) << moved.standardError;
    // The platform's watcher posts the event; the refresh follows 0.65 s later.
    ASSERT_TRUE(queue->runUntil([&] { return queue->pendingTaskCount() > 0; }));
    ASSERT_TRUE(queue->runUntil([&] {
        queue->advance(0.7);
        const auto* second = display(*store, 2);
        return second && second->bounds.x == -2560;
    }));
}

TEST_F(DisplayStoreOnSimulatedWorldTest, AColourCommitReachesTheDisplaysTablesAndSurvivesARestart) {
    {
        const auto store = makeStore();
        ASSERT_TRUE(queue->runUntil([&] { return display(*store, 2) && !display(*store, 2)->modes.empty(); }));

        store->softwareColor().updateColorAdjustment(
            2, [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.5; });
        EXPECT_EQ(store->state().statusMessage.value(), localizedString(store->language(), "색상 조정 적용됨"));
        ASSERT_TRUE(store->state().recentChangeRecoveryPrompt.value().has_value());

        // The simulated display holds the tables: full input comes out at half brightness.
        const auto world = platform::sim::SimulatedWorldFile(folder / "world.json").read();
        const auto& red = world.at("displays").at(1).at("gamma").at("tables").at("red");
        ASSERT_FALSE(red.empty());
        EXPECT_NEAR(red.back().get<double>(), 0.5, 0.01);

        // The lab reads the same tables back from the platform on its own lane.
        store->displayLab().runPrivateDisplayLabTransferTableExperiment(2);
        ASSERT_TRUE(queue->runUntil([&] { return store->displayLab().colorPathLabObservation(2).has_value(); }));
        EXPECT_EQ(store->displayLab().colorPathLabObservation(2)->readBackStatus,
                  GammaTransferTableEvidence::ReadBackStatus::matched);
    }

    // A new run reads the saved value and the journal entry from the defaults.
    const auto restarted = makeStore();
    ASSERT_TRUE(queue->runUntil([&] { return display(*restarted, 2) != nullptr; }));
    EXPECT_DOUBLE_EQ(restarted->softwareColor().colorAdjustment(2).softwareBrightness, 0.5);
    const auto& entries = restarted->state().recoveryJournal.value().entries;
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().actionTitle, "색상 조정");
    ASSERT_EQ(entries.front().targets.size(), 1u);
    EXPECT_EQ(entries.front().targets.front().displayID, 2u);
}

// What every surface says of monitor 2's controls, each read from where that surface reads it:
// the controls that write (this run's snapshot), the capability card (badge and evidence), the
// Support page's monitor row, its one-line summary and its connected-display line.
struct MonitorControlsOnEverySurface {
    bool controlsShown = false;
    DDCCapabilityBadgeKind badge = DDCCapabilityBadgeKind::unchecked;
    bool cardAnswersBrightness = false;
    std::optional<SupportStatus> supportRow;
    std::string supportLine;

    static MonitorControlsOnEverySurface of(DisplayStore& store) {
        MonitorControlsOnEverySurface seen;
        const auto& snapshots = store.state().ddcSnapshots.value();
        seen.controlsShown = snapshots.contains(2) && snapshots.at(2).values.contains(DDCVCPCode::brightness);
        seen.badge = store.monitorControls()
                         .resolveDDCCapabilityBadge(2, store.monitorControls().isDDCProbeActivityBusy(2))
                         .kind;
        seen.cardAnswersBrightness =
            MonitorControlEvidence::answersBrightness(std::nullopt, store.monitorControls().monitorControlEvidence(2));
        if (const auto summary = store.diagnosticReports().supportSummary(2)) {
            for (const auto& row : summary->capabilities) {
                if (row.id == "monitor-direct-control") seen.supportRow = row.status;
            }
            seen.supportLine = summary->capabilityLine;
        }
        return seen;
    }

    // Hidden controls with every surface asking for the check, or shown controls that every
    // surface confirms.
    void expectOneStatus(bool checkedThisRun, const char* when) const {
        SCOPED_TRACE(when);
        EXPECT_EQ(controlsShown, checkedThisRun);
        EXPECT_EQ(cardAnswersBrightness, checkedThisRun);
        if (checkedThisRun) {
            EXPECT_EQ(badge, DDCCapabilityBadgeKind::confirmed) << rawValue(badge);
            EXPECT_EQ(supportRow, SupportStatus::available);
            EXPECT_EQ(supportLine.rfind("직접 제어 가능 · ", 0), 0u) << supportLine;
        } else {
            EXPECT_TRUE(badge == DDCCapabilityBadgeKind::unchecked || badge == DDCCapabilityBadgeKind::recheckNeeded)
                << rawValue(badge);
            EXPECT_EQ(supportRow, SupportStatus::needsCheck);
            EXPECT_EQ(supportLine, "확인 필요 · 화면 색과 프리셋은 계속 쓸 수 있습니다");
        }
    }
};

TEST_F(DisplayStoreOnSimulatedWorldTest, AMonitorsControlsReadTheSameEverywhereThroughARestartAndAReplug) {
    {
        const auto store = makeStore();
        store->storedSettings().setLanguage(Language::korean);
        ASSERT_TRUE(queue->runUntil([&] { return display(*store, 2) && !display(*store, 2)->modes.empty(); }));

        // Never checked: nothing is known, and nothing claims the monitor does not answer.
        MonitorControlsOnEverySurface::of(*store).expectOneStatus(false, "first start");
        EXPECT_EQ(store->monitorControls().resolveDDCCapabilityBadge(2, false).kind, DDCCapabilityBadgeKind::unchecked);
        EXPECT_FALSE(MonitorControlEvidence::showsNoAnswerGuidance(false, std::nullopt, std::nullopt));

        // The check runs, and says so.
        store->monitorControls().probeDDC(2);
        EXPECT_TRUE(store->monitorControls().isDDCProbeActivityBusy(2));
        EXPECT_EQ(MonitorControlsOnEverySurface::of(*store).badge, DDCCapabilityBadgeKind::checking);
        ASSERT_TRUE(queue->runUntil([&] { return !store->monitorControls().isDDCProbeActivityBusy(2); }));
        MonitorControlsOnEverySurface::of(*store).expectOneStatus(true, "after the check");

        // Another resolution of the same monitor: it stays confirmed, and its controls stay.
        const auto* before = display(*store, 2);
        const auto width = before->bounds.width;
        std::optional<DisplayModeSnapshot> other;
        for (const auto& mode : before->modes) {
            if (static_cast<double>(mode.width) != width) other = mode;
        }
        ASSERT_TRUE(other);
        store->setMode(*other, 2);
        ASSERT_TRUE(queue->runUntil([&] {
            queue->advance(0.5);
            return display(*store, 2) && display(*store, 2)->bounds.width != width;
        }));
        // The monitor is read again by itself.
        ASSERT_TRUE(queue->runUntil([&] {
            queue->advance(0.5);
            return store->state().ddcSnapshots.value().contains(2) && !store->monitorControls().isDDCBusy(2);
        }));
        MonitorControlsOnEverySurface::of(*store).expectOneStatus(true, "after another resolution");

        // Another display moved by another program: the display event forgets what this run
        // read, and the saved check of the same monitor has it read again.
        changeWorld({"move", "3", "-1920", "0"});
        ASSERT_TRUE(queue->runUntil([&] {
            queue->advance(0.7);
            return display(*store, 3) && display(*store, 3)->bounds.x == -1920;
        }));
        // The monitor is read again by itself.
        ASSERT_TRUE(queue->runUntil([&] {
            queue->advance(0.5);
            return store->state().ddcSnapshots.value().contains(2) && !store->monitorControls().isDDCBusy(2);
        }));
        MonitorControlsOnEverySurface::of(*store).expectOneStatus(true, "after another display moved");

        // Unplugged and plugged in again: the same monitor on the same connection is read again.
        changeWorld({"disconnect", "2"});
        ASSERT_TRUE(queue->runUntil([&] {
            queue->advance(0.7);
            return !display(*store, 2);
        }));
        changeWorld({"connect", "2"});
        ASSERT_TRUE(queue->runUntil([&] {
            queue->advance(0.7);
            return display(*store, 2) && !display(*store, 2)->modes.empty();
        }));
        // The monitor is read again by itself.
        ASSERT_TRUE(queue->runUntil([&] {
            queue->advance(0.5);
            return store->state().ddcSnapshots.value().contains(2) && !store->monitorControls().isDDCBusy(2);
        }));
        MonitorControlsOnEverySurface::of(*store).expectOneStatus(true, "after a replug");
    }

    // A new run: the saved check speaks for the monitor at once, and the monitor is read again
    // so that its controls can write.
    const auto restarted = makeStore();
    restarted->storedSettings().setLanguage(Language::korean);
    ASSERT_TRUE(queue->runUntil([&] { return display(*restarted, 2) && !display(*restarted, 2)->modes.empty(); }));
    EXPECT_NE(restarted->monitorControls().resolveDDCCapabilityBadge(2, false).kind, DDCCapabilityBadgeKind::unchecked);
    ASSERT_TRUE(queue->runUntil([&] {
        queue->advance(1);
        return restarted->state().ddcSnapshots.value().contains(2) &&
               !restarted->monitorControls().isDDCProbeActivityBusy(2);
    }));
    MonitorControlsOnEverySurface::of(*restarted).expectOneStatus(true, "read again after the restart");

    // A real fault: the monitor stops answering, and the next check says so; the badge never
    // stays "confirmed" above controls this run could not read.
    changeWorld({"fault", "2", "noReply", "true"});
    restarted->monitorControls().probeDDC(2);
    ASSERT_TRUE(queue->runUntil([&] {
        queue->advance(1);
        return !restarted->monitorControls().isDDCProbeActivityBusy(2);
    }));
    const auto kind = restarted->monitorControls().resolveDDCCapabilityBadge(2, false).kind;
    EXPECT_TRUE(kind == DDCCapabilityBadgeKind::unstable || kind == DDCCapabilityBadgeKind::recheckNeeded)
        << rawValue(kind);
    EXPECT_FALSE(MonitorControlEvidence::answersBrightness(std::nullopt,
                                                           restarted->monitorControls().monitorControlEvidence(2)));
    EXPECT_TRUE(MonitorControlEvidence::showsNoAnswerGuidance(false, std::nullopt,
                                                              restarted->monitorControls().monitorControlEvidence(2)));
}

TEST_F(DisplayStoreOnSimulatedWorldTest, SearchingAgainReadsTheDisplaysAndChecksEachFreeMonitorSayingSo) {
    const auto store = makeStore();
    store->storedSettings().setLanguage(Language::korean);
    ASSERT_TRUE(queue->runUntil([&] { return display(*store, 2) && !display(*store, 2)->modes.empty(); }));
    MonitorControlsOnEverySurface::of(*store).expectOneStatus(false, "before the search");

    std::vector<std::string> statuses;
    const auto watching =
        store->state().statusMessage.subscribe([&statuses](const std::string& text) { statuses.push_back(text); });
    store->rescanDisplaysAndMonitors();
    ASSERT_TRUE(queue->runUntil([&] {
        queue->advance(0.5);
        return store->state().ddcSnapshots.value().contains(2) && store->state().ddcSnapshots.value().contains(3) &&
               !store->monitorControls().isDDCProbeActivityBusy(2) &&
               !store->monitorControls().isDDCProbeActivityBusy(3);
    }));
    // It read the display list, then said what it read and which monitors it is checking; the
    // built-in panel has no monitor controls to check.
    const auto said = [&statuses](const std::string& text) {
        return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
    };
    EXPECT_TRUE(said(localizedString(store->language(), "화면 정보 새로 읽는 중…")));
    EXPECT_TRUE(said("화면 3개를 다시 읽었습니다 · 모니터 2대의 기능 확인 중… 몇 초 걸릴 수 있습니다"))
        << ::testing::PrintToString(statuses);
    EXPECT_FALSE(store->state().ddcSnapshots.value().contains(1));
    MonitorControlsOnEverySurface::of(*store).expectOneStatus(true, "after the search");
    EXPECT_EQ(store->monitorControls().resolveDDCCapabilityBadge(3, false).kind, DDCCapabilityBadgeKind::confirmed);
}

TEST_F(DisplayStoreOnSimulatedWorldTest, TheProductionCompositionInstallsEveryObserverOfTheStore) {
    auto platform = platform::PlatformServices::production();
    ASSERT_TRUE(platform.services) << platform.error.value_or("");
    const auto dependencies = ApplicationDependencies::productionStoreDependencies(queue, *platform.services);
    struct InstallerCase {
        const char* name;
        std::function<std::size_t()> installedObservers;
        std::size_t expected;
    };
    const InstallerCase installers[] = {
        {"display reconfiguration and wake",
         [&]() -> std::size_t {
             if (!dependencies.systemDisplayEventObserverInstaller) return 0;
             return dependencies.systemDisplayEventObserverInstaller([](DisplaySystemEvent) {}).size();
         },
         2},
        {"colour-profile change",
         [&]() -> std::size_t {
             if (!dependencies.displayProfileChangeObserverInstaller) return 0;
             return dependencies.displayProfileChangeObserverInstaller([] {}).size();
         },
         1},
        {"application activation",
         [&]() -> std::size_t {
             if (!dependencies.applicationActivationObserverInstaller) return 0;
             return dependencies.applicationActivationObserverInstaller([] {}) ? 1 : 0;
         },
         1},
    };
    for (const auto& installer : installers) {
        EXPECT_EQ(installer.installedObservers(), installer.expected) << installer.name;
    }
}

TEST_F(DisplayStoreOnSimulatedWorldTest, AWakeScheduleRunsWhenTheSystemWakes) {
    const auto store = storeWithAWakeSchedule();
    changeWorld({"wake"});
    ASSERT_TRUE(queue->runUntil([&] { return topOfBlueTable(1) < 0.7; })) << topOfBlueTable(1);
    EXPECT_LT(topOfBlueTable(2), 0.7) << "every display takes the night work mode";
}

TEST_F(DisplayStoreOnSimulatedWorldTest, AWakeScheduleRunsWhenTheLoginManagerSaysTheSystemResumed) {
    ulvo::test::PrivateSystemBus bus(folder.path());
    ASSERT_FALSE(bus.failure()) << *bus.failure();
    const auto loginManager = bus.startLoginManager();
    ASSERT_FALSE(loginManager->failure()) << *loginManager->failure();
    const auto wakes = std::make_shared<platform::LogindSystemWakePlatform>(bus.address());
    ASSERT_EQ(wakes->wakeAvailability(), platform::PlatformEventAvailability{});

    const auto store =
        storeWithAWakeSchedule([&](platform::PlatformServices& services) { services.systemWake = wakes; });
    ASSERT_TRUE(loginManager->emitResume());
    ASSERT_TRUE(queue->runUntil([&] { return topOfBlueTable(1) < 0.7; })) << topOfBlueTable(1);
}

TEST_F(DisplayStoreOnSimulatedWorldTest, ComingBackToTheApplicationRetriesARefusedMediaKeyInterception) {
    changeWorld({"accessibility", "on"});
    changeWorld({"event-tap", "off"});
    const auto store = makeStore();
    ASSERT_TRUE(store->state().mediaKeyBrightnessEnabled.value()) << "on by default";
    ASSERT_TRUE(queue->runUntil(
        [&] { return store->state().mediaKeyInterceptionStatus.value() == MediaKeyInterceptionStatus::unavailable; }));

    // The other program lets go; nothing tries again until the user comes back to the application.
    changeWorld({"event-tap", "on"});
    queue->runUntilIdle();
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), MediaKeyInterceptionStatus::unavailable);
    changeWorld({"activate"});
    ASSERT_TRUE(queue->runUntil(
        [&] { return store->state().mediaKeyInterceptionStatus.value() == MediaKeyInterceptionStatus::ready; }));
}

} // namespace
} // namespace ulvo::test
