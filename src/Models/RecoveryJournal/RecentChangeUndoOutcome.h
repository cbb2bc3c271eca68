#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Models/RecoveryJournal/RecoveryJournalStatus.h"

namespace ulvo {

// What undoing the recent-change prompt reports and journals, from what happened to each of the
// prompt's displays that is still present.
struct RecentChangeUndoOutcome {
    // The Korean status text; also the journal entry's summary.
    std::string statusMessage;
    RecoveryJournalStatus journalStatus = RecoveryJournalStatus::blocked;
    std::string journalDetail;
    // Every display that had an undo value was restored.
    bool succeeded = false;
    // Some saved colour changed, so the preferences must be saved.
    bool changedSavedColor = false;
    // The prompt stays offered: nothing was restored because every restore write failed, and
    // the undo values are still there for another try.
    bool keepsPrompt = false;

    // `restoredLabels` and `failedLabels` in prompt order; `skippedCount` counts present
    // displays that had no undo value.
    static RecentChangeUndoOutcome make(const std::vector<std::string>& restoredLabels,
                                        const std::vector<std::string>& failedLabels, std::size_t skippedCount);

    bool operator==(const RecentChangeUndoOutcome&) const = default;
};

} // namespace ulvo
