#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Models/Automation/AutomationURLError.h"

namespace ulvo {

// One "name=value" part of a URL query, percent-decoded ("+" stays "+"). A part without "="
// has no value.
struct AutomationURLQueryItem {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const AutomationURLQueryItem&) const = default;
};

// An absolute URL taken apart ("scheme:[//host]path[?query][#fragment]"). Only the text of a
// well-formed URL is taken apart: every character must be one a URL may carry, every "%" must
// begin an escape of two hexadecimal digits, and every decoded part must be UTF-8 text without
// control characters (C0, DEL, C1), except white space and line breaks at either end of a part
// other than a query name, where they are trimmed before the part is read. The fragment is
// ignored.
struct AutomationURLComponents {
    // As written; none when the text does not begin with a scheme and ":".
    std::optional<std::string> scheme;
    // Present only when "//" follows the scheme (possibly empty), decoded, without user
    // information and port.
    std::optional<std::string> host;
    // Decoded; after a host it begins with "/" when not empty.
    std::string path;
    // In order; none without a query, and none for an empty one.
    std::vector<AutomationURLQueryItem> queryItems;

    // The parts of `url`, or why it is not a URL (malformedURL, urlTooLong).
    static std::variant<AutomationURLComponents, AutomationURLError> split(std::string_view url);

    bool operator==(const AutomationURLComponents&) const = default;
};

} // namespace ulvo
