#pragma once

#include <optional>
#include <string>

#include "Models/RecoveryJournal/RecoveryJournal.h"

namespace ulvo {

// What loading the journal gives. Loading never fails: unreadable data yields an empty journal.
struct RecoveryJournalLoadResult {
    RecoveryJournal journal;
    // True when stored data existed but none of it could be read.
    bool wasReset = false;
    // The Korean text to show when `wasReset` is set.
    std::optional<std::string> message;

    bool operator==(const RecoveryJournalLoadResult&) const = default;
};

} // namespace ulvo
