#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ulvo {

// `parts` in order with `separator` between them ("Desk, Side"). Nothing is put before the first
// part that has text, so leading empty parts leave no separator behind.
inline std::string joinedTexts(const std::vector<std::string>& parts, std::string_view separator) {
    std::string result;
    for (const auto& part : parts) {
        if (!result.empty()) {
            result += separator;
        }
        result += part;
    }
    return result;
}

} // namespace ulvo
