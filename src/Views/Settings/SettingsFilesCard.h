#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "Models/SettingsImport/SettingsImportDraft.h"

namespace ulvo {

class SettingsActionCard;
class SettingsFilePanels;
class SettingsImportPreviewSheet;
class SettingsView;
struct SettingsImportConfirmArguments;

// The "설정 파일" card: export the whole configuration to a settings document, or read one and
// open the import preview for it. An export is written whole or not at all, and its outcome is
// one status line. An import reads the chosen file (bounded, whatever kind of file it is),
// validates it and hands the draft to the window, which shows the preview this card builds;
// nothing is stored before the preview is confirmed. The preview closes once confirmed, whether the
// store imported or refused; the store's status message, shown in the window's status bar, says
// which. Main thread only; `view` outlives the card.
class SettingsFilesCard final : public QWidget {
public:
    explicit SettingsFilesCard(SettingsView& view, QWidget* parent = nullptr);
    ~SettingsFilesCard() override;

    // The save and open panels from now on (the desktop's dialogs by default). Exports are
    // written through the view context's file writer.
    void setFilePanels(std::unique_ptr<SettingsFilePanels> panels);

    void exportSettings();
    void importSettings();

    // The preview's confirmation: asks the store to import `draft` with the chosen arguments, then
    // closes the preview whatever the outcome; the store's status message tells it.
    void confirmImport(const SettingsImportDraft& draft, const SettingsImportConfirmArguments& arguments);

    SettingsActionCard& exportAction() const { return *exportAction_; }
    SettingsActionCard& importAction() const { return *importAction_; }

private:
    QWidget* makeImportPreview(const SettingsImportDraft& draft);
    void cancelImport();

    SettingsView& view_;
    std::unique_ptr<SettingsFilePanels> panels_;
    SettingsActionCard* exportAction_;
    SettingsActionCard* importAction_;
};

} // namespace ulvo
