#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// What a desired-state plan is made for: a preview of what an apply would change, or a check
// whether the saved values still match the file. Only the label of differing entries depends
// on it.
enum class DisplayDesiredStatePlanMode {
    plan,
    drift,
};

inline constexpr std::array<DisplayDesiredStatePlanMode, 2> displayDesiredStatePlanModeAllCases{
    DisplayDesiredStatePlanMode::plan,
    DisplayDesiredStatePlanMode::drift,
};

std::string rawValue(DisplayDesiredStatePlanMode mode);
template <>
std::optional<DisplayDesiredStatePlanMode> fromRawValue<DisplayDesiredStatePlanMode>(std::string_view rawValue);

void to_json(nlohmann::json& json, DisplayDesiredStatePlanMode mode);
void from_json(const nlohmann::json& json, DisplayDesiredStatePlanMode& mode);

} // namespace ulvo
