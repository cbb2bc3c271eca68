#pragma once

class QFileDialog;

namespace ulvo {

// Qt's own file dialog writes each file's size and modification time by the session's locale
// (LANG), whatever language the interface speaks: an English interface in a Korean session showed
// Korean dates. With this its detail columns write them by Qt's default locale, which follows the
// interface language, as the rest of the dialog's words do. A desktop's own dialog, where one
// stands in for Qt's, writes as the desktop does and is left alone. Call before the dialog shows.
void writeFileDetailsInInterfaceLocale(QFileDialog& dialog);

} // namespace ulvo
