#pragma once

#include <QString>
#include <memory>

#include "Models/Language.h"

class QTranslator;

namespace ulvo {

// Qt's own words in the interface language: the labels of its file chooser ("Look in", "File
// name"), the standard buttons of its dialogs ("Open", "Cancel") and its text fields' context
// menus. They come from Qt's translation catalogues (Debian's qt6-translations-l10n); without the
// Korean catalogue they stay in English, which is no failure. Qt announces the change to every
// widget, so a dialog that is open follows a language switch. Main thread only, with a
// QCoreApplication running; the translator is removed when this goes.
class ToolkitTranslations {
public:
    // `folder`: where the catalogues are looked for; Qt's own translations folder when empty.
    explicit ToolkitTranslations(QString folder = QString());
    ~ToolkitTranslations();
    ToolkitTranslations(const ToolkitTranslations&) = delete;
    ToolkitTranslations& operator=(const ToolkitTranslations&) = delete;

    // Installs the catalogue of `language` (Korean) or removes it (English: Qt's own texts), and
    // makes Qt's default locale that of `language` (ko_KR or en_US).
    void follow(Language language);
    // Whether Qt's Korean catalogue was found and is in use now.
    bool koreanInstalled() const { return installed_; }

private:
    QString folder_;
    std::unique_ptr<QTranslator> korean_;
    bool loaded_ = false;
    bool triedLoading_ = false;
    bool installed_ = false;
};

} // namespace ulvo
