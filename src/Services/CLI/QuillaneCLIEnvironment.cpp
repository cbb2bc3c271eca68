/*
 * Builds the stores, controllers, output writers and clock that a command-line run works with, all
 * over one set of platform services. The overload without arguments asks the platform for its
 * services first and, when it gets them, leaves the wiring to the overload that takes them. The
 * preferences, the recovery journal and the rollback store are all made from the same user
 * defaults service.
 */
#include "Services/CLI/QuillaneCLIEnvironment.h"

#include <utility>

#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Brightness/BacklightDisplayServiceCache.h"
#include "Services/CLI/CLIDisplaySnapshotProvider.h"
#include "Services/DesiredState/UserDefaultsDisplayDesiredStateRollbackStore.h"
#include "Services/Gamma/GammaController.h"
#include "Services/Gamma/GammaOperationGate.h"
#include "Services/Preferences/UserDefaultsPreferencesStore.h"
#include "Services/RecoveryJournal/UserDefaultsRecoveryJournalStore.h"

namespace ulvo {

QuillaneCLIEnvironmentResult QuillaneCLIEnvironment::production() {
    auto platform = platform::PlatformServices::production();
    // Exactly one of environment and error is set in either result: value_or supplies a text when
    // the platform gave none. The notice is passed on in both, so a caller has to look at it after
    // a success too.
    if (!platform.services) {
        return {.environment = std::nullopt,
                .error = platform.error.value_or("the display platform is not available"),
                .fallbackNotice = std::move(platform.fallbackNotice)};
    }
    return {.environment = production(*platform.services),
            .error = std::nullopt,
            .fallbackNotice = std::move(platform.fallbackNotice)};
}

// Each call makes a new cache and a new gate, so two environments built from the same services
// share neither.
QuillaneCLIEnvironment QuillaneCLIEnvironment::production(const platform::PlatformServices& services) {
    // A cache of this process alone: it starts empty and resolves a service on first use.
    auto serviceCache = std::make_shared<BacklightDisplayServiceCache>(services.backlight, services.displays);
    // Designated initializers must keep the order in which the members are declared, so a new
    // member goes in at its declared place.
    return QuillaneCLIEnvironment{
        .preferencesStore = std::make_shared<UserDefaultsPreferencesStore>(
            UserDefaultsPreferencesStore::production(services.userDefaults)),
        .displayProvider = std::make_shared<CLIDisplaySnapshotProvider>(services.displays),
        .brightnessController = std::make_shared<BacklightBrightnessController>(serviceCache, services.backlight),
        // A gate of its own, so a command-line process never waits for the interface's gate.
        .gammaController = std::make_shared<GammaController>(services.gamma, GammaController::defaultTableSize,
                                                             std::make_shared<GammaOperationGate>()),
        .recoveryJournalStore = std::make_shared<UserDefaultsRecoveryJournalStore>(
            UserDefaultsRecoveryJournalStore::production(services.userDefaults)),
        .displayDesiredStateRollbackStore = std::make_shared<UserDefaultsDisplayDesiredStateRollbackStore>(
            UserDefaultsDisplayDesiredStateRollbackStore::production(services.userDefaults)),
        .standardOutput = standardOutputWriter(),
        .standardError = standardErrorWriter(),
        .clock = std::make_shared<SystemClock>(),
    };
}

} // namespace ulvo
