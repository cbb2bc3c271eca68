#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/RecoveryJournal/RecoveryJournalEntry.h"

namespace ulvo {

// The short history of what was done to the displays, newest entry first.
struct RecoveryJournal {
    // How many entries the journal keeps; older ones are dropped.
    static constexpr std::size_t maximumEntryCount = 20;

    std::vector<RecoveryJournalEntry> entries;

    // The journal with `entry` first and the oldest entries dropped beyond the maximum.
    RecoveryJournal appending(RecoveryJournalEntry entry) const;

    // This journal combined with `other`, which another process may have stored since this one
    // was read, so that no process loses what another recorded:
    // - one entry per id; where both hold an id, this journal's entry is kept (and a repeated id
    //   within one journal keeps its first entry);
    // - the two lists are interleaved newest first by `createdAt`, each list keeping its own
    //   order, and on equal times this journal's entry comes first;
    // - at most the maximum number of entries, the oldest dropped.
    RecoveryJournal merging(const RecoveryJournal& other) const;

    // `stored` (the journal as it is stored now, which other processes may have added to and cut
    // since this journal was read) with this journal's own new entries on top, in this journal's
    // order; at most the maximum number of entries, the last dropped. The order is the order the
    // entries were added in, never their dates, so a clock set back or forward reorders nothing.
    // This journal's new entries are those `stored` lacks that `wasStored` says were never stored;
    // without `wasStored`, those before the first entry that `stored` also holds. An entry of this
    // journal that `stored` has dropped since stays dropped; an entry both hold keeps this
    // journal's copy.
    RecoveryJournal addingNewEntriesTo(const RecoveryJournal& stored,
                                       const std::function<bool(const UUID&)>& wasStored = nullptr) const;

    bool operator==(const RecoveryJournal&) const = default;
};

// One object with the single key "entries", an array of entries. Strict: a single entry that
// cannot be decoded fails the whole journal.
void to_json(nlohmann::json& json, const RecoveryJournal& journal);
// The stored form: every entry's and target's members in the order of their fields, for the
// journal's store, whose writer keeps them in that order (reports sort them instead).
void to_json(nlohmann::ordered_json& json, const RecoveryJournal& journal);
void from_json(const nlohmann::json& json, RecoveryJournal& journal);

} // namespace ulvo
