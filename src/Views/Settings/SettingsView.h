#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/DDCCompatibility/DDCCompatibilityMatrixPreview.h"
#include "Models/Diagnostics/DiagnosticReportPreview.h"
#include "Models/Settings/SettingsCardLayout.h"
#include "Models/SettingsImport/SettingsImportDraft.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace ulvo {

class ChipButton;
class DestructiveConfirmationCoordinator;
class KeyRepeatWatch;
class DestructiveConfirmationPresenter;
class RecentChangeRecoveryPromptView;
class ViewContext;
class SettingsAppearanceCard;
class SettingsAutomationCard;
class SettingsBehaviorCard;
class SettingsCardBand;
class SettingsDisplayCard;
class SettingsRecoveryCard;
class SettingsShortcutsCard;
class SettingsCardGrid;
class SettingsSheetSlot;
class SettingsStatusBarModel;
class StoreStatusLineFeed;
class SettingsStatusBar;
class StoreBinding;

// The settings window's root view: a scrolling column (at most 960 points wide, centred) of three
// titled bands of cards (everyday settings in a two-column masonry that becomes one column at the
// largest text size; files and support; reset), a button that opens the main window, and a bottom
// bar that shows each new result text of the store for 4 seconds. It owns the window's state: the
// confirmation coordinator every card hands its risky actions to, and the items of the three sheets
// (diagnostic report, compatibility matrix, settings import), each shown while its item holds a
// value.
//
// It changes nothing by itself: every control reads a published store property and calls one store
// operation. It re-lays out when the text size changes and relabels when the language changes.
// After its first appearance it asks the store once, 0.18 s later, to read the login item's state
// again, and does so 0.08 s after every later return of the application to the foreground. Main
// thread only; `context` outlives the view.
class SettingsView final : public QWidget {
public:
    SettingsView(ViewContext& context, std::function<void()> openMainWindow, QWidget* parent = nullptr);
    ~SettingsView() override;

    // ---- Sheets ----
    // Builds the content of a sheet for its item; without a builder the item is kept but no sheet
    // shows. The card that fills an item sets its builder.
    using DiagnosticPreviewSheetBuilder = std::function<QWidget*(const DiagnosticReportPreview&)>;
    using CompatibilityMatrixPreviewSheetBuilder = std::function<QWidget*(const DDCCompatibilityMatrixPreview&)>;
    using SettingsImportSheetBuilder = std::function<QWidget*(const SettingsImportDraft&)>;
    void setDiagnosticPreviewSheetBuilder(DiagnosticPreviewSheetBuilder builder);
    void setCompatibilityMatrixPreviewSheetBuilder(CompatibilityMatrixPreviewSheetBuilder builder);
    void setSettingsImportSheetBuilder(SettingsImportSheetBuilder builder);
    // A value shows the sheet (replacing one already shown), none closes it.
    void setDiagnosticPreview(std::optional<DiagnosticReportPreview> preview);
    void setCompatibilityMatrixPreview(std::optional<DDCCompatibilityMatrixPreview> preview);
    void setSettingsImportDraft(std::optional<SettingsImportDraft> draft);
    const std::optional<DiagnosticReportPreview>& diagnosticPreview() const { return diagnosticPreview_; }
    const std::optional<DDCCompatibilityMatrixPreview>& compatibilityMatrixPreview() const {
        return compatibilityMatrixPreview_;
    }
    const std::optional<SettingsImportDraft>& settingsImportDraft() const { return settingsImportDraft_; }
    SettingsSheetSlot& diagnosticPreviewSheet() const { return *diagnosticSheet_; }
    SettingsSheetSlot& compatibilityMatrixPreviewSheet() const { return *matrixSheet_; }
    SettingsSheetSlot& settingsImportSheet() const { return *importSheet_; }

    // ---- Platform ----
    // Brings the main window's getting-started guide back and returns the Korean status text. The
    // application gives it (the guide's flag belongs to the main window); until then the action
    // changes nothing.
    void setOnboardingReset(std::function<std::string()> reset);

    // ---- Cards ----
    SettingsAppearanceCard& appearanceCard() const { return *appearanceCard_; }
    SettingsBehaviorCard& behaviorCard() const { return *behaviorCard_; }
    SettingsAutomationCard& automationCard() const { return *automationCard_; }
    SettingsDisplayCard& displayCard() const { return *displayCard_; }
    SettingsShortcutsCard& shortcutsCard() const { return *shortcutsCard_; }
    SettingsRecoveryCard& recoveryCard() const { return *recoveryCard_; }

