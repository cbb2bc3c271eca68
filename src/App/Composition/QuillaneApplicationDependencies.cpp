/*
 * Builds a display store's dependencies over the user defaults, displays, backlight, gamma and
 * colour profile services it is given. `production` returns a closure; calling it runs
 * productionStoreDependencies and passes the result straight to DisplayStore::make, so no
 * collaborator exists before that call. The DDC transport is shared between the controller, which
 * uses it, and a display reconfiguration callback, which advances its hot-plug epoch. That
 * callback stays registered through a token in the dependencies' `keepAlive` list.
 */
#include "App/Composition/QuillaneApplicationDependencies.h"

#include <utility>

#include "Foundation/BackgroundExecutor.h"
#include "Foundation/Clock.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Brightness/BacklightDisplayServiceCache.h"
#include "Services/Brightness/BrightnessIOExecutor.h"
#include "Services/ColorOutput/DisplayPlatformColorSpaceReader.h"
#include "Services/ColorOutput/DisplayPlatformDynamicRangeReader.h"
#include "Services/ColorProfiles/ColorSyncColorProfileManager.h"
#include "Services/DDC/CapabilityCache/UserDefaultsDDCCapabilityCacheStore.h"
#include "Services/DDC/Controller/DDCController.h"
#include "Services/DDC/Transport/QuillaneDDCTransportFactory.h"
#include "Services/Diagnostics/QuillanePrivateDisplayLabReporter.h"
#include "Services/DisplayStore/DisplayStore.h"
#include "Services/Displays/DisplayManager.h"
#include "Services/Gamma/GammaController.h"
#include "Services/GeneratedProfiles/QuillaneGeneratedAdvancedColorProfileManager.h"
#include "Services/Preferences/UserDefaultsPreferencesStore.h"
#include "Services/RecoveryJournal/UserDefaultsRecoveryJournalStore.h"

