#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/RecoveryJournal/RecoveryJournalStatus.h"
#include "Models/RecoveryJournal/RecoveryJournalTarget.h"
#include "Models/UUID.h"
#include "Foundation/Date.h"

namespace ulvo {

// One action on the displays and how it ended. Entries are identified by `id`; an entry is
// never changed once it has been recorded.
struct RecoveryJournalEntry {
    UUID id;
    Date createdAt;
    RecoveryJournalStatus status = RecoveryJournalStatus::applied;
    // What was attempted, e.g. the name of the action.
    std::string actionTitle;
    // The one-line result.
    std::string summary;
    // The longer explanation; may be empty.
    std::string detail;
    // The displays concerned, in the order the action listed them.
    std::vector<RecoveryJournalTarget> targets;

    bool operator==(const RecoveryJournalEntry&) const = default;
};

// Keys equal the field names and every one is required: "id" as the UUID's text, "createdAt" as
// an ISO-8601 date-time in UTC with whole seconds (fractions are dropped on writing), "status"
// as its raw text, "targets" as an array of target objects. A bad target fails the entry.
void to_json(nlohmann::json& json, const RecoveryJournalEntry& entry);
// The same members in the order of the fields, as the stored journal keeps them.
void to_json(nlohmann::ordered_json& json, const RecoveryJournalEntry& entry);
void from_json(const nlohmann::json& json, RecoveryJournalEntry& entry);

} // namespace ulvo
