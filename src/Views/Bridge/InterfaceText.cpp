/*
 * Looks up interface text for a language as a QString, and keeps Qt from turning an ampersand in
 * such text into a keyboard shortcut.
 */
#include "Views/Bridge/InterfaceText.h"

#include <QAbstractButton>
#include <QKeySequence>

#include <string>

#include "Models/Localization/Localization.h"

namespace ulvo {

QString interfaceText(std::string_view korean, Language language) {
    const std::string text = Localization::shared().localizedString(korean, language);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void setDrawnButtonText(QAbstractButton& button, const QString& text) {
    button.setText(text);
    // Must follow setText, which derives a shortcut from an "&" in the text and would set it
    // again.
    button.setShortcut(QKeySequence());
}

QString withoutMnemonic(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

} // namespace ulvo
