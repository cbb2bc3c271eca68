/*
 * Trims a typed name and turns a blank one into nothing, so callers need no empty check of their
 * own.
 */
#include "Models/Scenes/CustomRecordRules.h"

#include "Models/UnicodeText.h"

namespace ulvo::CustomRecordRules {

std::optional<std::string> savedName(std::string_view typed) {
    auto trimmed = unicode::trimmingWhitespaceAndNewlines(typed);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace ulvo::CustomRecordRules
