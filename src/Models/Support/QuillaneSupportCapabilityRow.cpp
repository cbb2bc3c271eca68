/*
 * Translates a capability row together with the actions it holds, working on a copy.
 */
#include "Models/Support/QuillaneSupportCapabilityRow.h"

#include "Models/Support/SupportTextLocalization.h"

namespace ulvo {

QuillaneSupportCapabilityRow QuillaneSupportCapabilityRow::localized(QuillaneLanguage language) const {
    if (language == QuillaneLanguage::korean) {
        return *this;
    }
    auto result = *this;
    result.title = localizedString(language, title);
    result.detail = localizedString(language, detail);
    result.technicalDetail = localizedOptionalString(language, technicalDetail);
    // Each action is replaced in its own place, so the order stays, and each one translates its
    // own texts.
    for (auto& action : result.actions) {
        action = action.localized(language);
    }
    return result;
}

} // namespace ulvo
