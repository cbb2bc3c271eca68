#pragma once

#include <optional>
#include <string_view>

namespace ulvo {

// Enumerations stored by their raw text declare `std::string rawValue(E)` next to the type and
// specialise this template, so that every stored enumeration is read back the same way:
// `fromRawValue<QuillaneOutputFilter>("invert")`. Unknown text yields no value.
template <typename Enumeration>
std::optional<Enumeration> fromRawValue(std::string_view rawValue);

} // namespace ulvo
