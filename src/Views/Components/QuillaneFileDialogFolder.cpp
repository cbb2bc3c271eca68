/*
 * Keeps the folder of the last chosen file in a static string, so it lasts for the run of the
 * program and is not written to disk.
 */
#include "Views/Components/QuillaneFileDialogFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace ulvo {

namespace {

QString& quillaneLastFileDialogFolder() {
    static QString folder;
    return folder;
}

} // namespace

void startQuillaneFileDialogInUsersFolder(QFileDialog& dialog) {
    const QString& last = quillaneLastFileDialogFolder();
    // The remembered folder may have gone since, so it is checked at each use.
    dialog.setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath());
}

void rememberQuillaneFileDialogFolder(const QFileDialog& dialog) {
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return;
    quillaneLastFileDialogFolder() = QFileInfo(chosen.front()).absolutePath();
}

} // namespace ulvo