    // ---- Window state ----
    ViewContext& context() const { return context_; }
    DestructiveConfirmationCoordinator& destructiveConfirmation() const { return *confirmation_; }
    DestructiveConfirmationPresenter& confirmationPresenter() const { return *presenter_; }
    // The text the bottom bar shows, or none while it is hidden.
    std::optional<std::string> visibleStatusMessage() const;
    // Reports the result of something the user did in this window: the store's status text
    // becomes `message`, and the bar shows it even when that was already the text.
    void presentStatusMessage(const std::string& message);
    SettingsStatusBar& statusBar() const { return *statusBar_; }
    // The undo offer of a mode switch or an arrangement (Restore Layout, a desk setup), in a bar of
    // its own above the status bar, so that it shows in the window where the user acted.
    RecentChangeRecoveryPromptView& recoveryPrompt() const { return *prompt_; }
    // The window's title in the interface language ("Ulvo 설정").
    QString windowTitleText() const;
    ChipButton& openMainWindowButton() const { return *openMainButton_; }

    // ---- Layout ----
    SettingsCardBand& everydayBand() const { return *everydayBand_; }
    SettingsCardBand& filesAndSupportBand() const { return *filesBand_; }
    SettingsCardBand& resetBand() const { return *resetBand_; }
    // The files-and-support grid: the settings-file card and the support card go here.
    SettingsCardGrid& filesAndSupportGrid() const { return *filesGrid_; }
    SettingsCardGrid& resetGrid() const { return *resetGrid_; }
    // The everyday cards as the masonry shows them now, column by column.
    std::vector<std::vector<QWidget*>> frequentColumnsShown() const;
    QWidget* frequentCard(FrequentSettingsCard card) const;
    QScrollArea& scrollArea() const { return *scroll_; }
    int renderCount() const;

    // The application returned to the foreground (not called for the first appearance).
    void applicationBecameActive();

protected:
    void showEvent(QShowEvent* event) override;
    // Return and Enter press the focused button, as Space does: the window's row buttons are
    // pressed by the keys a keyboard user tries first.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab goes through the controls in the order they are drawn, as in every window: the toolbar,
    // the everyday cards column by column, each top to bottom, then the files and support cards and
    // the reset card; within a card line by line. Controls a card adds later (a protected layout's
    // buttons) take their place by where they are shown.
    bool focusNextPrevChild(bool next) override;

private:
    void render();
    void arrangeFrequentCards(const SettingsCardLayout& layout);

    ViewContext& context_;
    std::function<void()> openMainWindow_;
    std::function<std::string()> onboardingReset_;
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmation_;
    DestructiveConfirmationPresenter* presenter_;

    std::optional<DiagnosticReportPreview> diagnosticPreview_;
    std::optional<DDCCompatibilityMatrixPreview> compatibilityMatrixPreview_;
    std::optional<SettingsImportDraft> settingsImportDraft_;
    DiagnosticPreviewSheetBuilder diagnosticBuilder_;
    CompatibilityMatrixPreviewSheetBuilder matrixBuilder_;
    SettingsImportSheetBuilder importBuilder_;
    std::unique_ptr<SettingsSheetSlot> diagnosticSheet_;
    std::unique_ptr<SettingsSheetSlot> matrixSheet_;
    std::unique_ptr<SettingsSheetSlot> importSheet_;

    bool didDeferInitialLaunchStatusRefresh_ = false;
    // Tells the presses of Escape and Ctrl+W that close the window from a held key's repeats.
    KeyRepeatWatch* keyRepeats_ = nullptr;

    ChipButton* openMainButton_;
    QScrollArea* scroll_;
    QWidget* column_;
    SettingsCardBand* everydayBand_;
    QWidget* masonry_;
    QHBoxLayout* masonryColumns_;
    std::vector<QVBoxLayout*> masonryColumnLayouts_;
    SettingsAppearanceCard* appearanceCard_;
    SettingsBehaviorCard* behaviorCard_;
    SettingsAutomationCard* automationCard_;
    SettingsDisplayCard* displayCard_;
    SettingsShortcutsCard* shortcutsCard_;
    SettingsRecoveryCard* recoveryCard_;
    std::map<FrequentSettingsCard, QWidget*> frequentCards_;
    std::optional<SettingsCardLayout> arrangedLayout_;
    SettingsCardBand* filesBand_;
    SettingsCardGrid* filesGrid_;
    SettingsCardBand* resetBand_;
    SettingsCardGrid* resetGrid_;
    SettingsStatusBar* statusBar_;
    RecentChangeRecoveryPromptView* prompt_;
    std::unique_ptr<SettingsStatusBarModel> statusModel_;
    std::unique_ptr<StoreStatusLineFeed> statusFeed_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
