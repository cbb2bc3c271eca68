/*
 * Builds the environments that command-line runs work in, at two levels. A shared helper fills in
 * the stores over the settings suite, the standard streams and the clock. The full environment
 * starts from that and adds display, brightness and colour services, while the saved-state one
 * stops there. The entry points return an error in place of an environment when the platform or
 * the settings cannot be set up.
 */
#include "Services/CLI/CLIEnvironment.h"

#include <utility>

#include "Platform/Shared/InstanceAddress.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Brightness/BacklightCache.h"
#include "Services/CLI/CLIDisplaySnapshotProvider.h"
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"
#include "Services/Gamma/GammaController.h"
#include "Services/Gamma/GammaOperationGate.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"

namespace ulvo {

CLIEnvironmentResult CLIEnvironment::production() {
    auto platform = platform::PlatformServices::production();
    if (!platform.services) {
        // The fallback notice travels with the failure as well as with the success below, so the
        // caller can tell it either way.
        return {.environment = std::nullopt,
                .error = platform.error.value_or("the display platform is not available"),
                .fallbackNotice = std::move(platform.fallbackNotice)};
    }
    auto environment = production(*platform.services);
    // The hand-off is installed only where colour tables vanish with the process that loaded them.
    // A short-lived command's change would be undone at its exit, so a longer-running process has
    // to make it. Elsewhere the function stays empty and commands do the work themselves.
    if (platform.services->colorTablesEndWithProcess) {
        environment.handOffToInterface = [](const std::vector<std::string>& arguments) {
            // The address is looked up at each hand-off, not when the environment is built, so
            // commands that never hand off do not need one.
            const auto address = InstanceAddress::forThisProcess();
            if (!address) {
                CLIHandOff::Result result;
                // A missing address is reported like an absent interface, so a read-only command
                // can still fall back to running here.
                result.outcome = CLIHandOff::Result::Outcome::noInterface;
                result.problem = "no settings folder to find it by";
                return result;
            }
            return CLIHandOff::handOff(address->socketPath, arguments, CLIHandOff::defaultAnswerTimeout);
        };
    }
    return {.environment = std::move(environment),
            .error = std::nullopt,
            .fallbackNotice = std::move(platform.fallbackNotice)};
}

namespace {

// The members over the saved state alone, with the process's standard streams and the system clock.
CLIEnvironment savedStateEnvironment(const std::shared_ptr<platform::SettingsSuite>& settingsSuite) {
    // The three service pointers are null, so this environment suits only commands that work on
    // saved state, until the caller fills them in.
    return CLIEnvironment{
        .preferencesStore =
            std::make_shared<SettingsSuitePreferencesStore>(SettingsSuitePreferencesStore::production(settingsSuite)),
        .displayProvider = nullptr,
        .brightnessController = nullptr,
        .gammaController = nullptr,
        .recoveryJournalStore = std::make_shared<SettingsSuiteRecoveryJournalStore>(
            SettingsSuiteRecoveryJournalStore::production(settingsSuite)),
        .displayDesiredStateRollbackStore = std::make_shared<SettingsSuiteDisplayDesiredStateRollbackStore>(
            SettingsSuiteDisplayDesiredStateRollbackStore::production(settingsSuite)),
        .standardOutput = standardOutputWriter(),
        .standardError = standardErrorWriter(),
        .clock = std::make_shared<SystemClock>(),
        .monitorAccessProblem = {},
        .handOffToInterface = {},
    };
}

} // namespace

CLIEnvironment CLIEnvironment::production(const platform::PlatformServices& services) {
    auto environment = savedStateEnvironment(services.settingsSuite);
    // A cache of this process alone: it starts empty and resolves a service on first use.
    auto backlightCache = std::make_shared<BacklightCache>(services.backlight, services.displays);
    // The display list comes from the same platform object the backlight cache was given, so both
    // work on one source of displays.
    environment.displayProvider = std::make_shared<CLIDisplaySnapshotProvider>(services.displays);
    environment.brightnessController =
        std::make_shared<BacklightBrightnessController>(backlightCache, services.backlight);
    // A gate of its own, so a command-line process never waits for the interface's gate.
    environment.gammaController = std::make_shared<GammaController>(services.gamma, GammaController::defaultTableSize,
                                                                    std::make_shared<GammaOperationGate>());
    // The check is deferred until a command asks, so building the environment does not query the
    // monitor buses. Without an I2C service it reports no problem.
    environment.monitorAccessProblem = [i2c = services.i2c]() -> std::optional<platform::AccessProblem> {
        return i2c ? i2c->accessProblem() : std::nullopt;
    };
    // The process itself loads the tables; production() says where they would not last.
    return environment;
}

CLIEnvironmentResult CLIEnvironment::productionForSavedState() {
    auto defaults = platform::PlatformServices::productionSettingsSuite();
    if (!defaults.defaults) {
        return {.environment = std::nullopt, .error = std::move(defaults.error), .fallbackNotice = std::nullopt};
    }
    // No display service is set up on this path, so saved presets, scenes and settings can be
    // shown even where the display platform would fail to start.
    return {
        .environment = savedStateEnvironment(defaults.defaults), .error = std::nullopt, .fallbackNotice = std::nullopt};
}

} // namespace ulvo
