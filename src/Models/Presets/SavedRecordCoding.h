#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Foundation/Date.h"

// Reading and writing helpers shared by the saved-configuration records (presets, scenes,
// groups, desk setups, schedules, the protected layout, SDR/HDR assignments).

namespace ulvo {

// How the records write and read the dates they hold. The record itself fixes no form: the
// coder that encloses it does. The preferences record uses the platform coder's default,
// seconds since 2001-01-01T00:00:00Z as a JSON number; documents (the settings document) use
// ISO-8601 text.
enum class JSONDateForm {
    secondsSinceReferenceDate,
    iso8601,
};

// The date form of the coder running on this thread: secondsSinceReferenceDate unless a
// ScopedJSONDateForm is alive on this thread.
JSONDateForm currentJSONDateForm();

// Sets the date form of this thread for its lifetime, then puts the previous one back, so that
// a coder can encode or decode a whole record tree (the preferences inside a settings document,
// a desk setup inside the preferences) with one form:
//     ScopedJSONDateForm form(JSONDateForm::iso8601);
//     nlohmann::json document = preferences;
class ScopedJSONDateForm {
public:
    explicit ScopedJSONDateForm(JSONDateForm form);
    ~ScopedJSONDateForm();
    ScopedJSONDateForm(const ScopedJSONDateForm&) = delete;
    ScopedJSONDateForm& operator=(const ScopedJSONDateForm&) = delete;

private:
    JSONDateForm previous_;
};

// `date` in the current form: a number of seconds (fractions kept) or ISO-8601 text in UTC with
// whole seconds.
nlohmann::json savedDateJSON(Date date);

// The date `value` holds in the current form; anything else (text where a number is expected,
// a number where text is expected, text that is no ISO-8601 date, a number outside the range
// of a Date) throws JSONDecodingError naming `key`.
Date savedDate(const nlohmann::json& value, const char* key);

namespace json_decoding {

// `value` decoded by its own strict reader. Text is read only from JSON text. Every failure is
// a JSONDecodingError, so callers need to catch only that.
template <typename Value>
Value decodedValue(const nlohmann::json& value, const char* what) {
    if constexpr (std::is_same_v<Value, std::string>) {
        if (!value.is_string()) {
            throw JSONDecodingError(std::string(what) + " is not text");
        }
        return value.get<std::string>();
    } else {
        Value decoded;
        from_json(value, decoded);
        return decoded;
    }
}

// `value` as a JSON array whose every element decodes; one bad element fails the whole list.
template <typename Element>
std::vector<Element> decodedArray(const nlohmann::json& value, const char* key) {
    if (!value.is_array()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an array");
    }
    std::vector<Element> elements;
    elements.reserve(value.size());
    for (const auto& element : value) {
        elements.push_back(decodedValue<Element>(element, key));
    }
    return elements;
}

template <typename Element>
std::vector<Element> requiredArray(const nlohmann::json& object, const char* key) {
    return decodedArray<Element>(requiredMember(object, key), key);
}

// `value` as a JSON object whose every member value decodes.
template <typename Value>
std::map<std::string, Value> decodedMap(const nlohmann::json& value, const char* key) {
    if (!value.is_object()) {
        throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an object");
    }
    std::map<std::string, Value> members;
    for (const auto& [name, member] : value.items()) {
        members.emplace(name, decodedValue<Value>(member, key));
    }
    return members;
}

template <typename Value>
std::map<std::string, Value> requiredMap(const nlohmann::json& object, const char* key) {
    return decodedMap<Value>(requiredMember(object, key), key);
}

} // namespace json_decoding
} // namespace ulvo
