#include "Views/Components/DestructiveConfirmationPresenter.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Components/DestructiveConfirmationDialogContent.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// The room between a dialog button's text and its frame, on either side.
constexpr int dialogButtonSidePadding = 14;

} // namespace

DestructiveConfirmationPresenter::DestructiveConfirmationPresenter(const ViewContext& context,
                                                                   DestructiveConfirmationCoordinator& coordinator,
                                                                   QWidget* window)
    : QDialog(window), context_(context), coordinator_(coordinator) {
    setObjectName("destructiveConfirmation");
    setWindowModality(Qt::WindowModal);
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    titleLabel_ = new WrappingLabel(this);
    titleLabel_->setWordWrap(true);
    messageLabel_ = new WrappingLabel(this);
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setTextFormat(Qt::PlainText);
    column->addWidget(titleLabel_);
    column->addWidget(messageLabel_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancelButton_ = new QPushButton(this);
    confirmButton_ = new QPushButton(this);
    // Return answers the focused button, as on every Linux desktop. The dialog opens with the focus
    // on Cancel, its default, so Return at once never confirms a risky action; a user who moved the
    // focus to the confirm button and pressed Return meant it.
    confirmButton_->setAutoDefault(true);
    cancelButton_->setAutoDefault(true);
    cancelButton_->setDefault(true);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(confirmButton_);
    column->addLayout(buttons);
    setMinimumWidth(360);
    setMaximumWidth(460);

    connect(confirmButton_, &QPushButton::clicked, this, [this] { coordinator_.confirmPending(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { coordinator_.cancelPending(); });

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    binding_->watch(coordinator.pending());
    binding_->watch(coordinator.confirmationPresented());
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

DestructiveConfirmationPresenter::~DestructiveConfirmationPresenter() = default;

void DestructiveConfirmationPresenter::noteWhereTheUserWas() {
    opener_.clear();
    windowStops_.clear();
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    opener_ = window->focusWidget();
    for (QWidget* stop : tabStopsAsDrawn(*window)) windowStops_.emplace_back(stop);
}

void DestructiveConfirmationPresenter::giveFocusBack() {
    QPointer<QWidget> opener = opener_;
    std::vector<QPointer<QWidget>> stops = std::move(windowStops_);
    opener_.clear();
    windowStops_.clear();
    if (!opener) return;
    // Behind the action the answer runs and the renders it asks for.
    context_.mainQueue().post([opener, stops] {
        const auto usable = [](const QPointer<QWidget>& control) {
            return control && control->isVisible() && control->isEnabled();
        };
        if (!opener) return;
        QWidget* target = usable(opener) ? opener.data() : nullptr;
        const auto at = std::find(stops.begin(), stops.end(), opener);
        for (auto before = at; !target && before != stops.begin();) {
            --before;
            if (usable(*before)) target = before->data();
        }
        if (target && target->window()->focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
    });
}

void DestructiveConfirmationPresenter::reject() {
    if (coordinator_.confirmationPresented().value()) coordinator_.setConfirmationPresented(false);
    QDialog::reject();
    giveFocusBack();
}

void DestructiveConfirmationPresenter::render() {
    const bool presented = coordinator_.confirmationPresented().value();
    // Nothing of a closed dialog is seen: its texts, fonts and size are worked out when it opens
    // (laying out its wrapped texts cost the window it belongs to milliseconds of its start).
    if (!presented && !isVisible()) return;
    const auto content =
        DestructiveConfirmationDialogContent::make(coordinator_.pending().value(), context_.language());
    setPalette(context_.windowPalette());
    setFont(context_.defaultFont());
    setWindowTitle(QString::fromStdString(content.title));
    titleLabel_->setText(QString::fromStdString(content.title));
    titleLabel_->setFont(context_.font(FontStyle::headline, FontWeight::semibold));
    messageLabel_->setText(QString::fromStdString(content.message));
    messageLabel_->setFont(context_.font(FontStyle::callout));
    messageLabel_->setVisible(!content.message.empty());
    cancelButton_->setText(QString::fromStdString(content.cancelButtonTitle));
    confirmButton_->setVisible(content.confirmButtonTitle.has_value());
    confirmButton_->setText(QString::fromStdString(content.confirmButtonTitle.value_or("")));
    const double buttonHeight = context_.buttonMinimumHeight();
    for (QPushButton* button : {cancelButton_, confirmButton_}) {
        button->setMinimumHeight(static_cast<int>(std::ceil(buttonHeight)));
        // The style pads a button's text by a few pixels only: a long title ("Change Display
        // Mode") ran into its frame. Each keeps room on both sides of its text.
        button->setFont(context_.defaultFont());
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        button->setMinimumWidth(textWidth + 2 * dialogButtonSidePadding);
    }
    QPalette confirmPalette = palette();
    if (content.confirmIsDestructive) {
        confirmPalette.setColor(QPalette::ButtonText, context_.color(ThemeToken::destructive));
    }
    confirmButton_->setPalette(confirmPalette);
    confirmButton_->setProperty("destructive", content.confirmIsDestructive);

    // A dialog window does not take its wrapped texts' height for its width by itself: sized to
    // its one-line hint, it cut off the end of a long message (the steps to recover).
    ensurePolished();
    // A hidden dialog's layouts keep the sizes they measured when it was last shown (the button
    // row's height at the previous text size, say): measured from those, the new message lost its
    // last line.
    for (auto* nested : findChildren<QLayout*>()) nested->invalidate();
    const int width = isVisible() ? this->width() : std::clamp(sizeHint().width(), minimumWidth(), maximumWidth());
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    setMinimumHeight(height);
    if (isVisible() && this->height() < height) resize(width, height);
    if (presented && !isVisible()) {
        resize(width, height);
        noteWhereTheUserWas();
        // Each opening starts on Cancel, whichever button had the focus when it last closed.
        cancelButton_->setDefault(true);
        cancelButton_->setFocus(Qt::OtherFocusReason);
        open();
    } else if (!presented && isVisible()) {
        QDialog::done(QDialog::Rejected);
        giveFocusBack();
    }
}

} // namespace ulvo
