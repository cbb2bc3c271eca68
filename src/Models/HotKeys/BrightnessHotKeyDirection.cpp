/*
 * Maps the two brightness directions to their saved texts and back through a single table, which
 * the JSON functions also rely on, so writing and reading cannot drift apart.
 */
#include "Models/HotKeys/BrightnessHotKeyDirection.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

// These texts are what saved bindings hold; changing one would leave the old text without a
// matching case.
constexpr auto brightnessHotKeyDirectionRawValues = rawValueTable<BrightnessHotKeyDirection>({
    {BrightnessHotKeyDirection::down, "down"},
    {BrightnessHotKeyDirection::up, "up"},
});
// Stops the build when the table and the list of all cases disagree, for instance after a new
// direction is added to only one.
static_assert(brightnessHotKeyDirectionRawValues.listsExactly(brightnessHotKeyDirectionAllCases));

std::string rawValue(BrightnessHotKeyDirection value) {
    return std::string(brightnessHotKeyDirectionRawValues.rawValue(value));
}

template <>
std::optional<BrightnessHotKeyDirection> fromRawValue<BrightnessHotKeyDirection>(std::string_view rawValue) {
    return brightnessHotKeyDirectionRawValues.fromRawValue(rawValue);
}

void to_json(nlohmann::json& json, BrightnessHotKeyDirection value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, BrightnessHotKeyDirection& value) {
    value = json_decoding::enumerationCase<BrightnessHotKeyDirection>(json, "brightness hot-key direction");
}

} // namespace ulvo
