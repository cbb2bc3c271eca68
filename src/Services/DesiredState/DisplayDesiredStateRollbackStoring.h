#pragma once

#include <optional>
#include <string>

#include "Models/DesiredState/DisplayDesiredStateIntent.h"
#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"
#include "Services/DesiredState/DisplayDesiredStateApplyLock.h"

namespace ulvo {

// Where the rollback record of the last completed desired-state apply is kept between
// command-line runs, and beside it the intent of an apply or a rollback that is writing colour
// tables and has not completed: an apply killed midway leaves the last completed apply's record as
// it was, and the intent tells the next command which displays to repair.
// Callers find out whether a save took by reading the record back and comparing it; a save that
// failed says why where it can.
class DisplayDesiredStateRollbackStoring {
public:
    virtual ~DisplayDesiredStateRollbackStoring() = default;

    // The stored record; nothing when none is stored or what is stored cannot be read.
    virtual std::optional<DisplayDesiredStateRollbackRecord> loadLastRollback() = 0;
    // Replaces the stored record; a record that cannot be encoded leaves the stored one alone.
    // Gives the reason when nothing was stored (the file that could not be written and why).
    virtual std::optional<std::string> saveLastRollback(const DisplayDesiredStateRollbackRecord& record) = 0;
    // Removes the stored record.
    virtual void clearLastRollback() = 0;

    // The same for the intent of the apply or rollback in progress. A clear that did not take
    // says why.
    virtual std::optional<DisplayDesiredStateIntent> loadIntent() = 0;
    virtual std::optional<std::string> saveIntent(const DisplayDesiredStateIntent& intent) = 0;
    virtual std::optional<std::string> clearIntent() = 0;

    // What the user must hear when something is stored but is no readable record: that it stays
    // and where its copy is kept once anything replaces it. Nothing otherwise.
    virtual std::optional<std::string> unreadableRecordNotice() { return std::nullopt; }

    // The lock an apply or a rollback holds from reading the record to its last write, shared by
    // every process of the user; nothing (with the reason in `error`) when it cannot be had.
    virtual std::optional<DisplayDesiredStateApplyLock> acquireApplyLock(std::string* error = nullptr) = 0;
};

} // namespace ulvo
