#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/DesiredState/DisplayDesiredStateRollbackRecord.h"
#include "Models/UUID.h"

namespace ulvo {

// What an apply, a rollback or a safe apply of a preset or a work mode is about to write, stored
// before its first colour table and removed after its last write. Finding one means a command was killed (or could not save)
// between writing a screen and saving what it shows: those displays' screens are unknown until
// the intent is repaired, which makes them show the saved values again and finishes the
// bookkeeping of what did reach the saved values.
struct DisplayDesiredStateIntent {
    // A desired-state apply or rollback, or apply-safe-preset or apply-safe-scene.
    enum class Action { apply, rollback, safePreset, safeScene };

    Action action = Action::apply;
    // The id of the action's journal entry, so that a repair can tell whether the action
    // reported itself before it stopped (and adds its entry only when it did not).
    UUID journalEntryID;
    // Keyed by identity: `previousAdjustmentsByDisplayIdentity` are the values saved before the
    // action, `appliedAdjustmentsByDisplayIdentity` the values it writes. For an apply this is
    // the apply's rollback record itself; for a rollback it has the id and date of the record
    // being rolled back, so that the repair knows which record to cut down. A safe apply, which
    // may write look-alike displays that share an identity, keys it by storage key instead (each
    // display's own) and keeps no rollback record.
    DisplayDesiredStateRollbackRecord change;

    // The display names of `change` for `identity`, or the identity itself.
    std::string displayNameOf(const std::string& identity) const;
    // The key of the display's saved adjustment (the identity itself for records of earlier
    // versions).
    std::string storageKeyOf(const std::string& identity) const;

    // Whether the action is a safe apply (keyed by storage key, no rollback record, no journal).
    bool isSafeApply() const { return action == Action::safePreset || action == Action::safeScene; }

    bool operator==(const DisplayDesiredStateIntent&) const = default;
};

// "apply", "rollback", "apply-safe-preset" or "apply-safe-scene".
std::string_view rawValue(DisplayDesiredStateIntent::Action action);
// The command as the user types it: "display-config apply", "display-config rollback",
// "apply-safe-preset" or "apply-safe-scene".
std::string commandName(DisplayDesiredStateIntent::Action action);

// One object: "action", "journalEntryID" (upper-case UUID text) and "change" (a rollback record's
// JSON). An object that is a bare rollback record (as earlier versions stored an apply in
// progress) reads as an apply whose journal entry id is the record's id.
void to_json(nlohmann::json& json, const DisplayDesiredStateIntent& intent);
void from_json(const nlohmann::json& json, DisplayDesiredStateIntent& intent);

} // namespace ulvo
