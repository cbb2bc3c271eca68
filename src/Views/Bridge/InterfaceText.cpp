#include "Views/Bridge/InterfaceText.h"

#include <string>

#include "Models/Localization/Localization.h"

namespace ulvo {

QString interfaceText(std::string_view korean, Language language) {
    const std::string text = Localization::shared().localizedString(korean, language);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString withoutMnemonic(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

} // namespace ulvo
