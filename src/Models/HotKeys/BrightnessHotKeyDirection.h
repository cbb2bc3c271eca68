#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// Which way a brightness hot key steps.
enum class BrightnessHotKeyDirection {
    down,
    up,
};

inline constexpr std::array<BrightnessHotKeyDirection, 2> brightnessHotKeyDirectionAllCases{
    BrightnessHotKeyDirection::down,
    BrightnessHotKeyDirection::up,
};

std::string rawValue(BrightnessHotKeyDirection direction);
template <>
std::optional<BrightnessHotKeyDirection> fromRawValue<BrightnessHotKeyDirection>(std::string_view rawValue);

// "down" / "up"; any other text fails with JSONDecodingError.
void to_json(nlohmann::json& json, BrightnessHotKeyDirection direction);
void from_json(const nlohmann::json& json, BrightnessHotKeyDirection& direction);

} // namespace ulvo
