/*
 * Keeps one folder path in a function-local static, written from a dialog's selection and read
 * back when the next dialog is prepared.
 */
#include "Views/Components/FileDialogFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace ulvo {

namespace {

QString& lastFileDialogFolder() {
    static QString folder;
    return folder;
}

} // namespace

void startFileDialogInUsersFolder(QFileDialog& dialog) {
    const QString& last = lastFileDialogFolder();
    dialog.setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath());
}

void rememberFileDialogFolder(const QFileDialog& dialog) {
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return;
    // With several files chosen the first decides: /data/in/a.txt leaves /data/in.
    lastFileDialogFolder() = QFileInfo(chosen.front()).absolutePath();
}

} // namespace ulvo
