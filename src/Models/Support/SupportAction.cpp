/*
 * Derives an action's list identity from its kind and translates its texts on a copy, so that
 * identity and enabled state survive a change of language.
 */
#include "Models/Support/SupportAction.h"

#include "Models/Support/SupportTextLocalization.h"

namespace ulvo {

std::string SupportAction::id() const {
    return rawValue(kind);
}

SupportAction SupportAction::localized(Language language) const {
    if (language == Language::korean) {
        return *this;
    }
    auto result = *this;
    result.title = localizedString(language, title);
    result.detail = localizedOptionalString(language, detail);
    result.disabledReason = localizedOptionalString(language, disabledReason);
    return result;
}

} // namespace ulvo
