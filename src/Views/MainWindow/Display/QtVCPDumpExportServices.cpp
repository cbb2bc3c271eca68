/*
 * Puts a text on the desktop's clipboard, and asks the user where to save a file. The clipboard
 * answers at once with a bool, gained by reading the text back; the dialog answers through a
 * callback some time after present() has returned.
 */
#include "Views/MainWindow/Display/QtVCPDumpExportServices.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <utility>

#include "Views/Components/FileDialogFolder.h"
#include "Views/Components/FileDialogLocale.h"
#include "Views/Components/WindowEnvironment.h"

namespace ulvo {

bool QtVCPDumpPasteboard::replaceText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    const QString wanted = QString::fromStdString(text);
    clipboard->clear();
    clipboard->setText(wanted);
    // A clipboard that refused the text (no owner could be taken) reads back something else.
    return clipboard->text() == wanted;
}

void QtVCPDumpSavePanel::present(const std::string& proposedName,
                                 std::function<void(std::optional<std::filesystem::path>)> completion) {
    auto* dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("JSON (*.json)"));
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(QString::fromStdString(proposedName));
    if (lookOwner_) applyOwnerLook(*dialog, *lookOwner_);
    writeFileDetailsInInterfaceLocale(*dialog);
    startFileDialogInUsersFolder(*dialog);
    // The dialog is also the context of this connection, so the stored completion goes when the
    // dialog does. The chosen files are read in here because the dialog deletes itself once
    // closed.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty()) {
            completion(std::nullopt);
            return;
        }
        rememberFileDialogFolder(*dialog);
        completion(std::filesystem::path(chosen.front().toStdString()));
    });
    // open() returns at once, unlike exec(), which is why the dialog lives on the heap and not on
    // this method's stack.
    dialog->open();
}

} // namespace ulvo
