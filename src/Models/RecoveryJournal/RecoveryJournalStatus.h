#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// How an action recorded in the recovery journal ended.
enum class RecoveryJournalStatus {
    applied,
    partial,
    skipped,
    blocked,
    undone,
};

inline constexpr std::array<RecoveryJournalStatus, 5> recoveryJournalStatusAllCases{
    RecoveryJournalStatus::applied, RecoveryJournalStatus::partial, RecoveryJournalStatus::skipped,
    RecoveryJournalStatus::blocked, RecoveryJournalStatus::undone,
};

// The stored text equals the case name ("applied", "partial", ...).
std::string rawValue(RecoveryJournalStatus status);
template <>
std::optional<RecoveryJournalStatus> fromRawValue<RecoveryJournalStatus>(std::string_view rawValue);

// Any other text fails the decoding.
void to_json(nlohmann::json& json, RecoveryJournalStatus status);
void from_json(const nlohmann::json& json, RecoveryJournalStatus& status);

} // namespace ulvo
