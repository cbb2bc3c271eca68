#include "Views/Settings/SettingsFilePanels.h"

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Views/Components/QuillaneWindowEnvironment.h"

namespace ulvo {
namespace {

const QString settingsJSONFilter = QStringLiteral("JSON (*.json)");

class DesktopSettingsFilePanels final : public SettingsFilePanels {
public:
    explicit DesktopSettingsFilePanels(QWidget& parent) : parent_(&parent) {}

    std::optional<std::filesystem::path> chooseSaveLocation(const std::string& title,
                                                            const std::string& defaultFileName) override {
        QFileDialog dialog(parent_, QString::fromStdString(title));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(settingsJSONFilter);
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.selectFile(QString::fromStdString(defaultFileName));
        return chosenPath(dialog);
    }

    std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title) override {
        QFileDialog dialog(parent_, QString::fromStdString(title));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(settingsJSONFilter);
        return chosenPath(dialog);
    }

private:
    std::optional<std::filesystem::path> chosenPath(QFileDialog& dialog) const {
        if (parent_) applyQuillaneOwnerLook(dialog, *parent_);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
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
