#pragma once

#include <optional>
#include <string_view>

namespace ulvo {

// Enumerations stored by their raw text declare `std::string rawValue(E)` next to the type and
// specialise this template, so that every stored enumeration is read back the same way:
// `fromRawValue<OutputFilter>("invert")`. Unknown text yields no value. Both are answered
// from one table of cases and texts in the enumeration's `.cpp` (Foundation/RawValueTable.h), and
// JSON reads the text through `json_decoding::enumerationCase`.
template <typename Enumeration>
std::optional<Enumeration> fromRawValue(std::string_view rawValue);

} // namespace ulvo
