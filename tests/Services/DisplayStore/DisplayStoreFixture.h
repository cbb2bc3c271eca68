#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Foundation/ManualMainQueue.h"
#include "Services/Brightness/BrightnessIOExecutor.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreTestAccess.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/Fakes/FakeColorProfileManager.h"
#include "Support/Fakes/FakeDDCCapabilityCacheStore.h"
#include "Support/Fakes/FakeDDCController.h"
#include "Support/Fakes/FakeDDCWriteQueue.h"
#include "Support/Fakes/FakeDisplayColorReaders.h"
#include "Support/Fakes/FakeDisplayManager.h"
#include "Support/Fakes/FakeDisplayRefreshCollector.h"
#include "Support/Fakes/FakeExecutor.h"
#include "Support/Fakes/FakeGammaController.h"
#include "Support/Fakes/FakePreferencesStore.h"
#include "Support/Fakes/FakeRecoveryJournalStore.h"
#include "Support/Fakes/FakeLaunchAtLoginController.h"
#include "Support/Fakes/FakeGlobalHotKeyRegistrar.h"
// ---- Media keys ----
#include "Support/Fakes/FakeCursorLocationProvider.h"
#include "Support/Fakes/FakeMediaKeyInterceptor.h"
// ---- Colour profiles ----
#include "Support/Fakes/FakeGeneratedAdvancedColorProfileManager.h"
// ---- Display lab ----
#include "Services/Diagnostics/PrivateDisplayLabReporter.h"
#include "Services/Gamma/GammaIOExecutor.h"

// The store's fixture includes no owner's header: a test of an owner includes that owner's header,
// or its test access (MonitorControlsTestAccess.h and the like), itself. A change to one owner's
// header then recompiles only the test batches that use that owner.

namespace ulvo::test {

// Builds a display store from fakes on virtual time. Seed `displayManager->displays` (and the
// other fakes) before makeStore(); drive time with `queue->advance(seconds)` and
// `queue->runUntilIdle()`. Each facet's tests add what they need in their own section.
class DisplayStoreFixture : public ::testing::Test {
protected:
    // A probe a test left waiting holds the store's controller through the store's completion;
    // the fake lets go of it so that the fixture's fakes go with the test.
    ~DisplayStoreFixture() override { ddcController->releaseUnansweredProbes(); }

    // A non-owning handle to a member, for dependencies that take shared pointers.
    template <typename T>
    static std::shared_ptr<T> unowned(T& object) {
        return std::shared_ptr<T>(std::shared_ptr<T>(), &object);
    }

    ManualClock clock;
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>(clock);
    std::shared_ptr<FakeExecutor> backgroundExecutor = std::make_shared<FakeExecutor>();
    std::shared_ptr<FakePreferencesStore> preferencesStore = std::make_shared<FakePreferencesStore>();
    std::shared_ptr<FakeDDCCapabilityCacheStore> capabilityCacheStore = std::make_shared<FakeDDCCapabilityCacheStore>();
    std::shared_ptr<FakeRecoveryJournalStore> journalStore = std::make_shared<FakeRecoveryJournalStore>();
    std::shared_ptr<FakeDisplayManager> displayManager = std::make_shared<FakeDisplayManager>();
    std::shared_ptr<FakeBrightnessController> brightnessController = std::make_shared<FakeBrightnessController>();
    // Writes run on the caller's thread, so a test needs only the main queue.
    std::shared_ptr<BrightnessIOExecutor> brightnessIOExecutor = std::make_shared<BrightnessIOExecutor>(true);
    std::shared_ptr<FakeGammaController> gammaController = std::make_shared<FakeGammaController>();
    std::shared_ptr<FakeDDCController> ddcController = std::make_shared<FakeDDCController>(clock);
    std::shared_ptr<FakeDDCWriteQueue> ddcWriteQueue = std::make_shared<FakeDDCWriteQueue>();
    std::shared_ptr<FakeColorProfileManager> colorProfileManager = std::make_shared<FakeColorProfileManager>();
    std::shared_ptr<FakeDisplayColorSpaceReader> colorSpaceReader = std::make_shared<FakeDisplayColorSpaceReader>();
    std::shared_ptr<FakeDisplayDynamicRangeReader> dynamicRangeReader =
        std::make_shared<FakeDisplayDynamicRangeReader>();
    std::shared_ptr<FakeDisplayRefreshCollector> refreshCollector = std::make_shared<FakeDisplayRefreshCollector>();
    std::shared_ptr<FakeLaunchAtLoginController> launchAtLoginController =
        std::make_shared<FakeLaunchAtLoginController>();
    // Hot keys: what the store registered, and presses delivered through its activation handler.
    std::shared_ptr<FakeGlobalHotKeyRegistrar> globalHotKeyRegistrar = std::make_shared<FakeGlobalHotKeyRegistrar>();

