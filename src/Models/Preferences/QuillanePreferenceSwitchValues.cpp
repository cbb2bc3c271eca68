/*
 * Lists the boolean preference fields as key and value pairs, either all of them or just the
 * summarized ones, and moves such lists to and from JSON. Every list built here comes from the
 * same walk over the field table, so its pairs follow the record's order.
 */
#include "Models/Preferences/QuillanePreferenceSwitchValues.h"

#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/Preferences/QuillanePreferences.h"

namespace ulvo {
namespace {

// Calls `visit(field)` for every boolean field, and only for the summarized ones when
// `summarizedOnly`.
template <typename Visit>
void forEachPreferenceSwitchField(bool summarizedOnly, Visit&& visit) {
    forEachQuillanePreferenceField([&]<typename Field>(Field field) {
        // Discards other field types at compile time, so visitors can rely on a bool member.
        // `summarizedOnly` is a runtime value, so visitors are still compiled for every boolean
        // field.
        if constexpr (std::is_same_v<typename Field::Value, bool>) {
            if (!summarizedOnly || Field::carries(QuillanePreferenceCarriage::summarized)) visit(field);
        }
    });
}

QuillanePreferenceSwitchValues preferenceSwitchValuesOf(const QuillanePreferences& preferences, bool summarizedOnly) {
    QuillanePreferenceSwitchValues switches;
    forEachPreferenceSwitchField(summarizedOnly, [&]<typename Field>(Field field) {
        switches.values.emplace_back(field.key, preferences.*Field::member);
    });
    return switches;
}

} // namespace

QuillanePreferenceSwitchValues QuillanePreferenceSwitchValues::summarizedOf(const QuillanePreferences& preferences) {
    return preferenceSwitchValuesOf(preferences, true);
}

QuillanePreferenceSwitchValues QuillanePreferenceSwitchValues::summarizedAllOff() {
    QuillanePreferenceSwitchValues switches;
    forEachPreferenceSwitchField(true,
                                 [&]<typename Field>(Field field) { switches.values.emplace_back(field.key, false); });
    return switches;
}

QuillanePreferenceSwitchValues QuillanePreferenceSwitchValues::everySwitchOf(const QuillanePreferences& preferences) {
    return preferenceSwitchValuesOf(preferences, false);
}

// Finds the member's key first, then searches the held values for it. The first walk covers all
// boolean fields, so asking a summary about a switch it leaves out still throws with that switch's
// key in the message; a member outside the table has no key to name.
bool QuillanePreferenceSwitchValues::isOn(bool QuillanePreferences::*member) const {
    const char* key = nullptr;
    forEachPreferenceSwitchField(false, [&]<typename Field>(Field field) {
        if (Field::member == member) key = field.key;
    });
    if (key != nullptr) {
        for (const auto& [valueKey, on] : values) {
            if (valueKey == key) return on;
        }
    }
    throw std::out_of_range(std::string("no switch ") + (key ? key : "(not a stored switch)") + " in this summary");
}

void QuillanePreferenceSwitchValues::writeTo(nlohmann::json& object) const {
    // Replaces members with the same keys and keeps the others; a null `object` becomes a JSON
    // object.
    for (const auto& [key, on] : values) object[key] = on;
}

QuillanePreferenceSwitchValues QuillanePreferenceSwitchValues::summarizedFrom(const nlohmann::json& object) {
    QuillanePreferenceSwitchValues switches;
    // Looks up just the summarized keys, so further members in `object` are ignored.
    forEachPreferenceSwitchField(true, [&]<typename Field>(Field field) {
        switches.values.emplace_back(field.key, json_decoding::requiredBool(object, field.key));
    });
    return switches;
}

} // namespace ulvo
