#pragma once

#include <QWidget>
#include <memory>

class QLabel;

namespace ulvo {

class DestructiveConfirmationCoordinator;
class ViewContext;
class SettingsActionCard;
class SettingsSectionCard;
class StoreBinding;

// The "안전 복구" card of the reset band: one action that resets every setting and saved colour
// value, only after the window's destructive confirmation (a press while any confirmation is
// pending is dropped). When the store could not reset because a comparison could not be ended,
// the status line says that nothing was reset. Main thread only; `context` and `confirmation`
// outlive it.
class SettingsRecoveryCard final : public QWidget {
public:
    SettingsRecoveryCard(ViewContext& context, DestructiveConfirmationCoordinator& confirmation,
                         QWidget* parent = nullptr);
    ~SettingsRecoveryCard() override;

    SettingsActionCard& resetAction() const { return *reset_; }
    QLabel& warningLine() const { return *warning_; }

private:
    void render();

    ViewContext& context_;
    DestructiveConfirmationCoordinator& confirmation_;
    SettingsSectionCard* card_;
    QLabel* warning_;
    SettingsActionCard* reset_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
