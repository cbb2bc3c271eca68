#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Models/Preferences/PreferenceSwitchValues.h"
#include "Foundation/Date.h"

// A record's JSON members declared once, as a table of names and member pointers, and both
// written and read from that table:
//
//     constexpr auto diagnosticSerialMembers = jsonMembers(
//         jsonMember("status", &DiagnosticSerial::status),
//         jsonMember("isReliable", &DiagnosticSerial::isReliable));
//     ULVO_JSON_CODED_BY_MEMBERS(DiagnosticSerial, diagnosticSerialMembers)
//
// Adding a member to a record is one more row. The tables stand between `// clang-format off` and
// `// clang-format on`, which keep them one row a line. The rules:
// - Writing gives an object with every member under its name, except that an std::optional member
//   is left out when absent (never written as null). Lists are written as arrays, empty ones too.
// - Reading requires an object ("<record> is not a JSON object" otherwise). A plain member is
//   required; an std::optional one may be missing or null. Values are read by the strict readers
//   of JSONDecoding.h, with their messages: text only from text, a Boolean only from a Boolean,
//   a number only from a number, an integer only when it fits its type exactly; a list is a JSON
//   array whose every element decodes; a nested record or enumeration decodes by its own
//   from_json. Members of other names are ignored and no value is checked beyond its form.
// - The members are read in the table's order, so the first bad one in that order is the one the
//   error names, and the record is changed only when every member has been read.
// - A member whose JSON form is not its type's own names its rule as a third argument: a type
//   with `static void write(nlohmann::json& object, const char* key, const Value& value)` and
//   `static void read(const nlohmann::json& object, const char* key, Value& value)`. An
//   std::optional member's rule codes the value inside it.
//
// Included only by the .cpp files that code a record: it needs the full JSON library.
namespace ulvo {
namespace json_members {

template <typename Value>
inline constexpr bool isOptional = false;
template <typename Value>
inline constexpr bool isOptional<std::optional<Value>> = true;

template <typename Value>
inline constexpr bool isList = false;
template <typename Element>
inline constexpr bool isList<std::vector<Element>> = true;

// The integer under `key`, which must fit the member's type exactly (JSONIntegerDecoding.h): one
// overload for each width a record holds.
void readInteger(const nlohmann::json& object, const char* key, std::int64_t& value);
void readInteger(const nlohmann::json& object, const char* key, std::uint32_t& value);
void readInteger(const nlohmann::json& object, const char* key, std::uint16_t& value);

// A value in its type's own JSON form.
struct OwnForm {
    template <typename Value>
    static void write(nlohmann::json& object, const char* key, const Value& value) {
        object[key] = value;
    }

    template <typename Value>
    static void read(const nlohmann::json& object, const char* key, Value& value) {
        if constexpr (std::is_same_v<Value, std::string>) {
            value = json_decoding::requiredString(object, key);
        } else if constexpr (std::is_same_v<Value, bool>) {
            value = json_decoding::requiredBool(object, key);
        } else if constexpr (std::is_integral_v<Value>) {
            readInteger(object, key, value);
        } else if constexpr (std::is_floating_point_v<Value>) {
            static_assert(std::is_same_v<Value, double>, "numbers are read as double");
            value = json_decoding::requiredNumber(object, key);
        } else if constexpr (isList<Value>) {
            value = listElements<typename Value::value_type>(json_decoding::requiredMember(object, key), key);
        } else {
            value = json_decoding::requiredMember(object, key).template get<Value>();
        }
    }

private:
    template <typename Element>
    static std::vector<Element> listElements(const nlohmann::json& list, const char* key) {
        // Elements are read by their own from_json, which throws JSONDecodingError; the library's
        // own conversions of text or numbers would throw its errors instead.
        static_assert(std::is_class_v<Element> && !std::is_same_v<Element, std::string>,
                      "list elements must be records with their own from_json");
        if (!list.is_array()) {
            throw JSONDecodingError(std::string("value for key \"") + key + "\" is not an array");
        }
        std::vector<Element> elements;
        elements.reserve(list.size());
        for (const auto& element : list) {
            elements.push_back(element.template get<Element>());
        }
        return elements;
    }
};

// A date as ISO-8601 internet date-time text in UTC with whole seconds, the form of documents
// (the preferences record stores dates otherwise, see Presets/SavedRecordCoding.h).
struct ISO8601Date {
    static void write(nlohmann::json& object, const char* key, const Date& value);
    static void read(const nlohmann::json& object, const char* key, Date& value);
};

// A Boolean written only when true; a false one is left out. Only ever written.
struct OnlyWhenTrue {
    static void write(nlohmann::json& object, const char* key, bool value) {
        if (value) {
            object[key] = true;
        }
    }
};

// The summarized preference switches, each a member of the enclosing object under its own
// stored key: the row's key is not used. Reading requires every summarized switch.
struct SummarizedSwitches {
    static void write(nlohmann::json& object, const char* key, const PreferenceSwitchValues& value);
    static void read(const nlohmann::json& object, const char* key, PreferenceSwitchValues& value);
};

// One row of a table: the member's JSON name and where the record holds it.
template <typename Record, typename Value, typename Rule>
struct Member {
    const char* key;
    Value Record::*field;

