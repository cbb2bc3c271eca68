#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// Whether a preset, scene or group ships with the program (a constant, never stored) or was
// made by the user.
enum class SavedRecordKind {
    builtIn,
    custom,
};

inline constexpr std::array<SavedRecordKind, 2> savedRecordKindAllCases{
    SavedRecordKind::builtIn,
    SavedRecordKind::custom,
};

std::string rawValue(SavedRecordKind kind);

template <>
std::optional<SavedRecordKind> fromRawValue<SavedRecordKind>(std::string_view rawValue);

void to_json(nlohmann::json& json, SavedRecordKind kind);
void from_json(const nlohmann::json& json, SavedRecordKind& kind);

} // namespace ulvo
