#pragma once

#include <optional>
#include <string>
#include <string_view>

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
