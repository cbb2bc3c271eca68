/*
 * Gives each hot-key modifier two separate names: the stored string, read and written through one
 * table, and the name shown to the user, chosen by a switch. A shown name can change without
 * touching saved data, whereas changing a table string alters what is written and which saved
 * strings are recognised.
 */
#include "Models/HotKeys/HotKeyModifier.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto hotKeyModifierRawValues = rawValueTable<HotKeyModifier>(
    {
        {HotKeyModifier::control, "control"},
        {HotKeyModifier::option, "option"},
        {HotKeyModifier::command, "command"},
        {HotKeyModifier::shift, "shift"},
    },
    HotKeyModifier::command);
// A modifier added to the case list must also be added to the table, or the build stops here.
static_assert(hotKeyModifierRawValues.listsExactly(hotKeyModifierAllCases));

std::string rawValue(HotKeyModifier modifier) {
    return std::string(hotKeyModifierRawValues.rawValue(modifier));
}

template <>
std::optional<HotKeyModifier> fromRawValue<HotKeyModifier>(std::string_view rawValue) {
    return hotKeyModifierRawValues.fromRawValue(rawValue);
}

std::string_view hotKeyModifierName(HotKeyModifier modifier) {
    switch (modifier) {
    case HotKeyModifier::control: return "Ctrl";
    case HotKeyModifier::option: return "Alt";
    case HotKeyModifier::command: return "Super";
    case HotKeyModifier::shift: return "Shift";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "";
}

void to_json(nlohmann::json& json, HotKeyModifier modifier) {
    json = rawValue(modifier);
}

void from_json(const nlohmann::json& json, HotKeyModifier& modifier) {
    modifier = json_decoding::enumerationCase<HotKeyModifier>(json, "hot-key modifier");
}

} // namespace ulvo
