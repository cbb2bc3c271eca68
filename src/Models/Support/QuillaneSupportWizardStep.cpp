/*
 * Translates a step on a copy and leaves the original alone; a step without an action stays
 * without one, and Korean returns early.
 */
#include "Models/Support/QuillaneSupportWizardStep.h"

namespace ulvo {

QuillaneSupportWizardStep QuillaneSupportWizardStep::localized(QuillaneLanguage language) const {
    if (language == QuillaneLanguage::korean) {
        return *this;
    }
    auto result = *this;
    result.title = localizedString(language, title);
    result.detail = localizedString(language, detail);
    if (result.action) {
        result.action = result.action->localized(language);
    }
    return result;
}

} // namespace ulvo
