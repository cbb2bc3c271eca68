#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/UserDefaultsValue.h"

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
inline constexpr int userDefaultsSuiteDocumentVersion = 1;

// Reads a suite document strictly: anything that is not a document of this
// version, or a value that does not match its kind, fails the whole document
// with a description of the first problem in `error`.
std::optional<UserDefaultsValue::Dictionary> decodeUserDefaultsSuiteDocument(std::string_view text,
                                                                             std::string* error = nullptr);

// The document text for `values`; fails with `error` set when a value cannot
// be written (text or a key that is not valid UTF-8).
std::optional<std::string> encodeUserDefaultsSuiteDocument(const UserDefaultsValue::Dictionary& values,
                                                           std::string* error = nullptr);

} // namespace ulvo::platform
