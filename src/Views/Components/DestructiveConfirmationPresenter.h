#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace ulvo {

class DestructiveConfirmationCoordinator;
class ViewContext;
class StoreBinding;

// The confirmation dialog of one window: shows the coordinator's pending request whenever the
// coordinator says so, window-modal over `window`, without blocking the event loop. Only its
// confirm button runs the request's action (through the coordinator); the cancel button, Escape
// and closing the dialog run nothing. Main thread only; `context` and `coordinator` outlive it.
class DestructiveConfirmationPresenter final : public QDialog {
public:
    DestructiveConfirmationPresenter(const ViewContext& context, DestructiveConfirmationCoordinator& coordinator,
                                     QWidget* window);
    ~DestructiveConfirmationPresenter() override;

    QPushButton& confirmButton() const { return *confirmButton_; }
    QPushButton& cancelButton() const { return *cancelButton_; }
    QLabel& titleLabel() const { return *titleLabel_; }
    QLabel& messageLabel() const { return *messageLabel_; }

    // Closing by any means other than the two buttons (Escape, the window's close button).
    void reject() override;

private:
    void render();

    const ViewContext& context_;
    DestructiveConfirmationCoordinator& coordinator_;
    QLabel* titleLabel_;
    QLabel* messageLabel_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
