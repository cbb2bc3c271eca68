/*
 * Converts brightness hot-key scopes to and from their stored strings. One compile-time table
 * serves both directions, and the JSON functions go through the same strings, so each name is
 * written in a single place.
 */
#include "Models/HotKeys/BrightnessHotKeyScope.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto brightnessHotKeyScopeRawValues = rawValueTable<BrightnessHotKeyScope>({
    {BrightnessHotKeyScope::cursorDisplay, "cursorDisplay"},
    {BrightnessHotKeyScope::allVisibleDisplays, "allVisibleDisplays"},
});
// Ties the table to the case list at compile time, so the two must be changed together.
static_assert(brightnessHotKeyScopeRawValues.listsExactly(brightnessHotKeyScopeAllCases));

std::string rawValue(BrightnessHotKeyScope value) {
    return std::string(brightnessHotKeyScopeRawValues.rawValue(value));
}

template <>
std::optional<BrightnessHotKeyScope> fromRawValue<BrightnessHotKeyScope>(std::string_view rawValue) {
    return brightnessHotKeyScopeRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, BrightnessHotKeyScope value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, BrightnessHotKeyScope& value) {
    value = json_decoding::enumerationCase<BrightnessHotKeyScope>(json, "brightness hot-key scope");
}

} // namespace ulvo
