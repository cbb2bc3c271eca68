/*
 * Translates a finished wizard step by replacing the texts in a copy, so the original stays as it
 * was.
 */
#include "Models/Support/SupportWizardStep.h"

namespace ulvo {

SupportWizardStep SupportWizardStep::localized(Language language) const {
    // The steps are written in Korean, so a plain copy is enough.
    if (language == Language::korean) {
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
