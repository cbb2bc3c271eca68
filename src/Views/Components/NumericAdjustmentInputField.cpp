/*
 * Shows a value in a right-aligned line edit with a unit label beside it, while an edit model
 * holds the text. Each user action goes to the model first, and syncText then copies the model's
 * text back, so the model has the last word on what the box shows. New row inputs arrive through
 * setConfiguration and environment changes through the binding, which runs render. Show and hide
 * events tell the model when the field appears and disappears, and paintEvent draws the rounded
 * background according to the model's focus state.
 */
#include "Views/Components/NumericAdjustmentInputField.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <cmath>

#include "Models/Components/NumericEditCoordinator.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/NumericEditEnvironment.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

NumericAdjustmentInputField::NumericAdjustmentInputField(ViewContext& context,
                                                         NumericAdjustmentInputConfiguration configuration,
                                                         QWidget* parent)
    : QWidget(parent), context_(context),
      model_(std::make_unique<NumericAdjustmentInputModel>(std::move(configuration), nullptr)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 2, 5, 2);
    textBox_ = new QLineEdit(this);
    textBox_->setFrame(false);
    textBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    textBox_->setAttribute(Qt::WA_MacShowFocusRect, false);
    textBox_->installEventFilter(this);
    layout->addWidget(textBox_);
    unitLabel_ = new QLabel(this);
    unitLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(unitLabel_);

    // QLineEdit emits textEdited for the user's edits but not for setText, so the setText call
    // inside syncText cannot lead back into this handler.
    connect(textBox_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_->typeText(text.toStdString());
        syncText();
    });
    connect(textBox_, &QLineEdit::returnPressed, this, [this] {
        model_->commitText();
        syncText();
    });
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    render();
}

NumericAdjustmentInputField::~NumericAdjustmentInputField() {
    // The box outlives model_: members are destroyed first, and the QWidget base deletes its child
    // widgets afterwards. Removing the filter here keeps late focus events of the box away from
    // the model.
    textBox_->removeEventFilter(this);
}

void NumericAdjustmentInputField::setConfiguration(NumericAdjustmentInputConfiguration configuration) {
    // Copied before the update, because update replaces the configuration that the comparison
    // below needs the old style from.
    const auto previousStyle = model_->configuration().style;
    model_->update(std::move(configuration));
    syncText();
    // The style decides the spacing, both widths and the unit label, so a new style takes a full
    // render.
    if (previousStyle != model_->configuration().style) {
        render();
    } else {
        const QString hint =
            QString::fromStdString(numeric_input::accessibilityHint(model_->configuration(), context_.language()));
        setToolTip(hint);
        textBox_->setAccessibleDescription(hint);
    }
}

void NumericAdjustmentInputField::render() {
    const auto& configuration = model_->configuration();
    const auto style = configuration.style;
    const auto textSize = context_.textSize();
    const bool decimal = style == NumericAdjustmentStyle::decimal;
    static_cast<QHBoxLayout*>(layout())->setSpacing(decimal ? 3 : 6);

    textBox_->setFont(context_.font(FontStyle::measurement));
    // Rounded up so that a fractional width does not cut the last digit: 41.2 becomes 42.
    textBox_->setFixedWidth(static_cast<int>(std::ceil(numeric_input::textFieldWidth(style, textSize))));
    // The palette is copied and only two roles change. The transparent base lets the background
    // drawn by paintEvent show through the box.
    QPalette palette = textBox_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, context_.primaryLabelColor());
    textBox_->setPalette(palette);

    unitLabel_->setVisible(!decimal);
    // The size is passed along with the data, so the text needs no terminating zero.
    unitLabel_->setText(QString::fromUtf8(unitLabel(style).data(), static_cast<int>(unitLabel(style).size())));
    unitLabel_->setFont(context_.font(FontStyle::caption2, FontWeight::bold, FontDesign::monospaced));
    unitLabel_->setMinimumWidth(static_cast<int>(numeric_input::unitLabelWidth(style)));
    QPalette unitPalette = unitLabel_->palette();
    unitPalette.setColor(QPalette::WindowText, context_.color(ThemeToken::accentText));
    unitLabel_->setPalette(unitPalette);
    unitLabel_->setAccessibleName(QString());

    const QString label = QString::fromStdString(numeric_input::accessibilityLabel(configuration, context_.language()));
    const QString hint = QString::fromStdString(numeric_input::accessibilityHint(configuration, context_.language()));
    textBox_->setAccessibleName(label);
    textBox_->setAccessibleDescription(hint);
    setAccessibleName(label);
    setToolTip(hint);
    // The control grows past the design's width only where a larger font needs it.
    setMinimumWidth(static_cast<int>(std::ceil(numeric_input::controlWidth(style, textSize))));
    syncText();
    update();
}

// Focus events are only observed here: the model gets the new state, a repaint follows because
// paintEvent reads it, and the box still handles the event itself.
bool NumericAdjustmentInputField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textBox_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            model_->setFocused(true);
            update();
            break;
        case QEvent::FocusOut:
            model_->setFocused(false);
            update();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                // The order matters: the text is restored and shown before the focus goes.
                // clearFocus sends a FocusOut that comes back through this filter and marks the
                // model as unfocused. Returning true ends the key press here, so Escape does not
                // also reach a surrounding dialog, which would close on it.
                model_->cancelTextEdit();
                syncText();
                textBox_->clearFocus();
                return true;
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NumericAdjustmentInputField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Looked up at each show, so a field moved into its form after construction still finds the
    // coordinator. It is set before appear, so that the model already has it by then.
    model_->setCoordinator(numericEditCoordinatorOf(*this));
    model_->appear();
}

void NumericAdjustmentInputField::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_->disappear();
}

void NumericAdjustmentInputField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = model_->isFocused();
    // A pen 1 wide is centred on its path, so half a unit of inset keeps the whole border inside:
    // a width of 60 gives a frame from 0.5 to 59.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(context_.color(ThemeToken::surface, focused ? 0.96 : 0.54));
    QColor border = context_.secondaryLabelColor();
    border.setAlphaF(static_cast<float>(focused ? 0.45 : 0.22));
    painter.setPen(QPen(border, 1));
    painter.drawRoundedRect(frame, 5, 5);
}

void NumericAdjustmentInputField::syncText() {
    const QString text = QString::fromStdString(model_->text());
    // setText moves the cursor to the end and drops the selection and undo history, so it is
    // skipped when the text already matches.
    if (textBox_->text() != text) {
        const int cursor = textBox_->cursorPosition();
        textBox_->setText(text);
        // Keeps the cursor where the user left it, limited to the new length: position 5 in a text
        // cut to 2 characters becomes 2.
        textBox_->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
}

} // namespace ulvo
