/*
 * Derives an action's list identity from its kind and makes translated copies of it, leaving the
 * original untouched.
 */
#include "Models/Support/QuillaneSupportAction.h"

#include "Models/Support/SupportTextLocalization.h"

namespace ulvo {

std::string QuillaneSupportAction::id() const {
    return rawValue(kind);
}

QuillaneSupportAction QuillaneSupportAction::localized(QuillaneLanguage language) const {
    if (language == QuillaneLanguage::korean) {
        return *this;
    }
    // Copying first carries over the kind and the enabled flag, so the translated action keeps its
    // id.
    auto result = *this;
    result.title = localizedString(language, title);
    result.detail = localizedOptionalString(language, detail);
    result.disabledReason = localizedOptionalString(language, disabledReason);
    return result;
}

} // namespace ulvo
