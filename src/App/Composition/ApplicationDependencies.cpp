/*
 * Wires the platform services of this process into the collaborators a display store is made from.
 * `production` does no wiring itself: it stores the queue, the services and an optional
 * preferences store in a closure, and the wiring runs when that closure is called, just before
 * DisplayStore::make. Several objects are built once and given to more than one collaborator (the
 * display manager, the gamma controller, the DDC transport, the generated profiles, the clock), so
 * that they act on the same state. The order of the assignments matters where a later line reads
 * an earlier field or moves a parameter away.
 */
#include "App/Composition/ApplicationDependencies.h"

#include <utility>

#include "Foundation/BackgroundExecutor.h"
#include "Foundation/Clock.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Brightness/BacklightCache.h"
#include "Services/Brightness/BrightnessIOExecutor.h"
#include "Services/ColorOutput/DisplayPlatformColorSpaceReader.h"
#include "Services/ColorOutput/DisplayPlatformDynamicRangeReader.h"
#include "Services/ColorProfiles/ColorProfileRegistry.h"
#include "Services/DDC/CapabilityCache/SettingsSuiteDDCCapabilityCacheStore.h"
#include "Services/DDC/Controller/DDCController.h"
#include "Services/DDC/Transport/DDCTransportFactory.h"
#include "Services/Diagnostics/PrivateDisplayLabReporter.h"
#include "Platform/Shared/DisplayReconfigurationRelay.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/DisplayStore/SystemDisplayEventObservers.h"
#include "Services/HotKeys/PlatformGlobalHotKeyRegistrar.h"
#include "Services/LaunchAtLogin/AutostartLaunchAtLoginController.h"
#include "Services/MediaKeys/CursorLocationProviding.h"
#include "Services/MediaKeys/PlatformMediaKeyInterceptor.h"
#include "Services/Displays/DisplayManager.h"
#include "Services/Displays/DisplayOriginConfigurator.h"
#include "Services/Gamma/GammaController.h"
#include "Services/Gamma/GammaIOExecutor.h"
#include "Services/GeneratedProfiles/GeneratedAdvancedColorProfileManager.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Services/ProfileExperiment/ColorProfileExperimentExecutor.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"

