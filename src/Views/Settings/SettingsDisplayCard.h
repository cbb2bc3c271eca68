#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "Models/UUID.h"

class QLabel;
class QPushButton;

namespace ulvo {

class DestructiveConfirmationCoordinator;
struct RecentChangeRecoveryPrompt;
class ViewContext;
class SettingsSectionCard;
class SettingsToggleRow;
class StoreBinding;

// The "모니터 동작" card: brightness sync, adaptive brightness from the built-in display, the
// software-dimming fallback (usable only while adjusted colour is applied), and the protection of
// the display arrangement: save the current positions as a baseline, see how many displays moved,
// restore or delete it. Replacing, restoring and deleting a baseline ask the window's confirmation
// first; a press while any confirmation is pending is dropped. Main thread only; `context` and
// `confirmation` outlive it.
class SettingsDisplayCard final : public QWidget {
public:
    SettingsDisplayCard(ViewContext& context, DestructiveConfirmationCoordinator& confirmation,
                        QWidget* parent = nullptr);
    ~SettingsDisplayCard() override;

    SettingsToggleRow& brightnessSyncRow() const { return *sync_; }
    SettingsToggleRow& adaptiveBrightnessRow() const { return *adaptive_; }
    SettingsToggleRow& dimmingFallbackRow() const { return *fallback_; }
    QLabel& layoutDescription() const { return *description_; }
    QPushButton& saveLayoutButton() const { return *save_; }
    QPushButton& restoreLayoutButton() const { return *restore_; }
    QPushButton& deleteLayoutButton() const { return *delete_; }
    QLabel& driftSummary() const { return *drift_; }

    // The control the change `prompt` offers to undo was made with, when this card made it (a
    // restore of the layout): Restore Layout, or while nothing has moved and it is disabled, the
    // button above it, from which Restore Layout takes the keyboard once an undo has moved the
    // displays again. Nothing for a change made elsewhere.
    QWidget* controlOfChange(const RecentChangeRecoveryPrompt& prompt, bool undoing);

private:
    void render();
    // Gives the keyboard to Restore Layout once it can take it, after an undo answered from the
    // window's recovery card left it on the button above.
    void returnFocusToRestore();
    void saveLayout();

    ViewContext& context_;
    DestructiveConfirmationCoordinator& confirmation_;
    SettingsSectionCard* card_;
    SettingsToggleRow* sync_;
    SettingsToggleRow* adaptive_;
    SettingsToggleRow* fallback_;
    QLabel* heading_;
    QLabel* description_;
    QPushButton* save_;
    QPushButton* restore_;
    QPushButton* delete_;
    QLabel* drift_;
    // The prompt the last restore made here published, and whether an undo of it waits to give
    // Restore Layout the keyboard.
    std::optional<UUID> restorePromptID_;
    bool restoreTakesFocusBack_ = false;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
