#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "Models/Settings/SettingsImportPreviewModel.h"
#include "Models/SettingsImport/SettingsImportDraft.h"

class QScrollArea;

namespace ulvo {

class ViewContext;
class WrappingLabel;
class SettingsImportChangePlanSection;
class SettingsImportFooter;
class SettingsImportMappingSection;
class SettingsImportModeSection;
class SettingsImportSummarySection;
class StoreBinding;

// The preview of a decoded settings file before anything is stored: a header, then (scrolling)
// the import mode, what the file carries, where each imported display's values go and the change
// plan, then the footer with "취소" and "가져오기". The connected displays, their aliases and this
// machine's hot-key settings are read from the store at every render; the mode, the row choices
// and the selection switch live only as long as the sheet. Confirming hands the choices to
// `onConfirm` (computed at the press) and cancelling calls `onCancel`; the sheet never closes
// itself and stores nothing. At least 560 points high and as wide as the text size asks.
// Main thread only; `context` outlives it.
class SettingsImportPreviewSheet final : public QWidget {
public:
    using ConfirmHandler = std::function<void(const SettingsImportConfirmArguments&)>;

    SettingsImportPreviewSheet(const ViewContext& context, SettingsImportDraft draft, std::function<void()> onCancel,
                               ConfirmHandler onConfirm, QWidget* parent = nullptr);
    ~SettingsImportPreviewSheet() override;

    // The handler of later confirmations.
    void setConfirmHandler(ConfirmHandler handler) { onConfirm_ = std::move(handler); }

    const SettingsImportPreviewModel& model() const { return model_; }
    SettingsImportModeSection& modeSection() const { return *modeSection_; }
    SettingsImportSummarySection& summarySection() const { return *summarySection_; }
    SettingsImportMappingSection& mappingSection() const { return *mappingSection_; }
    SettingsImportChangePlanSection& changePlanSection() const { return *changePlanSection_; }
    SettingsImportFooter& footer() const { return *footer_; }
    QScrollArea& scrollArea() const { return *scroll_; }
    int renderCount() const;

protected:
    // Return and Enter press "가져오기" while it is enabled, as a default button would.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab follows the sheet as drawn (the mapping menus before the footer's buttons).
    bool focusNextPrevChild(bool next) override;

private:
    void render();
    void readStore();
    void confirm();

    const ViewContext& context_;
    SettingsImportPreviewModel model_;
    std::function<void()> onCancel_;
    ConfirmHandler onConfirm_;
    WrappingLabel* title_;
    WrappingLabel* subtitle_;
    QWidget* dividers_[2];
    QScrollArea* scroll_;
    SettingsImportModeSection* modeSection_;
    SettingsImportSummarySection* summarySection_;
    SettingsImportMappingSection* mappingSection_;
    SettingsImportChangePlanSection* changePlanSection_;
    SettingsImportFooter* footer_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
