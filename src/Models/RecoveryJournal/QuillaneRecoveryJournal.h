#pragma once

#include <cstddef>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/RecoveryJournal/QuillaneRecoveryJournalEntry.h"

namespace ulvo {

// The short history of what was done to the displays, newest entry first.
struct QuillaneRecoveryJournal {
    // How many entries the journal keeps; older ones are dropped.
    static constexpr std::size_t maximumEntryCount = 20;

    std::vector<QuillaneRecoveryJournalEntry> entries;

    // The journal with `entry` first and the oldest entries dropped beyond the maximum.
    QuillaneRecoveryJournal appending(QuillaneRecoveryJournalEntry entry) const;

    // This journal combined with `other`, which another process may have stored since this one
    // was read, so that no process loses what another recorded:
    // - one entry per id; where both hold an id, this journal's entry is kept (and a repeated id
    //   within one journal keeps its first entry);
    // - the two lists are interleaved newest first by `createdAt`, each list keeping its own
    //   order, and on equal times this journal's entry comes first;
    // - at most the maximum number of entries, the oldest dropped.
    QuillaneRecoveryJournal merging(const QuillaneRecoveryJournal& other) const;

    bool operator==(const QuillaneRecoveryJournal&) const = default;
};

// One object with the single key "entries", an array of entries. Strict: a single entry that
// cannot be decoded fails the whole journal.
void to_json(nlohmann::json& json, const QuillaneRecoveryJournal& journal);
void from_json(const nlohmann::json& json, QuillaneRecoveryJournal& journal);

} // namespace ulvo
