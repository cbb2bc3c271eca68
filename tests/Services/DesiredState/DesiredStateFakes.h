#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Preferences/Preferences.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"
#include "Foundation/ManualClock.h"
#include "Services/Gamma/GammaController.h"
#include "Support/Fakes/EventLog.h"
#include "Support/Fakes/FakeGammaPlatform.h"
#include "Support/Fakes/FakePreferencesStore.h"
#include "Support/Fakes/FakeRecoveryJournalStore.h"
#include "Support/Fakes/FakeRollbackStore.h"

// The applier over the shared in-memory fakes, each keeping a log of what was done to it in one
// shared list, so that tests can check the order of events (nothing written before the rollback
// capture, the lock held around every write).
namespace ulvo::test::desired_state {

// A gamma platform that logs every table load as "gamma.write <display>" and notes a load made
// while the rollback store's apply lock was not held.
inline std::shared_ptr<FakeGammaPlatform> loggingGamma(EventLog log, std::shared_ptr<FakeRollbackStore> lockOwner,
                                                       std::shared_ptr<bool> wroteWithoutLock) {
    auto gamma = std::make_shared<FakeGammaPlatform>();
    gamma->onSet = [log = std::move(log), lockOwner = std::move(lockOwner),
                    wroteWithoutLock = std::move(wroteWithoutLock)](DisplayID display) {
        log->push_back("gamma.write " + std::to_string(display));
        if (!lockOwner->lockHeld) {
            *wroteWithoutLock = true;
        }
    };
    return gamma;
}

struct ApplierCollaborators {
    EventLog log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<FakePreferencesStore> preferences = std::make_shared<FakePreferencesStore>(log);
    std::shared_ptr<FakeRollbackStore> rollbackStore = std::make_shared<FakeRollbackStore>(log);
    std::shared_ptr<FakeRecoveryJournalStore> journal = std::make_shared<FakeRecoveryJournalStore>();
    // Whether a table was ever loaded while the apply lock was not held.
    std::shared_ptr<bool> everWroteWithoutLock = std::make_shared<bool>(false);
    std::shared_ptr<FakeGammaPlatform> gamma = loggingGamma(log, rollbackStore, everWroteWithoutLock);
    std::shared_ptr<GammaController> controller = std::make_shared<GammaController>(gamma);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    DisplayDesiredStateApplier applier{preferences, rollbackStore, journal, controller, clock};
};

} // namespace ulvo::test::desired_state
