/*
 * Spares callers the test for a missing text; an empty string counts as present and is still
 * passed to the localization call.
 */
#include "Models/Support/SupportTextLocalization.h"

namespace ulvo {

std::optional<std::string> localizedOptionalString(Language language, const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return localizedString(language, *text);
}

} // namespace ulvo
