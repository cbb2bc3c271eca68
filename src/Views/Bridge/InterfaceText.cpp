#include "Views/Bridge/InterfaceText.h"

#include <string>

#include "Models/Localization/QuillaneLocalization.h"

namespace ulvo {

QString interfaceText(std::string_view korean, QuillaneLanguage language) {
    const std::string text = QuillaneLocalization::shared().localizedString(korean, language);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ulvo