    // ---- Media keys ----
    // Keys pressed by the test through the interceptor reach the store as the key thread's would.
    std::shared_ptr<FakeMediaKeyInterceptor> mediaKeyInterceptor = std::make_shared<FakeMediaKeyInterceptor>();
    std::shared_ptr<FakeCursorLocationProvider> cursorLocationProvider = std::make_shared<FakeCursorLocationProvider>();

    // ---- Colour profiles ----
    std::shared_ptr<FakeGeneratedAdvancedColorProfileManager> generatedProfileManager =
        std::make_shared<FakeGeneratedAdvancedColorProfileManager>();
    // ---- Display lab ----
    // The lab's verified transfer-table writes wait on this lane until the test runs them
    // (`labLane->runAll()`), so a test decides what happens before the write.
    std::shared_ptr<FakeExecutor> labLane = std::make_shared<FakeExecutor>(FakeExecutor::Mode::holds);
    // Lab reports from the display snapshots alone: no platform UUIDs, no framework probes.
    std::shared_ptr<PrivateDisplayLabReporter> labReporter = std::make_shared<PrivateDisplayLabReporter>(
        nullptr, [] { return std::vector<PrivateDisplayLabReporter::FrameworkProbe>{}; });

    // The dependencies makeStore() uses; a test may change them first.
    DisplayStoreDependencies dependencies() {
        DisplayStoreDependencies result;
        result.preferencesStore = preferencesStore;
        result.ddcCapabilityCacheStore = capabilityCacheStore;
        result.displayManager = displayManager;
        result.brightnessController = brightnessController;
        result.brightnessIOExecutor = brightnessIOExecutor;
        result.gammaController = gammaController;
        result.ddcController = ddcController;
        result.ddcWriteQueue = ddcWriteQueue;
        result.colorProfileManager = colorProfileManager;
        result.displayDynamicRangeReader = dynamicRangeReader;
        result.displayColorSpaceReader = colorSpaceReader;
        result.displayRefreshCollector = refreshCollector;
        result.recoveryJournalStore = journalStore;
        result.launchAtLoginController = launchAtLoginController;
        result.screenNamesByDisplayIDProvider = [] { return std::map<DisplayID, std::string>{}; };
        result.mainQueue = queue;
        result.clock = unowned<Clock>(clock);
        result.flightRecorderClock = unowned<Clock>(clock);
        result.backgroundExecutor = backgroundExecutor;
        // ---- Refresh ----
        result.systemDisplayEventObserverInstaller = [this](std::function<void(DisplaySystemEvent)> handler) {
            systemDisplayEventHandler = std::move(handler);
            return std::vector<DisplayStoreObserverToken>{std::make_shared<int>(0)};
        };
        result.displayProfileChangeObserverInstaller = [this](std::function<void()> handler) {
            profileChangeHandler = std::move(handler);
            return std::vector<DisplayStoreObserverToken>{std::make_shared<int>(0)};
        };
        // Every observer installed hears each activation, in the order they were installed.
        result.applicationActivationObserverInstaller = [this](std::function<void()> handler) {
            applicationActivationObservers.push_back(std::move(handler));
            applicationActivationHandler = [this] {
                const auto observers = applicationActivationObservers;
                for (const auto& observer : observers) observer();
            };
            return DisplayStoreObserverToken(std::make_shared<int>(0));
        };
        // ---- Hot keys ----
        result.globalHotKeyRegistrar = globalHotKeyRegistrar;
        // ---- Media keys ----
        result.mediaKeyInterceptor = mediaKeyInterceptor;
        result.cursorLocationProvider = cursorLocationProvider;
        // ---- Colour profiles ----
        result.generatedAdvancedColorProfileManager = generatedProfileManager;
        // ---- Display lab ----
        result.gammaIOExecutor = std::make_shared<GammaIOExecutor>(gammaController, labLane);
        result.privateDisplayLabReporter = labReporter;
        return result;
    }

