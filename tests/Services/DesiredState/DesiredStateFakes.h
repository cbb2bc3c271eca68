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
#include "Models/Preferences/QuillanePreferences.h"
#include "Services/DesiredState/DisplayDesiredStateRollbackStoring.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
#include "Services/DesiredState/UserDefaultsDisplayDesiredStateRollbackStore.h"
#include "Foundation/ManualClock.h"
#include "Services/Gamma/GammaController.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Services/RecoveryJournal/QuillaneRecoveryJournalStoring.h"

// In-memory stand-ins for the collaborators of the desired-state applier, each keeping a log of
// what was done to it in one shared list, so that tests can check the order of events (nothing
// written before the rollback capture, the lock held around every write).
namespace ulvo::test::desired_state {

using EventLog = std::shared_ptr<std::vector<std::string>>;

class FakePreferencesStore final : public PreferencesStoring {
public:
    explicit FakePreferencesStore(EventLog log) : log_(std::move(log)) {}

    QuillanePreferences stored = QuillanePreferences::defaults();
    // mutateLatest saves nothing and returns nothing.
    bool refuseMutations = false;
    // Runs on the stored record just before mutateLatest reloads it: another process saving.
    std::function<void(QuillanePreferences&)> beforeNextMutation;
    int loadCount = 0;
    int mutationCount = 0;

    PreferencesLoadResult loadResult() override {
        ++loadCount;
        log_->push_back("preferences.load");
        return {stored, false, std::nullopt, false};
    }

    std::optional<QuillanePreferences> mutateLatest(const PreferencesMutation& mutation) override {
        log_->push_back("preferences.mutate");
        if (beforeNextMutation) {
            std::exchange(beforeNextMutation, nullptr)(stored);
        }
        if (refuseMutations) {
            return std::nullopt;
        }
        ++mutationCount;
        auto latest = stored;
        mutation(latest);
        stored = latest;
        return stored;
    }

private:
    EventLog log_;
};

class FakeRollbackStore final : public DisplayDesiredStateRollbackStoring {
public:
    explicit FakeRollbackStore(EventLog log) : log_(std::move(log)) {}

    std::optional<DisplayDesiredStateRollbackRecord> stored;
    // Saves and clears change nothing (a defaults suite that cannot be written).
    bool refuseWrites = false;
    // Saves after this many succeed are refused (nullopt: no limit).
    std::optional<int> savesBeforeRefusing;
    bool refuseLock = false;
    bool lockHeld = false;
    // Changes every record on its way into the store (a store that does not keep what it is
    // given).
    std::function<void(DisplayDesiredStateRollbackRecord&)> mangle;
    int saveCount = 0;
    int lockCount = 0;

    std::optional<DisplayDesiredStateRollbackRecord> loadLastRollback() override {
        log_->push_back("rollback.load");
        return stored;
    }
    void saveLastRollback(const DisplayDesiredStateRollbackRecord& record) override {
        log_->push_back("rollback.save");
        if (refuseWrites || (savesBeforeRefusing && saveCount >= *savesBeforeRefusing)) {
            return;
        }
        ++saveCount;
        stored = record;
        if (mangle) {
            mangle(*stored);
        }
    }
    void clearLastRollback() override {
        log_->push_back("rollback.clear");
        if (!refuseWrites) {
            stored.reset();
        }
    }
    std::optional<DisplayDesiredStateApplyLock> acquireApplyLock(std::string* error) override {
        log_->push_back("lock.acquire");
        if (refuseLock) {
            if (error != nullptr) {
                *error = "refused";
            }
            return std::nullopt;
        }
        ++lockCount;
        lockHeld = true;
        return DisplayDesiredStateApplyLock([this] {
            lockHeld = false;
            log_->push_back("lock.release");
        });
    }

private:
    EventLog log_;
};

class FakeJournalStore final : public QuillaneRecoveryJournalStoring {
public:
    QuillaneRecoveryJournal stored;

    QuillaneRecoveryJournalLoadResult loadResult() override { return {stored, false, std::nullopt}; }
    std::optional<QuillaneRecoveryJournal> save(const QuillaneRecoveryJournal& journal) override {
        stored = journal.merging(stored);
        return stored;
    }
};

// The real gamma controller over an in-memory platform that records every table load and fails
// the displays listed in `failingDisplays` with their code.
class RecordingGammaPlatform final : public platform::GammaPlatform {
public:
    explicit RecordingGammaPlatform(EventLog log, std::shared_ptr<FakeRollbackStore> lockOwner = nullptr)
        : log_(std::move(log)), lockOwner_(std::move(lockOwner)) {}

    std::map<DisplayID, std::int32_t> failingDisplays;
    // The tables last loaded per display.
    std::map<DisplayID, platform::GammaTransferTables> loaded;
    // Whether the apply lock was held at every write (when a lock owner was given).
    bool everWroteWithoutLock = false;

    std::uint32_t gammaTableCapacity(DisplayID) override { return 256; }
    std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                   std::span<const float> blue) override {
        log_->push_back("gamma.write " + std::to_string(display));
        if (lockOwner_ && !lockOwner_->lockHeld) {
            everWroteWithoutLock = true;
        }
        if (const auto failure = failingDisplays.find(display); failure != failingDisplays.end()) {
            return failure->second;
        }
        loaded[display] = {{red.begin(), red.end()}, {green.begin(), green.end()}, {blue.begin(), blue.end()}};
        return 0;
    }
    platform::GammaReadResult getTransferTables(DisplayID, std::uint32_t) override { return {}; }
    void restoreColorSyncSettings() override {}

private:
    EventLog log_;
    std::shared_ptr<FakeRollbackStore> lockOwner_;
};

// The applier over the fakes above, every one of them writing into one event log.
struct ApplierCollaborators {
    EventLog log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<FakePreferencesStore> preferences =
        std::make_shared<FakePreferencesStore>(log);
    std::shared_ptr<FakeRollbackStore> rollbackStore =
        std::make_shared<FakeRollbackStore>(log);
    std::shared_ptr<FakeJournalStore> journal =
        std::make_shared<FakeJournalStore>();
    std::shared_ptr<RecordingGammaPlatform> gamma =
        std::make_shared<RecordingGammaPlatform>(log, rollbackStore);
    std::shared_ptr<GammaController> controller = std::make_shared<GammaController>(gamma);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    DisplayDesiredStateApplier applier{preferences, rollbackStore, journal, controller, clock};
};

} // namespace ulvo::test::desired_state
