#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Platform/SettingsValue.h"

namespace ulvo::platform {

// The text of one stored suite: a JSON object
//   { "values" : { key : tagged value, ... }, "version" : 1 }
// where every value carries its kind beside its payload, so that each kind
// reads back as itself:
//   {"type" : "data", "base64" : "AAE="}
//   {"type" : "string", "value" : "text"}
//   {"type" : "integer", "value" : -5}
//   {"type" : "real", "value" : 0.5}     (also "nan", "inf" and "-inf")
//   {"type" : "bool", "value" : true}
//   {"type" : "array", "value" : [tagged value, ...]}
//   {"type" : "dictionary", "value" : {key : tagged value, ...}}
inline constexpr int settingsSuiteDocumentVersion = 1;

// Parses JSON text that came from storage or from another process into `document`, never
// throwing: text that is not JSON, text that is not UTF-8, a number beyond the range of a double
// ("1e400") and nesting deeper than `maximumDepth` arrays and objects all give false, with a
// one-line description in `problem`. The depth is checked before anything is built, so that a
// hostile text cannot exhaust the stack of whatever walks the value later.
inline constexpr int defaultMaximumJSONNestingDepth = 512;
bool parseStoredJSON(std::string_view text, nlohmann::json& document, std::string* problem = nullptr,
                     int maximumDepth = defaultMaximumJSONNestingDepth);

// parseStoredJSON for a document whose top-level object is read member by member: each member
// is handed to `taker.member` (its value the taker's to consume) as soon as its value is parsed,
// and is not kept in `document`, which then holds the object's keys with null values only. So
// the whole document is never held at once. A member whose value is an array may instead be
// taken element by element: when `taker.beginElements` (if set) says so for its key, each element
// of it goes to `taker.element` as soon as it is parsed, in order, and the member itself is not
// handed over. The taker may consume an element; what it leaves of it may be reused for the next
// one, so it must not keep a reference to it. A document that is no object is parsed into `document` as it stands; text that is
// no JSON fails as above, possibly after some members were handed over.
struct StoredJSONMemberTaker {
    std::function<void(const std::string& key, nlohmann::json&& value)> member;
    std::function<bool(const std::string& key)> beginElements;
    std::function<void(const std::string& key, nlohmann::json&& element)> element;
};
bool parseStoredJSONMembers(std::string_view text, nlohmann::json& document, const StoredJSONMemberTaker& taker,
                            std::string* problem = nullptr, int maximumDepth = defaultMaximumJSONNestingDepth);

// Reads a suite document strictly: anything that is not a document of this
// version, or a value that does not match its kind, fails the whole document
// with a description of the first problem in `error`.
std::optional<SettingsValue::Dictionary> decodeSettingsSuiteDocument(std::string_view text,
                                                                     std::string* error = nullptr);
// The same, for a text the caller gives up: its memory may become the bytes of a data value, so
// that a large suite is not held twice over (as text and as the bytes decoded from it) while it
// is read.
std::optional<SettingsValue::Dictionary> decodeSettingsSuiteDocumentReusing(std::string text,
                                                                            std::string* error = nullptr);

// The document text for `values`; fails with `error` set when a value cannot
// be written (text or a key that is not valid UTF-8).
std::optional<std::string> encodeSettingsSuiteDocument(const SettingsValue::Dictionary& values,
                                                       std::string* error = nullptr);

} // namespace ulvo::platform