    void write(nlohmann::json& object, const Record& record) const {
        const auto& value = record.*field;
        if constexpr (isOptional<Value>) {
            if (value) {
                Rule::write(object, key, *value);
            }
        } else {
            Rule::write(object, key, value);
        }
    }

    void read(const nlohmann::json& object, Record& record) const {
        auto& value = record.*field;
        if constexpr (isOptional<Value>) {
            if (json_decoding::optionalMember(object, key) == nullptr) {
                value.reset();
                return;
            }
            Rule::read(object, key, value.emplace());
        } else {
            Rule::read(object, key, value);
        }
    }
};

template <typename Record, typename... Rows>
struct MemberTable {
    std::tuple<Rows...> rows;

    void write(nlohmann::json& json, const Record& record) const {
        json = nlohmann::json::object();
        std::apply([&](const auto&... row) { (row.write(json, record), ...); }, rows);
    }

    // `recordName` names the record in the error for a value that is not an object.
    void read(const nlohmann::json& json, Record& record, const char* recordName) const {
        json_decoding::requireObject(json, recordName);
        Record decoded;
        std::apply([&](const auto&... row) { (row.read(json, decoded), ...); }, rows);
        record = std::move(decoded);
    }
};

} // namespace json_members

// A row of a member table; `rule` names a JSON form other than the value's own.
template <typename Record, typename Value, typename Rule = json_members::OwnForm>
constexpr json_members::Member<Record, Value, Rule> jsonMember(const char* key, Value Record::*field, Rule = {}) {
    return {key, field};
}

// The rows of the summarized preference switches, which need no name of their own.
template <typename Record>
constexpr json_members::Member<Record, PreferenceSwitchValues, json_members::SummarizedSwitches> jsonSwitchMembers(
    PreferenceSwitchValues Record::*field) {
    return {"", field};
}

// The table of one record's members, its rows in reading order.
template <typename Record, typename FirstValue, typename FirstRule, typename... Rows>
constexpr json_members::MemberTable<Record, json_members::Member<Record, FirstValue, FirstRule>, Rows...> jsonMembers(
    json_members::Member<Record, FirstValue, FirstRule> first, Rows... rows) {
    return {{first, rows...}};
}

} // namespace ulvo

// Defines the to_json and from_json that the header of `Record` declares, by the member table
// `table`; the record's name is the one an error for a value that is not an object gives.
#define ULVO_JSON_CODED_BY_MEMBERS(Record, table)                                                                      \
    void to_json(nlohmann::json& json, const Record& record) {                                                         \
        (table).write(json, record);                                                                                   \
    }                                                                                                                  \
    void from_json(const nlohmann::json& json, Record& record) {                                                       \
        (table).read(json, record, #Record);                                                                           \
    }

// Defines the to_json of a record that is only ever written.
#define ULVO_JSON_WRITTEN_BY_MEMBERS(Record, table)                                                                    \
    void to_json(nlohmann::json& json, const Record& record) {                                                         \
        (table).write(json, record);                                                                                   \
    }
