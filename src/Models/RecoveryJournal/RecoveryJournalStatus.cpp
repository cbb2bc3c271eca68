#include "Models/RecoveryJournal/RecoveryJournalStatus.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto quillaneRecoveryJournalStatusRawValues = rawValueTable<RecoveryJournalStatus>({
    {RecoveryJournalStatus::applied, "applied"},
    {RecoveryJournalStatus::partial, "partial"},
    {RecoveryJournalStatus::skipped, "skipped"},
    {RecoveryJournalStatus::blocked, "blocked"},
    {RecoveryJournalStatus::undone, "undone"},
});
static_assert(quillaneRecoveryJournalStatusRawValues.listsExactly(quillaneRecoveryJournalStatusAllCases));

std::string rawValue(RecoveryJournalStatus status) {
    return std::string(quillaneRecoveryJournalStatusRawValues.rawValue(status));
}

template <>
std::optional<RecoveryJournalStatus> fromRawValue<RecoveryJournalStatus>(std::string_view rawValue) {
    return quillaneRecoveryJournalStatusRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, RecoveryJournalStatus status) {
    json = rawValue(status);
}

void from_json(const nlohmann::json& json, RecoveryJournalStatus& status) {
    status = json_decoding::enumerationCase<RecoveryJournalStatus>(json, "recovery journal status");
}

} // namespace ulvo
