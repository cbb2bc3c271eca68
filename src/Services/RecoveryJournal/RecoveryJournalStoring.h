#pragma once

#include <optional>
#include <string>

#include "Models/RecoveryJournal/RecoveryJournal.h"
#include "Services/RecoveryJournal/RecoveryJournalLoadResult.h"

namespace ulvo {

// Where the recovery journal is kept between runs. The interface process and command-line
// processes both append to it; synchronous, on the caller's thread.
class RecoveryJournalStoring {
public:
    virtual ~RecoveryJournalStoring() = default;

    // The journal to use; never fails (an unreadable journal becomes an empty one, with a
    // message).
    virtual RecoveryJournalLoadResult loadResult() = 0;

    // Stores `journal`'s new entries on top of whatever another process stored meanwhile
    // (RecoveryJournal::addingNewEntriesTo), so that an entry recorded elsewhere is never
    // lost and one pushed out elsewhere does not come back.
    // Gives the journal now stored, which the caller may take as its new copy, or nothing when
    // nothing could be stored; the stored journal then keeps its previous value.
    virtual std::optional<RecoveryJournal> save(const RecoveryJournal& journal) = 0;

    // save(), saying in `problem` (unless null) why nothing was stored, naming the file where the
    // store knows it; `problem` is left as it was when the journal was stored.
    virtual std::optional<RecoveryJournal> saveReportingProblem(const RecoveryJournal& journal, std::string* problem) {
        (void)problem;
        return save(journal);
    }
};

} // namespace ulvo
