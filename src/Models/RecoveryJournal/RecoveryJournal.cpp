/*
 * Keeps a bounded, newest-first history and its JSON form. Appending, merging and adding to a
 * stored journal each build a new journal, leave their inputs unchanged and stop at the maximum
 * count. Merging and adding also keep one entry per id.
 */
#include "Models/RecoveryJournal/RecoveryJournal.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/RecoveryJournal/RequiredJSONArray.h"

namespace ulvo {

RecoveryJournal RecoveryJournal::appending(RecoveryJournalEntry entry) const {
    RecoveryJournal result;
    result.entries.reserve(std::min(entries.size() + 1, maximumEntryCount));
    result.entries.push_back(std::move(entry));
    // Copies from the newest end, so a journal of 20 keeps its first 19 behind the new entry. Ids
    // are not compared here.
    for (const auto& existing : entries) {
        if (result.entries.size() >= maximumEntryCount) {
            break;
        }
        result.entries.push_back(existing);
    }
    return result;
}

RecoveryJournal RecoveryJournal::merging(const RecoveryJournal& other) const {
    // Shared by both loops; filling it from this journal first is what makes its entry win when
    // both hold an id.
    std::unordered_set<UUID> taken;
    std::vector<const RecoveryJournalEntry*> mine;
    for (const auto& entry : entries) {
        if (taken.insert(entry.id).second) {
            mine.push_back(&entry);
        }
    }
    std::vector<const RecoveryJournalEntry*> theirs;
    for (const auto& entry : other.entries) {
        if (taken.insert(entry.id).second) {
            theirs.push_back(&entry);
        }
    }

    RecoveryJournal result;
    auto nextMine = mine.begin();
    auto nextTheirs = theirs.begin();
    while (result.entries.size() < maximumEntryCount && (nextMine != mine.end() || nextTheirs != theirs.end())) {
        // The end checks come first, so neither iterator is read past its list. On equal times >=
        // picks this journal's entry.
        const bool takeMine = nextTheirs == theirs.end() ||
                              (nextMine != mine.end() && (*nextMine)->createdAt >= (*nextTheirs)->createdAt);
        result.entries.push_back(takeMine ? **nextMine++ : **nextTheirs++);
    }
    return result;
}

// Puts this journal's new entries first, then the stored ones in stored order, using this
// journal's version where both have the id. Without wasStored, entries [N, A, B] on stored [C, A]
// give N, C, A: the scan stops at A, so B is not added.
RecoveryJournal RecoveryJournal::addingNewEntriesTo(const RecoveryJournal& stored,
                                                    const std::function<bool(const UUID&)>& wasStored) const {
    std::unordered_set<UUID> storedIDs;
    for (const auto& entry : stored.entries) {
        storedIDs.insert(entry.id);
    }
    std::unordered_set<UUID> taken;
    RecoveryJournal result;
    const auto add = [&](const RecoveryJournalEntry& entry) {
        if (result.entries.size() < maximumEntryCount && taken.insert(entry.id).second) {
            result.entries.push_back(entry);
        }
    };
    for (const auto& entry : entries) {
        if (storedIDs.contains(entry.id)) {
            if (!wasStored) {
                break;
            }
            // With wasStored the scan goes on past shared entries, and an entry it reports as
            // stored before but now absent from the stored journal is left out.
            continue;
        }
        // Testing for an empty function first matters, since calling one throws.
        if (!wasStored || !wasStored(entry.id)) {
            add(entry);
        }
    }
    std::unordered_map<UUID, const RecoveryJournalEntry*> mine;
    for (const auto& entry : entries) {
        // emplace keeps the first entry of a repeated id.
        mine.emplace(entry.id, &entry);
    }
    for (const auto& entry : stored.entries) {
        const auto own = mine.find(entry.id);
        add(own == mine.end() ? entry : *own->second);
    }
    return result;
}

void to_json(nlohmann::json& json, const RecoveryJournal& journal) {
    json = nlohmann::json::object();
    json["entries"] = journal.entries;
}

void to_json(nlohmann::ordered_json& json, const RecoveryJournal& journal) {
    json = nlohmann::ordered_json::object();
    json["entries"] = journal.entries;
}

void from_json(const nlohmann::json& json, RecoveryJournal& journal) {
    const auto& object = json_decoding::requireObject(json, "recovery journal");
    // Decoding into a local leaves the caller's journal unchanged if an entry throws. The maximum
    // count is not applied here.
    RecoveryJournal decoded;
    for (const auto& entry : requiredJSONArray(object, "entries")) {
        decoded.entries.push_back(entry.get<RecoveryJournalEntry>());
    }
    journal = std::move(decoded);
}

} // namespace ulvo
