/*
 * Forwards to the shared Localization with the language fixed to English.
 */
#include "Models/EnglishLocalization.h"

#include "Models/Localization/Localization.h"

namespace ulvo {

std::string englishLocalizedString(std::string_view korean) {
    return Localization::shared().localizedString(korean, Language::english);
}

} // namespace ulvo
