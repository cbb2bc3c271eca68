/*
 * Looks up the English text for a Korean source text through the shared localization object.
 */
#include "Models/QuillaneEnglishLocalization.h"

#include "Models/Localization/QuillaneLocalization.h"

namespace ulvo {

std::string englishLocalizedString(std::string_view korean) {
    return QuillaneLocalization::shared().localizedString(korean, QuillaneLanguage::english);
}

} // namespace ulvo
