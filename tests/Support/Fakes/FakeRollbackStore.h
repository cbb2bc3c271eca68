#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"
#include "Services/DesiredState/DisplayDesiredStateRollbackStoring.h"
#include "Support/Fakes/EventLog.h"

namespace ulvo::test {

// The last rollback record, the intent of an apply or rollback in progress and the apply lock in
// memory. Writes "rollback.load", "rollback.save", "rollback.clear", "pending.save", "pending.clear",
// "lock.acquire" and "lock.release" into the event log when given one.
class FakeRollbackStore final : public DisplayDesiredStateRollbackStoring {
public:
    explicit FakeRollbackStore(EventLog log = nullptr) : log_(std::move(log)) {}

    std::optional<DisplayDesiredStateRollbackRecord> stored;
    std::optional<DisplayDesiredStateIntent> pending;
    // What a refused save says.
    std::string saveRefusal = "The settings suite cannot be written.";
    // Saves and clears change nothing (a defaults suite that cannot be written).
    bool refuseWrites = false;
    // Saves after this many succeed are refused (nullopt: no limit).
    std::optional<int> savesBeforeRefusing;
    bool refuseLock = false;
    // What a refused acquireApplyLock says.
    std::string lockRefusal = "The lock file is held by another process.";
    bool lockHeld = false;
    // Changes every record on its way into the store (a store that does not keep what it is
    // given).
    std::function<void(DisplayDesiredStateRollbackRecord&)> mangle;
    int saveCount = 0;
    int lockCount = 0;
    // What unreadableRecordNotice() says (a stored record that could not be read).
    std::optional<std::string> unreadableNotice;

    std::optional<DisplayDesiredStateRollbackRecord> loadLastRollback() override {
        logEvent(log_, "rollback.load");
        return stored;
    }
    std::optional<std::string> saveLastRollback(const DisplayDesiredStateRollbackRecord& record) override {
        logEvent(log_, "rollback.save");
        return saveInto(stored, record);
    }
    std::optional<DisplayDesiredStateIntent> loadIntent() override { return pending; }
    std::optional<std::string> saveIntent(const DisplayDesiredStateIntent& intent) override {
        logEvent(log_, "pending.save");
        if (refuseWrites || (savesBeforeRefusing && saveCount >= *savesBeforeRefusing)) {
            return saveRefusal;
        }
        ++saveCount;
        pending = intent;
        if (mangle) {
            mangle(pending->change);
        }
        return std::nullopt;
    }
    std::optional<std::string> clearIntent() override {
        logEvent(log_, "pending.clear");
        if (refuseWrites) {
            return saveRefusal;
        }
        pending.reset();
        return std::nullopt;
    }
    void clearLastRollback() override {
        logEvent(log_, "rollback.clear");
        if (!refuseWrites) {
            stored.reset();
        }
    }
    std::optional<std::string> unreadableRecordNotice() override { return unreadableNotice; }
    std::optional<DisplayDesiredStateApplyLock> acquireApplyLock(std::string* error) override {
        logEvent(log_, "lock.acquire");
        if (refuseLock) {
            if (error != nullptr) {
                *error = lockRefusal;
            }
            return std::nullopt;
        }
        ++lockCount;
        lockHeld = true;
        return DisplayDesiredStateApplyLock([this] {
            lockHeld = false;
            logEvent(log_, "lock.release");
        });
    }

private:
    std::optional<std::string> saveInto(std::optional<DisplayDesiredStateRollbackRecord>& slot,
                                        const DisplayDesiredStateRollbackRecord& record) {
        if (refuseWrites || (savesBeforeRefusing && saveCount >= *savesBeforeRefusing)) {
            return saveRefusal;
        }
        ++saveCount;
        slot = record;
        if (mangle) {
            mangle(*slot);
        }
        return std::nullopt;
    }

    EventLog log_;
};

} // namespace ulvo::test
