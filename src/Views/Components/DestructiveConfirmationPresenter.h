#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace ulvo {

class DestructiveConfirmationCoordinator;
class ViewContext;
class StoreBinding;

// The confirmation dialog of one window: shows the coordinator's pending request whenever the
// coordinator says so, window-modal over `window`, without blocking the event loop. Only its
// confirm button runs the request's action (through the coordinator); the cancel button, Escape
// and closing the dialog run nothing. It opens with the focus on Cancel, its default; Return
// presses the focused button. Main thread only; `context` and `coordinator` outlive it.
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
    // Notes the control of the window the user opened the dialog from, and the window's controls
    // in the order they are drawn.
    void noteWhereTheUserWas();
    // Once the dialog has closed and its action has run: the focus goes back to that control, or,
    // when the action took it away (a preview button disabled by the switch it previewed), to the
    // nearest control drawn before it, rather than to the window's first control.
    void giveFocusBack();

    const ViewContext& context_;
    DestructiveConfirmationCoordinator& coordinator_;
    QLabel* titleLabel_;
    QLabel* messageLabel_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
    std::unique_ptr<StoreBinding> binding_;
    QPointer<QWidget> opener_;
    std::vector<QPointer<QWidget>> windowStops_;
};

} // namespace ulvo