    std::shared_ptr<DisplayStore> makeStore() { return DisplayStore::make(dependencies()); }

    // ---- Brightness ----
    // The published state of a store, for setting what the refresh and probe facets fill in
    // production (the displays, DDC snapshots and busy sets), so that a test of another facet
    // needs only the store.
    static DisplayStoreState& editableState(DisplayStore& store) {
        return const_cast<DisplayStoreState&>(store.state());
    }

    // Answers every full refresh phase still waiting as the platform would: the displays of
    // `displayManager`, each with the brightness the controller reads now (the lightweight phase
    // before it reads none), then runs the main queue.
    void finishFullRefreshes() {
        DisplayFullRefreshResult result;
        result.displays = displayManager->displays;
        for (auto& display : result.displays) {
            if (const auto level = brightnessController->brightness(display.id)) display.hardwareBrightness = level;
        }
        for (const auto& pending : refreshCollector->pending) {
            if (!pending.isResolved()) (void)pending.resolve(result);
        }
        queue->runUntilIdle();
    }

    // ---- Refresh ----
    // The handlers the store installed: the system display events (what the platform's
    // reconfiguration notices and wake would call), the screen-profile notices and the
    // application activation.
    std::function<void(DisplaySystemEvent)> systemDisplayEventHandler;
    std::function<void()> profileChangeHandler;
    std::function<void()> applicationActivationHandler;
    std::vector<std::function<void()>> applicationActivationObservers;

    // ---- Scenes and groups ----
    // A Korean store on `displays` with software colour on or off, after its start-up refresh;
    // `sceneWritesAtStart` counts the transfer-table writes the start-up made, so that a test
    // reads only its own.
    std::shared_ptr<DisplayStore> startSceneStore(std::vector<DisplaySnapshot> displays,
                                                  bool softwareColorCorrectionEnabled = true) {
        displayManager->displays = std::move(displays);
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.softwareColorCorrectionEnabled = softwareColorCorrectionEnabled;
        auto store = makeStore();
        queue->runUntilIdle();
        finishFullRefreshes();
        sceneWritesAtStart = gammaController->writes().size();
        return store;
    }
    std::size_t sceneWritesAtStart = 0;
    // The transfer-table writes since startSceneStore().
    std::vector<std::pair<DisplayID, ColorAdjustment>> sceneWrites() const {
        const auto all = gammaController->writes();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(sceneWritesAtStart, all.size())), all.end()};
    }
    // Saves `adjustment` as the display's own value, as an earlier commit would have.
    static void seedSavedAdjustment(DisplayStore& store, const DisplaySnapshot& display,
                                    const ColorAdjustment& adjustment) {
        auto saved = store.state().colorAdjustments.value();
        saved[store.color().colorAdjustmentStorageKey(display)] = adjustment;
        editableState(store).colorAdjustments = saved;
    }
};

// A store started on displays of the test's choice (startSceneStore), with the readers the
// colour-changing operations' tests share.
class SceneStoreTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;

    void start(std::vector<DisplaySnapshot> displays, bool correction = true) {
        store = startSceneStore(std::move(displays), correction);
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    const std::vector<RecoveryJournalEntry>& journal() const { return store->state().recoveryJournal.value().entries; }
    // The display's value as the store holds it, and as the preferences store keeps it.
    std::optional<ColorAdjustment> saved(const DisplaySnapshot& display) const {
        const auto& all = store->state().colorAdjustments.value();
        const auto found = all.find(store->color().colorAdjustmentStorageKey(display));
        return found == all.end() ? std::nullopt : std::optional<ColorAdjustment>(found->second);
    }
    std::optional<ColorAdjustment> stored(const DisplaySnapshot& display) const {
        const auto& all = preferencesStore->stored.displayAdjustments;
        const auto found = all.find(store->color().colorAdjustmentStorageKey(display));
        return found == all.end() ? std::nullopt : std::optional<ColorAdjustment>(found->second);
    }
    static std::vector<DisplayID> journalDisplayIDs(const RecoveryJournalEntry& entry) {
        std::vector<DisplayID> ids;
        for (const auto& target : entry.targets) ids.push_back(target.displayID);
        return ids;
    }
};

} // namespace ulvo::test
