#pragma once

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace ulvo {

class DestructiveConfirmationCoordinator;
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

private:
    void render();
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
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
