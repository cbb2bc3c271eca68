#pragma once

#include <cstdint>
#include <string>

namespace ulvo::platform {

// Appends a Unicode scalar value to UTF-8 text; a value that is not a scalar
// (a surrogate, or beyond U+10FFFF) becomes U+FFFD.
void appendUtf8(std::string& out, std::uint32_t scalar);

} // namespace ulvo::platform