namespace ulvo {

namespace {

// Keeps a reconfiguration callback registered for as long as the store holds the token.
std::shared_ptr<void> forwardReconfigurationsToTransport(const std::shared_ptr<platform::DisplayPlatform>& displays,
                                                         const std::shared_ptr<DDCTransporting>& transport) {
    // The callback is kept by the display platform, which may outlive the store; a strong
    // reference in it would keep the transport alive just as long.
    std::weak_ptr<DDCTransporting> weakTransport = transport;
    const auto registration =
        displays->registerReconfigurationCallback([weakTransport](DisplayID, platform::DisplayChangeFlags flags) {
            // Every reconfiguration begins with a begin notice for each display it touches: one
            // advance per touched display is enough, and an advance is cheap.
            if ((flags & platform::DisplayChange::beginConfiguration) == 0) {
                return;
            }
            // Null once the transport's last owner has gone; a notice that comes between that
            // moment and the removal of the callback does nothing.
            if (const auto transport = weakTransport.lock()) {
                transport->advanceHotplugEpoch();
            }
        });
    // After a failed registration there is no callback to remove, so the token is null. The store
    // is still built, but reconfigurations then do not advance the epoch through this path.
    if (registration.error != 0) {
        return nullptr;
    }
    // Weak again, so that the token does not keep the display platform alive merely to unregister
    // from it.
    std::weak_ptr<platform::DisplayPlatform> weakDisplays = displays;
    const auto token = registration.token;
    // The shared pointer holds a null pointer but still owns a deleter, and the deleter runs when
    // the last copy is released: that is what removes the callback. Since get() is null here as
    // well as after a failed registration, testing the pointer does not tell the two cases apart.
    return std::shared_ptr<void>(nullptr, [weakDisplays, token](void*) {
        // If the platform has already been destroyed there is nothing left to unregister from, and
        // the token is dropped without a call.
        if (const auto displays = weakDisplays.lock()) {
            displays->removeReconfigurationCallback(token);
        }
    });
}

// Hot keys, media keys, the cursor and launch at login.
void addKeyAndLoginCollaborators(DisplayStoreDependencies&, const platform::PlatformServices&) {}

} // namespace

DisplayStoreDependencies QuillaneApplicationDependencies::productionStoreDependencies(
    std::shared_ptr<MainQueue> mainQueue, const platform::PlatformServices& services) {
    DisplayStoreDependencies dependencies;
    const auto clock = std::make_shared<SystemClock>();
    dependencies.preferencesStore =
        std::make_shared<UserDefaultsPreferencesStore>(UserDefaultsPreferencesStore::production(services.userDefaults));
    dependencies.ddcCapabilityCacheStore = std::make_shared<UserDefaultsDDCCapabilityCacheStore>(
        services.userDefaults, std::string(UserDefaultsDDCCapabilityCacheStore::primaryStorageKey));
    dependencies.recoveryJournalStore = std::make_shared<UserDefaultsRecoveryJournalStore>(
        UserDefaultsRecoveryJournalStore::production(services.userDefaults));
    // A local of the concrete type, because the screen-name provider below calls the same manager
    // that the store is given.
    const auto displayManager = std::make_shared<DisplayManager>(services.displays);
    dependencies.displayManager = displayManager;
    dependencies.brightnessController = std::make_shared<BacklightBrightnessController>(
        std::make_shared<BacklightDisplayServiceCache>(services.backlight, services.displays), services.backlight);
    dependencies.brightnessIOExecutor = std::make_shared<BrightnessIOExecutor>();
    dependencies.gammaController = std::make_shared<GammaController>(services.gamma, GammaController::defaultTableSize,
                                                                     std::make_shared<GammaOperationGate>());
    // The controller and the reconfiguration callback must share this one object; an epoch
    // advanced on another transport would have no effect on the controller's transactions.
    const auto transport = QuillaneDDCTransportFactory::production();
    dependencies.ddcController = std::make_shared<DDCController>(transport);
    dependencies.colorProfileManager =
        std::make_shared<ColorSyncColorProfileManager>(services.colorProfiles, services.displays);
    dependencies.displayDynamicRangeReader = std::make_shared<DisplayPlatformDynamicRangeReader>(services.displays);
    dependencies.generatedAdvancedColorProfileManager =
        std::make_shared<QuillaneGeneratedAdvancedColorProfileManager>();
    dependencies.displayColorSpaceReader = std::make_shared<DisplayPlatformColorSpaceReader>(services.displays);
    dependencies.privateDisplayLabReporter = std::make_shared<QuillanePrivateDisplayLabReporter>(
        QuillanePrivateDisplayLabReporter::platformDisplayUUIDs(services.displays));
    addKeyAndLoginCollaborators(dependencies, services);
    // Owns a share of the manager, so the names can still be asked for however long the provider
    // is kept.
    dependencies.screenNamesByDisplayIDProvider = [displayManager] { return displayManager->screenNamesByDisplayID(); };
    dependencies.mainQueue = std::move(mainQueue);
    // One clock for the store and its flight recorder, so that their times agree.
    dependencies.clock = clock;
    dependencies.flightRecorderClock = clock;
    dependencies.backgroundExecutor = std::make_shared<BackgroundExecutor>("com.pelloran.ulvo.store");
    // Without an owner the token would be released at the end of this statement, and the callback
    // would be unregistered as soon as it was made.
    dependencies.keepAlive.push_back(forwardReconfigurationsToTransport(services.displays, transport));
    return dependencies;
}

QuillaneApplicationDependencies QuillaneApplicationDependencies::production(std::shared_ptr<MainQueue> mainQueue,
                                                                            platform::PlatformServices services) {
    QuillaneApplicationDependencies result;
    // The captures are copied, not moved, into each store's dependencies, so the closure may be
    // called again and would build a separate set of collaborators over the same queue and
    // services.
    result.makeStore = [mainQueue = std::move(mainQueue), services = std::move(services)] {
        return DisplayStore::make(productionStoreDependencies(mainQueue, services));
    };
    return result;
}

} // namespace ulvo
