/*
 * Ties each journal status to its stored text through one table. Writing looks up the text for a
 * status, reading looks up the status for a text, and the JSON functions go through the same pair,
 * so both directions stay in step.
 */
#include "Models/RecoveryJournal/QuillaneRecoveryJournalStatus.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto quillaneRecoveryJournalStatusRawValues = rawValueTable<QuillaneRecoveryJournalStatus>({
    {QuillaneRecoveryJournalStatus::applied, "applied"},
    {QuillaneRecoveryJournalStatus::partial, "partial"},
    {QuillaneRecoveryJournalStatus::skipped, "skipped"},
    {QuillaneRecoveryJournalStatus::blocked, "blocked"},
    {QuillaneRecoveryJournalStatus::undone, "undone"},
});
// Checks the table against the all-cases array at compile time, so a status added to one of them
// has to be added to the other as well.
static_assert(quillaneRecoveryJournalStatusRawValues.listsExactly(quillaneRecoveryJournalStatusAllCases));

std::string rawValue(QuillaneRecoveryJournalStatus status) {
    return std::string(quillaneRecoveryJournalStatusRawValues.rawValue(status));
}

template <>
std::optional<QuillaneRecoveryJournalStatus> fromRawValue<QuillaneRecoveryJournalStatus>(std::string_view rawValue) {
    return quillaneRecoveryJournalStatusRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, QuillaneRecoveryJournalStatus status) {
    json = rawValue(status);
}

void from_json(const nlohmann::json& json, QuillaneRecoveryJournalStatus& status) {
    status = json_decoding::enumerationCase<QuillaneRecoveryJournalStatus>(json, "recovery journal status");
}

} // namespace ulvo
