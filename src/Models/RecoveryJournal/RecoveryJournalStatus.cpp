/*
 * Maps statuses to their stored texts and back through one compile-time table that serves both
 * directions.
 */
#include "Models/RecoveryJournal/RecoveryJournalStatus.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

// Stored journals contain these texts, so changing one makes entries written with the old text
// fail to decode.
constexpr auto recoveryJournalStatusRawValues = rawValueTable<RecoveryJournalStatus>({
    {RecoveryJournalStatus::applied, "applied"},
    {RecoveryJournalStatus::partial, "partial"},
    {RecoveryJournalStatus::skipped, "skipped"},
    {RecoveryJournalStatus::blocked, "blocked"},
    {RecoveryJournalStatus::undone, "undone"},
});
// Ties the table to the list of all cases at compile time, so the two have to change together.
static_assert(recoveryJournalStatusRawValues.listsExactly(recoveryJournalStatusAllCases));

std::string rawValue(RecoveryJournalStatus status) {
    return std::string(recoveryJournalStatusRawValues.rawValue(status));
}

template <>
std::optional<RecoveryJournalStatus> fromRawValue<RecoveryJournalStatus>(std::string_view rawValue) {
    return recoveryJournalStatusRawValues.fromRawValue(rawValue);
}

// The entry writer calls rawValue itself, so its ordered form needs no overload for the status.
void to_json(nlohmann::json& json, RecoveryJournalStatus status) {
    json = rawValue(status);
}

void from_json(const nlohmann::json& json, RecoveryJournalStatus& status) {
    status = json_decoding::enumerationCase<RecoveryJournalStatus>(json, "recovery journal status");
}

} // namespace ulvo
