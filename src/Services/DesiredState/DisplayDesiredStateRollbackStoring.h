#pragma once

#include <optional>
#include <string>

#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"
#include "Services/DesiredState/DisplayDesiredStateApplyLock.h"

namespace ulvo {

// Where the rollback record of the last desired-state apply is kept between command-line runs.
// None of the operations reports an error: callers find out whether a save took by reading the
// record back and comparing it.
class DisplayDesiredStateRollbackStoring {
public:
    virtual ~DisplayDesiredStateRollbackStoring() = default;

    // The stored record; nothing when none is stored or what is stored cannot be read.
    virtual std::optional<DisplayDesiredStateRollbackRecord> loadLastRollback() = 0;
    // Replaces the stored record; a record that cannot be encoded leaves the stored one alone.
    virtual void saveLastRollback(const DisplayDesiredStateRollbackRecord& record) = 0;
    // Removes the stored record.
    virtual void clearLastRollback() = 0;

    // What the user must hear when something is stored but is no readable record: that it stays
    // and where its copy is kept once anything replaces it. Nothing otherwise.
    virtual std::optional<std::string> unreadableRecordNotice() { return std::nullopt; }

    // The lock an apply or a rollback holds from reading the record to its last write, shared by
    // every process of the user; nothing (with the reason in `error`) when it cannot be had.
    virtual std::optional<DisplayDesiredStateApplyLock> acquireApplyLock(std::string* error = nullptr) = 0;
};

} // namespace ulvo
