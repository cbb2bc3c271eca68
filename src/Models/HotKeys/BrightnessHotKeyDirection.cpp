#include "Models/HotKeys/BrightnessHotKeyDirection.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(BrightnessHotKeyDirection value) {
    switch (value) {
    case BrightnessHotKeyDirection::down:
        return "down";
    case BrightnessHotKeyDirection::up:
        return "up";
    }
    return "down";
}

template <>
std::optional<BrightnessHotKeyDirection> fromRawValue<BrightnessHotKeyDirection>(std::string_view rawValue) {
    for (const auto value : brightnessHotKeyDirectionAllCases) {
        if (ulvo::rawValue(value) == rawValue) {
            return value;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, BrightnessHotKeyDirection value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, BrightnessHotKeyDirection& value) {
    value = json_decoding::enumerationCase<BrightnessHotKeyDirection>(json, "brightness hot-key direction");
}

} // namespace ulvo