namespace ulvo {

namespace {

// Relays the platform's reconfiguration notices to the DDC transport for as long as the store
// holds the token: every reconfiguration advances the hot-plug epoch, so a monitor transaction it
// overtakes is refused as "connection changed" instead of being taken for the new arrangement.
std::shared_ptr<void> forwardReconfigurationsToTransport(const std::shared_ptr<platform::DisplayPlatform>& displays,
                                                         const std::shared_ptr<DDCTransporting>& transport) {
    // Held weakly, so that the relay's callback does not by itself keep the transport alive. The
    // strong reference that matters is the one the DDC controller is given.
    std::weak_ptr<DDCTransporting> weakTransport = transport;
    return std::make_shared<platform::DisplayReconfigurationRelay>(
        displays,
        [weakTransport](DisplayID, platform::DisplayChangeFlags flags) {
            // Each reconfiguration opens with a begin notice per display it touches.
            if ((flags & platform::DisplayChange::beginConfiguration) == 0) {
                // A notice without the begin bit leaves the epoch alone. A reconfiguration that
                // touches two displays therefore advances it twice, once per begin notice, and its
                // later notices add nothing.
                return;
            }
            // The lock fails once the last owner of the transport has gone; a notice that arrives
            // after that is dropped. While it succeeds, the local pointer keeps the transport
            // alive for the call.
            if (const auto transport = weakTransport.lock()) {
                transport->advanceHotplugEpoch();
            }
        },
        platform::DisplayReconfigurationRelay::WatcherUse::shared);
}

// Hot keys, media keys, the cursor and launch at login: the store's rules over what
// PlatformServices chose for this process, whichever backend that is.
void addKeyAndLoginCollaborators(DisplayStoreDependencies& dependencies, const platform::PlatformServices& services,
                                 const std::shared_ptr<MainQueue>& mainQueue) {
    // Of the four collaborators set here the registrar alone is given the main queue, so the
    // caller must not have moved the queue away yet.
    dependencies.globalHotKeyRegistrar =
        std::make_shared<PlatformGlobalHotKeyRegistrar>(services.makeGlobalHotKeys(), mainQueue);
    dependencies.mediaKeyInterceptor = std::make_shared<PlatformMediaKeyInterceptor>(services.makeMediaKeys());
    dependencies.cursorLocationProvider = std::make_shared<PlatformCursorLocationProvider>(services.cursor);
    dependencies.launchAtLoginController = std::make_shared<AutostartLaunchAtLoginController>(services.makeAutostart());
}

} // namespace

DisplayStoreDependencies ApplicationDependencies::productionStoreDependencies(
    std::shared_ptr<MainQueue> mainQueue, const platform::PlatformServices& services,
    std::shared_ptr<PreferencesStoring> preferencesStore) {
    DisplayStoreDependencies dependencies;
    const auto clock = std::make_shared<SystemClock>();
    // The pointer is tested before the chosen branch runs, so the move cannot affect the test. A
    // store passed in is used as it is, which keeps any load it already carries; a null one is
    // replaced by a production store over the same settings suite that the two stores below use.
    dependencies.preferencesStore = preferencesStore
                                        ? std::move(preferencesStore)
                                        : std::make_shared<SettingsSuitePreferencesStore>(
                                              SettingsSuitePreferencesStore::production(services.settingsSuite));
    dependencies.ddcCapabilityCacheStore = std::make_shared<SettingsSuiteDDCCapabilityCacheStore>(
        services.settingsSuite, std::string(SettingsSuiteDDCCapabilityCacheStore::primaryStorageKey));
    dependencies.recoveryJournalStore = std::make_shared<SettingsSuiteRecoveryJournalStore>(
        SettingsSuiteRecoveryJournalStore::production(services.settingsSuite));
    // Kept in a local of its concrete type because the screen-name provider further down calls the
    // same manager.
    const auto displayManager = std::make_shared<DisplayManager>(services.displays);
    dependencies.displayManager = displayManager;
    dependencies.displayOriginConfigurator = std::make_shared<DisplayOriginConfigurator>(services.displays);
    // The cache and the controller are both given the same backlight service, so what is looked up
    // and what is written concern one backend.
    dependencies.brightnessController = std::make_shared<BacklightBrightnessController>(
        std::make_shared<BacklightCache>(services.backlight, services.displays), services.backlight);
    dependencies.brightnessIOExecutor = std::make_shared<BrightnessIOExecutor>();
    // One controller, with one operation gate, serves both the store and the executor below.
    // Giving the executor a second controller with a gate of its own would let the two kinds of
    // write pass each other.
    const auto gammaController = std::make_shared<GammaController>(services.gamma, GammaController::defaultTableSize,
                                                                   std::make_shared<GammaOperationGate>());
    dependencies.gammaController = gammaController;
    // The lab's verified writes pass the same gate as the store's colour writes.
    dependencies.gammaIOExecutor = std::make_shared<GammaIOExecutor>(gammaController);
    // This one transport goes both to the DDC controller and, at the end, to the reconfiguration
    // relay. With two separate transports the relay would advance the epoch of one that the
    // controller never uses.
    const auto transport = DDCTransportFactory::production();
    dependencies.ddcController =
        std::make_shared<DDCController>(transport, std::make_shared<DDCConnectionLaneRegistry>(), nullptr,
                                        [i2c = services.i2c]() -> std::optional<platform::AccessProblem> {
                                            // Asked whenever the controller calls the closure, not
                                            // once at construction, so the answer is the current
                                            // one. Without an I2C service there is no problem to
                                            // report from here, and the result is empty.
                                            return i2c ? i2c->accessProblem() : std::nullopt;
                                        });
    dependencies.colorProfileManager =
        std::make_shared<ColorProfileRegistry>(services.colorProfiles, services.displays);
    dependencies.displayDynamicRangeReader = std::make_shared<DisplayPlatformDynamicRangeReader>(services.displays);
    // Shared with the experiment executor below, so that profiles generated by an experiment and
    // by the store go through one manager.
    const auto generatedProfiles = std::make_shared<GeneratedAdvancedColorProfileManager>(services.colorProfileEngine);
    dependencies.generatedAdvancedColorProfileManager = generatedProfiles;
    // Reads `colorProfileManager` back from the dependencies, so it must stay below the line that
    // sets that field; above it, the executor would be built with a null manager.
    dependencies.colorProfileExperimentExecutor =
        std::make_shared<ColorProfileExperimentExecutor>(dependencies.colorProfileManager, generatedProfiles);
    dependencies.displayColorSpaceReader = std::make_shared<DisplayPlatformColorSpaceReader>(services.displays);
    dependencies.privateDisplayLabReporter =
        std::make_shared<PrivateDisplayLabReporter>(PrivateDisplayLabReporter::platformDisplayUUIDs(services.displays));
    // Must come before the queue is moved into the dependencies below, as must the four observer
    // installers that follow.
    addKeyAndLoginCollaborators(dependencies, services, mainQueue);
    // Every event the store listens for: reconfigurations and wakes, profile changes, activation,
    // and saves of the settings by other processes.
    dependencies.systemDisplayEventObserverInstaller =
        makeSystemDisplayEventObserverInstaller(services.displays, mainQueue, services.systemWake);
    dependencies.displayProfileChangeObserverInstaller =
        makeDisplayProfileChangeObserverInstaller(services.displayProfileChanges, mainQueue);
    dependencies.applicationActivationObserverInstaller =
        makeApplicationActivationObserverInstaller(services.applicationActivation, mainQueue);
    dependencies.settingsChangeObserverInstaller =
        makeSettingsChangeObserverInstaller(services.settingsChanges, mainQueue);
    // The closure owns a share of the manager, so the provider stays usable even if the
    // `displayManager` field is replaced or released by a caller.
    dependencies.screenNamesByDisplayIDProvider = [displayManager] { return displayManager->screenNamesByDisplayID(); };
    // Moved only now, after its last other use in this function: a moved-from shared pointer is
    // null, so a line that needs the queue must not be added below this one.
    dependencies.mainQueue = std::move(mainQueue);
    // The store and its flight recorder read the same clock object, so their times can be
    // compared.
    dependencies.clock = clock;
    dependencies.flightRecorderClock = clock;
    dependencies.backgroundExecutor = std::make_shared<BackgroundExecutor>("com.pelloran.ulvo.store");
    // The token has no other owner: once the store's dependencies let go of it, the relay is
    // destroyed and the epoch no longer follows reconfigurations.
    dependencies.keepAlive.push_back(forwardReconfigurationsToTransport(services.displays, transport));
    return dependencies;
}

ApplicationDependencies ApplicationDependencies::production(std::shared_ptr<MainQueue> mainQueue,
                                                            platform::PlatformServices services,
                                                            std::shared_ptr<PreferencesStoring> preferencesStore) {
    ApplicationDependencies result;
    // The closure is mutable because it gives its preferences store away. The first call passes on
    // the store it was given; after that the captured pointer is null, so another call would build
    // a new store over the settings suite. The queue and the services are kept and can be used
    // again.
    result.makeStore = [mainQueue = std::move(mainQueue), services = std::move(services),
                        preferencesStore = std::move(preferencesStore)]() mutable {
        auto dependencies = productionStoreDependencies(mainQueue, services, std::move(preferencesStore));
        // The interface's windows come first; the displays' full read follows on the first turn.
        dependencies.startupFullReadAfterFirstTurn = true;
        // The dependencies are moved, so the new store takes over their ownership, the relay's
        // token included.
        return DisplayStore::make(std::move(dependencies));
    };
    return result;
}

} // namespace ulvo
