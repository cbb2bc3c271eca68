/*
 * Joins the tail of a string list; a start past the end gives empty text.
 */
#include "Services/CLI/Commands/CLIJoinedText.h"

namespace ulvo {

std::string cliJoinedText(const std::vector<std::string>& values, std::string_view separator, std::size_t first) {
    std::string text;
    for (std::size_t index = first; index < values.size(); ++index) {
        // Compared with `first`, not 0, to avoid a leading separator.
        if (index > first) text += separator;
        text += values[index];
    }
    return text;
}

} // namespace ulvo
