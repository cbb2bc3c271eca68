#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// How an action recorded in the recovery journal ended.
enum class QuillaneRecoveryJournalStatus {
    applied,
    partial,
    skipped,
    blocked,
    undone,
};

inline constexpr std::array<QuillaneRecoveryJournalStatus, 5> quillaneRecoveryJournalStatusAllCases{
    QuillaneRecoveryJournalStatus::applied, QuillaneRecoveryJournalStatus::partial,
    QuillaneRecoveryJournalStatus::skipped, QuillaneRecoveryJournalStatus::blocked,
    QuillaneRecoveryJournalStatus::undone,
};

// The stored text equals the case name ("applied", "partial", ...).
std::string rawValue(QuillaneRecoveryJournalStatus status);
template <>
std::optional<QuillaneRecoveryJournalStatus> fromRawValue<QuillaneRecoveryJournalStatus>(std::string_view rawValue);

// Any other text fails the decoding.
void to_json(nlohmann::json& json, QuillaneRecoveryJournalStatus status);
void from_json(const nlohmann::json& json, QuillaneRecoveryJournalStatus& status);

} // namespace ulvo
