#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// The outcome of planning one targeted display.
enum class DisplayDesiredStatePlanStatus {
    // Plan mode: at least one value differs, so an apply would write it.
    planned,
    // Drift mode: at least one saved value no longer matches the file.
    drift,
    // Every value the block sets already equals the saved value.
    unchanged,
    // Plan mode: a value differs, but the display cannot show it (it takes no colour tables).
    blocked,
};

inline constexpr std::array<DisplayDesiredStatePlanStatus, 4> displayDesiredStatePlanStatusAllCases{
    DisplayDesiredStatePlanStatus::planned,
    DisplayDesiredStatePlanStatus::drift,
    DisplayDesiredStatePlanStatus::unchanged,
    DisplayDesiredStatePlanStatus::blocked,
};

std::string rawValue(DisplayDesiredStatePlanStatus status);
template <>
std::optional<DisplayDesiredStatePlanStatus> fromRawValue<DisplayDesiredStatePlanStatus>(std::string_view rawValue);

void to_json(nlohmann::json& json, DisplayDesiredStatePlanStatus status);
void from_json(const nlohmann::json& json, DisplayDesiredStatePlanStatus& status);

} // namespace ulvo
