#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"
#include "Services/DesiredState/DisplayDesiredStateRollbackStoring.h"
#include "Support/Fakes/EventLog.h"

namespace ulvo::test {

// The last rollback record and the apply lock in memory. Writes "rollback.load", "rollback.save",
// "rollback.clear", "lock.acquire" and "lock.release" into the event log when given one.
class FakeRollbackStore final : public DisplayDesiredStateRollbackStoring {
public:
    explicit FakeRollbackStore(EventLog log = nullptr) : log_(std::move(log)) {}

    std::optional<DisplayDesiredStateRollbackRecord> stored;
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
    void saveLastRollback(const DisplayDesiredStateRollbackRecord& record) override {
        logEvent(log_, "rollback.save");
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
    EventLog log_;
};

} // namespace ulvo::test
