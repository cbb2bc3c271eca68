#include "Models/RecoveryJournal/QuillaneRecoveryJournalStatus.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(QuillaneRecoveryJournalStatus status) {
    switch (status) {
    case QuillaneRecoveryJournalStatus::applied:
        return "applied";
    case QuillaneRecoveryJournalStatus::partial:
        return "partial";
    case QuillaneRecoveryJournalStatus::skipped:
        return "skipped";
    case QuillaneRecoveryJournalStatus::blocked:
        return "blocked";
    case QuillaneRecoveryJournalStatus::undone:
        return "undone";
    }
    return "applied";
}

template <>
std::optional<QuillaneRecoveryJournalStatus> fromRawValue<QuillaneRecoveryJournalStatus>(std::string_view rawValue) {
    for (const auto status : quillaneRecoveryJournalStatusAllCases) {
        if (ulvo::rawValue(status) == rawValue) {
            return status;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, QuillaneRecoveryJournalStatus status) {
    json = rawValue(status);
}

void from_json(const nlohmann::json& json, QuillaneRecoveryJournalStatus& status) {
    status = json_decoding::enumerationCase<QuillaneRecoveryJournalStatus>(json, "recovery journal status");
}

} // namespace ulvo
