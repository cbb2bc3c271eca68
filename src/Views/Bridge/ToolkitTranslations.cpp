#include "Views/Bridge/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ulvo {

ToolkitTranslations::ToolkitTranslations(QString folder)
    : folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder)),
      korean_(std::make_unique<QTranslator>()) {}

ToolkitTranslations::~ToolkitTranslations() {
    if (installed_) QCoreApplication::removeTranslator(korean_.get());
}

void ToolkitTranslations::follow(Language language) {
    // What Qt writes by a locale rather than from a catalogue (a file's kind, numbers in its
    // dialogs) follows the interface language too, not LANG: Korean as in Korea, English as in the
    // United States, both with a decimal point.
    QLocale::setDefault(language == Language::korean ? QLocale(QLocale::Korean, QLocale::SouthKorea)
                                                     : QLocale(QLocale::English, QLocale::UnitedStates));
    const bool wanted = language == Language::korean;
    if (wanted == installed_) return;
    if (!wanted) {
        QCoreApplication::removeTranslator(korean_.get());
        installed_ = false;
        return;
    }
    if (!triedLoading_) {
        triedLoading_ = true;
        // Widgets' words are in the base module's catalogue ("qtbase_ko.qm").
        loaded_ = korean_->load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"), folder_);
    }
    if (loaded_) installed_ = QCoreApplication::installTranslator(korean_.get());
}

} // namespace ulvo
