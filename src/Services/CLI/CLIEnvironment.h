#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/PlatformServices.h"
#include "Services/Brightness/BrightnessControlling.h"
#include "Services/CLI/CLIDisplaySnapshotProviding.h"
#include "Services/CLI/CLIHandOff.h"
#include "Services/CLI/CLIOutputWriter.h"
#include "Services/DesiredState/DisplayDesiredStateRollbackStoring.h"
#include "Foundation/Clock.h"
#include "Services/Gamma/GammaControlling.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Services/RecoveryJournal/RecoveryJournalStoring.h"

namespace ulvo {

struct CLIEnvironmentResult;

// Everything a command-line run reads or changes. The command line has no display store: its
// commands reach the saved state, the displays and the gamma tables only through these
// members, so tests hand in fakes and the production set shares its saved state with the
// interface process through the settings suite.
//
// The command line never writes to a monitor over DDC/CI and never changes built-in
// brightness, modes or inputs: the brightness controller is here only to read brightness, and
// the one thing it changes on a display is the gamma transfer tables.
struct CLIEnvironment {
    // The preferences record ("com.pelloran.ulvo.preferences.v1" in the standard suite). Read
    // with loadResult(); changed only through mutateLatest().
    std::shared_ptr<PreferencesStoring> preferencesStore;
    // The active displays, read afresh on every call.
    std::shared_ptr<CLIDisplaySnapshotProviding> displayProvider;
    // Used only to read built-in brightness.
    std::shared_ptr<BrightnessControlling> brightnessController;
    // Table size 256 and a gate of this process alone (generation 0 at start).
    std::shared_ptr<GammaControlling> gammaController;
    // The recovery journal ("com.pelloran.ulvo.recoveryJournal.v1").
    std::shared_ptr<RecoveryJournalStoring> recoveryJournalStore;
    // The rollback record of the last desired-state apply
    // ("com.pelloran.ulvo.displayDesiredState.rollback.v1").
    std::shared_ptr<DisplayDesiredStateRollbackStoring> displayDesiredStateRollbackStore;
    // Each call writes one whole text, unchanged.
    CLIOutputWriter standardOutput;
    CLIOutputWriter standardError;
    // The time of journal entries and rollback records.
    std::shared_ptr<Clock> clock;
    // Why monitors cannot be reached on this computer when access is why (no permission on the
    // buses, no i2c-dev, a missing device file, a kernel driver on the address); nothing otherwise.
    // May open device files, briefly; asked only by the diagnostics report. Unset: not asked.
    std::function<std::optional<platform::AccessProblem>()> monitorAccessProblem;
    // Set in a command-line process whose display system gives colour tables back as soon as the
    // process that loaded them ends (PlatformServices::colorTablesEndWithProcess): the commands
    // that change software colour hand their run to the running interface through it (see
    // CLIHandOff) instead of loading tables that would not outlive this process. Unset,
    // the process does that work itself (X11, and the interface running a handed-over command).
    std::function<CLIHandOff::Result(const std::vector<std::string>& arguments)> handOffToInterface;
    // Set only in a set built without its services (no display reachable, the settings folder
    // unusable): why no command can do its work. Each command still checks its arguments first,
    // so a mistyped command is told what is wrong with it rather than this.
    std::optional<std::string> unavailableReason{};
    // What every run in this environment must tell beside its answer (the platform's fallback
    // notice: simulated displays used where no desktop is reachable), as CLI::notice tells it:
    // on standard error before the first text, or in the run's JSON document.
    std::vector<std::string> notices{};

    // The set the real process uses, over the platform stand-ins that ULVO_PLATFORM chooses
    // (PlatformServices::production). Builds objects only: nothing is read from or written to
    // the displays or the defaults while building. Fails only when the platform cannot be
    // chosen, with the reason. Where the platform's colour tables end with their process, the
    // set hands software-colour work to the interface of this user and settings folder.
    static CLIEnvironmentResult production();

    // The same set over given platform stand-ins, with the process's standard output and error
    // and the system clock.
    static CLIEnvironment production(const platform::PlatformServices& services);

    // The set for a command that reads or changes only saved state (the preferences, the
    // journal, the rollback record; see CLI::needsDisplayPlatform): the stores over the
    // settings suite production() would use, the process's standard output and error and the
    // system clock. No display platform is chosen or reached (PlatformServices::
    // productionSettingsSuite), so the display, brightness and gamma members and
    // monitorAccessProblem are unset, and there is never a fallback notice. Fails with
    // production()'s words where the defaults cannot be used or ULVO_PLATFORM names no platform.
    static CLIEnvironmentResult productionForSavedState();
};

struct CLIEnvironmentResult {
    std::optional<CLIEnvironment> environment;
    // Why no environment could be built; set exactly when `environment` is not.
    std::optional<std::string> error;
    // The platform's fallback notice (PlatformServicesResult::fallbackNotice), for the run to
    // tell (CLIEnvironment::notices).
    std::optional<std::string> fallbackNotice;
};

} // namespace ulvo
