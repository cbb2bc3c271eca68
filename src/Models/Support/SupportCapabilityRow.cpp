/*
 * Translates a row on a copy, passing each action through its own localized call in place, so the
 * row and its buttons end up in one language.
 */
#include "Models/Support/SupportCapabilityRow.h"

#include "Models/Support/SupportTextLocalization.h"

namespace ulvo {

SupportCapabilityRow SupportCapabilityRow::localized(Language language) const {
    if (language == Language::korean) {
        return *this;
    }
    auto result = *this;
    result.title = localizedString(language, title);
    result.detail = localizedString(language, detail);
    result.technicalDetail = localizedOptionalString(language, technicalDetail);
    for (auto& action : result.actions) {
        action = action.localized(language);
    }
    return result;
}

} // namespace ulvo
