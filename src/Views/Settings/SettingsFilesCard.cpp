/*
 * Carries two actions, export and import, from the press to a status message. Export asks for a
 * destination and writes the current preferences there; import turns a chosen file into a draft
 * and gives it to the window, which gets its preview from the builder registered here. Confirming
 * and cancelling the preview both end the import by clearing the window's draft.
 */
#include "Views/Settings/SettingsFilesCard.h"

#include <QVBoxLayout>

#include "Models/Settings/SettingsExportDocument.h"
#include "Services/SettingsDocument/SettingsFileImport.h"
#include "Models/Settings/SettingsImportPreviewModel.h"
#include "Models/SettingsDocument/SettingsDocument.h"
#include "Platform/AtomicFileWriter.h"
#include "Services/DisplayStore/DisplayStoreConfigurationOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Views/Components/ViewContext.h"
#include "Views/Settings/Import/SettingsImportPreviewSheet.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsFilePanels.h"
#include "Views/Settings/SettingsSectionCard.h"
#include "Views/Settings/SettingsView.h"

namespace ulvo {

SettingsFilesCard::SettingsFilesCard(SettingsView& view, QWidget* parent)
    : QWidget(parent), view_(view), panels_(makeDesktopSettingsFilePanels(view)) {
    setObjectName(QStringLiteral("SettingsFilesCard"));
    auto& context = view_.context();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new SettingsSectionCard(context, "설정 파일", Glyph::settingsImport, SettingsInk::accent, this);
    exportAction_ = new SettingsActionCard(
        context, "내보내기", "현재 설정을 JSON 파일로 저장합니다.", ChipProminence::neutral,
        [this] { exportSettings(); }, card);
    importAction_ = new SettingsActionCard(
        context, "가져오기", "적용 전 미리보기에서 매핑을 확인합니다.", ChipProminence::accent,
        [this] { importSettings(); }, card);
    card->contentLayout()->addWidget(exportAction_);
    card->contentLayout()->addWidget(importAction_);
    column->addWidget(card);

    // importSettings() only sets the draft; the preview itself is made through this callback,
    // which uses the card and so needs it alive.
    view_.setSettingsImportSheetBuilder([this](const SettingsImportDraft& draft) { return makeImportPreview(draft); });
}

SettingsFilesCard::~SettingsFilesCard() = default;

// The new panels replace and destroy the old ones. They must not be null, as both actions call
// them unchecked.
void SettingsFilesCard::setFilePanels(std::unique_ptr<SettingsFilePanels> panels) {
    panels_ = std::move(panels);
}

void SettingsFilesCard::exportSettings() {
    auto& context = view_.context();
    const auto destination = panels_->chooseSaveLocation(context.text("Ulvo 설정 내보내기").toStdString(),
                                                         std::string(SettingsDocument::defaultFileName));
    // A cancelled panel ends here without a status message, so the message already shown stays.
    if (!destination) return;
    const DisplayStoreFacets& store = context.facets();
    // The context's writer as it is now: the one the application (or a test) last gave it.
    const auto writer = context.fileWriter();
    // Preferences and time are read after the panel has closed, so a change made while it was open
    // is part of the export.
    const auto outcome = SettingsExportDocument::exportSettings(
        store.configuration.currentPreferences(), store.displays.now(), *destination, *writer, context.language());
    view_.presentStatusMessage(outcome.statusMessage);
}

void SettingsFilesCard::importSettings() {
    auto& context = view_.context();
    const auto chosen = panels_->chooseFileToOpen(context.text("Ulvo 설정 가져오기").toStdString());
    if (!chosen) return;
    auto outcome = SettingsFileImport::importFile(
        *chosen, {SettingsFileLoader::fileSize, SettingsFileLoader::readBounded}, context.language());
    // Without a draft the window keeps what it had, and the message below gives the outcome in
    // both cases.
    if (outcome.draft) view_.setSettingsImportDraft(std::move(outcome.draft));
    view_.presentStatusMessage(outcome.statusMessage);
}

QWidget* SettingsFilesCard::makeImportPreview(const SettingsImportDraft& draft) {
    auto* preview = new SettingsImportPreviewSheet(view_.context(), draft, [this] { cancelImport(); }, {});
    // The draft the preview was built for is the one confirmed, whatever the window holds later.
    preview->setConfirmHandler(
        [this, built = draft](const SettingsImportConfirmArguments& arguments) { confirmImport(built, arguments); });
    return preview;
}

// Cancelling stores no settings. Its message goes to the store's status, whereas export and file
// reading present theirs through the window.
void SettingsFilesCard::cancelImport() {
    view_.setSettingsImportDraft(std::nullopt);
    view_.context().facets().displays.assignStatusMessage("설정 가져오기를 취소했습니다");
}

void SettingsFilesCard::confirmImport(const SettingsImportDraft& draft,
                                      const SettingsImportConfirmArguments& arguments) {
    const DisplayStoreFacets& store = view_.context().facets();
    // A refusal (a display chosen twice or one look-alikes share, a comparison that could not end)
    // stores nothing; the store's status message gives its reason, as it tells a success.
    (void)store.configuration.confirmSettingsImport(draft, arguments.mode, arguments.mappings,
                                                    arguments.switchSelectionToMappedDisplay);
    // Comes last because `draft` can be the copy held by the preview's confirm handler, and
    // clearing the window's draft closes that preview; neither argument should be used after this.
    view_.setSettingsImportDraft(std::nullopt);
}

} // namespace ulvo
