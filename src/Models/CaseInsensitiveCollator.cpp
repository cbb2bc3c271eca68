/*
 * Picks a locale, builds an ICU collator for it and then sets its strength.
 */
#include "Models/CaseInsensitiveCollator.h"

#include <cstring>

#include <unicode/locid.h>

namespace ulvo {

std::unique_ptr<icu::Collator> caseInsensitiveCollator() {
    icu::Locale locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0 || std::strlen(locale.getLanguage()) == 0) {
        locale = icu::Locale::getRoot();
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        return nullptr;
    }
    // Secondary strength compares letters and accents but not case, so "a" equals "A" while "a"
    // and "á" differ.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

} // namespace ulvo
