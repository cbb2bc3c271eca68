#include "Models/HotKeys/BrightnessHotKeyScope.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(BrightnessHotKeyScope value) {
    switch (value) {
    case BrightnessHotKeyScope::cursorDisplay:
        return "cursorDisplay";
    case BrightnessHotKeyScope::allVisibleDisplays:
        return "allVisibleDisplays";
    }
    return "cursorDisplay";
}

template <>
std::optional<BrightnessHotKeyScope> fromRawValue<BrightnessHotKeyScope>(std::string_view rawValue) {
    for (const auto value : brightnessHotKeyScopeAllCases) {
        if (ulvo::rawValue(value) == rawValue) {
            return value;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, BrightnessHotKeyScope value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, BrightnessHotKeyScope& value) {
    value = json_decoding::enumerationCase<BrightnessHotKeyScope>(json, "brightness hot-key scope");
}

} // namespace ulvo
