/*
 * Runs a modal file dialog for saving or for opening and turns an accepted choice into a path,
 * anything else into no path. Each chooser sets up its own dialog and hands it to one shared step,
 * which applies the owner's look, shows the dialog, gives the focus back and remembers the folder.
 * The window is held through a weak pointer, so once it is destroyed it reads as null here.
 */
#include "Views/Settings/SettingsFilePanels.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Views/Components/FileDialogFolder.h"
#include "Views/Components/FileDialogLocale.h"
#include "Views/Components/WindowEnvironment.h"

namespace ulvo {
namespace {

const QString settingsJSONFilter = QStringLiteral("JSON (*.json)");

class DesktopSettingsFilePanels final : public SettingsFilePanels {
public:
    explicit DesktopSettingsFilePanels(QWidget& parent) : parent_(&parent) {}

    std::optional<std::filesystem::path> chooseSaveLocation(const std::string& title,
                                                            const std::string& defaultFileName) override {
        QFileDialog dialog(owner(), QString::fromStdString(title));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(settingsJSONFilter);
        // Completes a name typed without an extension: "backup" comes back as "backup.json".
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.selectFile(QString::fromStdString(defaultFileName));
        return chosenPath(dialog);
    }

    std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title) override {
        QFileDialog dialog(owner(), QString::fromStdString(title));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(settingsJSONFilter);
        return chosenPath(dialog);
    }

private:
    // The dialog hangs from what the user is in: a report sheet open over the window, else the window.
    QWidget* owner() const {
        QWidget* modal = QApplication::activeModalWidget();
        return modal ? modal : parent_.data();
    }

    std::optional<std::filesystem::path> chosenPath(QFileDialog& dialog) const {
        if (parent_) applyOwnerLook(dialog, *parent_);
        writeFileDetailsInInterfaceLocale(dialog);
        startFileDialogInUsersFolder(dialog);
        // The control that opened the dialog has the focus again when it closes, in its own window,
        // unless that window was closed meanwhile: it stays closed.
        const QPointer<QWidget> focused = QApplication::focusWidget();
        // exec() runs its own event loop, so widgets can be destroyed before it returns; the
        // focused one is therefore held in a QPointer and tested again below.
        const int result = dialog.exec();
        if (focused && focused->isVisible()) {
            focused->window()->activateWindow();
            focused->setFocus(Qt::OtherFocusReason);
        }
        if (result != QDialog::Accepted) return std::nullopt;
        // Reached for an accepted dialog only, so browsing around and then cancelling does not
        // change the remembered folder.
        rememberFileDialogFolder(dialog);
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
        return std::filesystem::path(files.first().toStdString());
    }

    QPointer<QWidget> parent_;
};

} // namespace

std::unique_ptr<SettingsFilePanels> makeDesktopSettingsFilePanels(QWidget& parent) {
    return std::make_unique<DesktopSettingsFilePanels>(parent);
}

} // namespace ulvo
