#pragma once

#include <optional>
#include <string>

#include "Models/RecoveryJournal/QuillaneRecoveryJournal.h"

namespace ulvo {

// What loading the journal gives. Loading never fails: unreadable data yields an empty journal.
struct QuillaneRecoveryJournalLoadResult {
    QuillaneRecoveryJournal journal;
    // True when stored data existed but none of it could be read.
    bool wasReset = false;
    // The Korean text to show when `wasReset` is set.
    std::optional<std::string> message;

    bool operator==(const QuillaneRecoveryJournalLoadResult&) const = default;
};

} // namespace ulvo
