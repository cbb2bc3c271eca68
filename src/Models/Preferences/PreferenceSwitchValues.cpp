/*
 * Builds and queries lists of key and on/off pairs by walking the preferences table, so a new
 * boolean row appears here without an edit. One filtered walk serves the builders, the lookup and
 * the JSON reader. Equality compares the lists position by position, so lists built by the same
 * walk line up.
 */
#include "Models/Preferences/PreferenceSwitchValues.h"

#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/Preferences/Preferences.h"

namespace ulvo {
namespace {

// Calls `visit(field)` for every boolean field, and only for the summarized ones when
// `summarizedOnly`.
template <typename Visit>
void forEachPreferenceSwitchField(bool summarizedOnly, Visit&& visit) {
    forEachPreferenceField([&]<typename Field>(Field field) {
        // Decided at compile time, so visitors are instantiated for boolean fields alone; isOn's
        // comparison of member pointers would not compile for another field type.
        if constexpr (std::is_same_v<typename Field::Value, bool>) {
            if (!summarizedOnly || Field::carries(PreferenceCarriage::summarized)) visit(field);
        }
    });
}

PreferenceSwitchValues preferenceSwitchValuesOf(const Preferences& preferences, bool summarizedOnly) {
    PreferenceSwitchValues switches;
    forEachPreferenceSwitchField(summarizedOnly, [&]<typename Field>(Field field) {
        switches.values.emplace_back(field.key, preferences.*Field::member);
    });
    return switches;
}

} // namespace

PreferenceSwitchValues PreferenceSwitchValues::summarizedOf(const Preferences& preferences) {
    return preferenceSwitchValuesOf(preferences, true);
}

PreferenceSwitchValues PreferenceSwitchValues::summarizedAllOff() {
    PreferenceSwitchValues switches;
    forEachPreferenceSwitchField(true,
                                 [&]<typename Field>(Field field) { switches.values.emplace_back(field.key, false); });
    return switches;
}

PreferenceSwitchValues PreferenceSwitchValues::everySwitchOf(const Preferences& preferences) {
    return preferenceSwitchValuesOf(preferences, false);
}

bool PreferenceSwitchValues::isOn(bool Preferences::*member) const {
    // Searches every boolean field, not just the summarized ones, so that the exception can name a
    // stored switch this list lacks. The key stays null when no row has the member.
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

void PreferenceSwitchValues::writeTo(nlohmann::json& object) const {
    for (const auto& [key, on] : values) object[key] = on;
}

PreferenceSwitchValues PreferenceSwitchValues::summarizedFrom(const nlohmann::json& object) {
    PreferenceSwitchValues switches;
    // The first key that fails ends the walk by exception, so no partly filled list is returned.
    forEachPreferenceSwitchField(true, [&]<typename Field>(Field field) {
        switches.values.emplace_back(field.key, json_decoding::requiredBool(object, field.key));
    });
    return switches;
}

} // namespace ulvo
