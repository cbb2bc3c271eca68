#include "Models/HotKeys/HotKeyModifier.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(HotKeyModifier modifier) {
    switch (modifier) {
    case HotKeyModifier::control:
        return "control";
    case HotKeyModifier::option:
        return "option";
    case HotKeyModifier::command:
        return "command";
    case HotKeyModifier::shift:
        return "shift";
    }
    return "command";
}

template <>
std::optional<HotKeyModifier> fromRawValue<HotKeyModifier>(std::string_view rawValue) {
    for (const auto modifier : hotKeyModifierAllCases) {
        if (ulvo::rawValue(modifier) == rawValue) {
            return modifier;
        }
    }
    return std::nullopt;
}

std::string_view glyph(HotKeyModifier modifier) {
    switch (modifier) {
    case HotKeyModifier::control:
        return "\u2303";
    case HotKeyModifier::option:
        return "\u2325";
    case HotKeyModifier::command:
        return "\u2318";
    case HotKeyModifier::shift:
        return "\u21E7";
    }
    return "";
}

void to_json(nlohmann::json& json, HotKeyModifier modifier) {
    json = rawValue(modifier);
}

void from_json(const nlohmann::json& json, HotKeyModifier& modifier) {
    modifier = json_decoding::enumerationCase<HotKeyModifier>(json, "hot-key modifier");
}

} // namespace ulvo
