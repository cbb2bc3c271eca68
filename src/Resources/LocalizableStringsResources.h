#pragma once

#include <string_view>

// The string tables of src/Resources/<language>.lproj/Localizable.strings, compiled into the
// program byte for byte.
namespace ulvo::resources {

extern const std::string_view enLocalizableStrings;
extern const std::string_view koLocalizableStrings;

} // namespace ulvo::resources
