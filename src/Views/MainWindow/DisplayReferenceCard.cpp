/*
 * Builds a card once in its constructor and leaves every text, font and colour to render(), which
 * a store binding runs again when something it watches changes. The constructor picks one vertical
 * stack, either the card's own or the soft panel's, and fills it from top to bottom with title
 * row, divider, caller's content and footer. The numeric edit coordinator links the ends: its two
 * watched values decide whether the footer shows and whether Apply is enabled, and Apply hands the
 * commit back to it. The help button keeps the last rendered message and makes a new popover from
 * it at each opening.
 */
#include "Views/MainWindow/DisplayReferenceCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "Models/Components/NumericEditCoordinator.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/NumericEditEnvironment.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// Used twice, for the popover's fixed width and for centring it under the button, so the two
// cannot drift apart.
constexpr int referenceCardPopoverWidth = 240;

// The help popover: the card's help text, 240 points wide, closed by a click outside it.
class ReferenceCardHelpPopover final : public QFrame {
public:
    ReferenceCardHelpPopover(const ViewContext& context, const QString& message, QWidget* parent)
        : QFrame(parent, Qt::Popup) {
        // Closing destroys the popover, which is what empties the button's QPointer and lets the
        // next toggle() build a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
        setFixedWidth(referenceCardPopoverWidth);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        auto* label = new WrappingLabel(this);
        label->setObjectName(QStringLiteral("referenceCardHelpMessage"));
        label->setText(message);
        label->setFont(context.font(FontStyle::caption));
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, context.color(ThemeToken::surface));
        palette.setColor(QPalette::WindowText, context.color(ThemeToken::textPrimary));
        setPalette(palette);
        setAutoFillBackground(true);
        label->setPalette(palette);
        layout->addWidget(label);
    }
};

} // namespace

// The "?" of a card with help: toggles the popover.
class DisplayReferenceCard::HelpButton final : public QAbstractButton {
public:
    HelpButton(const ViewContext& context, QWidget* parent) : QAbstractButton(parent), context_(context) {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        QObject::connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });
    }
    // Read only when a popover is created: one that is already open keeps the text it was opened
    // with.
    void setMessage(const QString& message) { message_ = message; }
    QWidget* popover() const { return popover_; }

    // An existing popover is closed and nothing else happens; otherwise a new one is built, sized,
    // placed and shown. The button is its parent, so an open popover goes when the button does.
    void toggle() {
        if (popover_) {
            popover_->close();
            return;
        }
        popover_ = new ReferenceCardHelpPopover(context_, message_, this);
        popover_->adjustSize();
        // Centred under the button with a gap of 4. For the 22 by 22 button the local point is (11
        // - 120, 22 + 4) = (-109, 26), then mapped to the screen because a popup is positioned in
        // global coordinates.
        const QPoint below = mapToGlobal(QPoint(width() / 2 - referenceCardPopoverWidth / 2, height() + 4));
        popover_->move(below);
        popover_->show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = context_.secondaryLabelColor();
        // The circle grows with the text size while the button stays 22 wide: at scale 1 it is 12
        // across and runs from 5 to 17 on both axes.
        const double diameter = 12 * context_.textScale();
        const QRectF circle(QRectF(rect()).center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
        painter.setPen(QPen(ink, 1.4));
        painter.drawEllipse(circle);
        QFont font = context_.font(FontStyle::caption2, FontWeight::semibold);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        painter.setFont(font);
        painter.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
    }

private:
    const ViewContext& context_;
    QString message_;
    // Becomes null by itself when the popover is deleted on closing, so it never points at a
    // destroyed widget.
    QPointer<QWidget> popover_;
};

DisplayReferenceCard::DisplayReferenceCard(const ViewContext& context, std::string title,
                                           std::optional<std::string> help, bool isFlat, QWidget* parent)
    : QWidget(parent), context_(context), titleText_(std::move(title)), help_(std::move(help)), isFlat_(isFlat),
      coordinator_(std::make_unique<NumericEditCoordinator>()) {
    setObjectName(QStringLiteral("referenceCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* stack = nullptr;
    if (isFlat_) {
        stack = new QVBoxLayout();
        outer->addLayout(stack);
    } else {
        panel_ = new PanelFrame(context_, PanelKind::soft, 14, 16, this);
        outer->addWidget(panel_);
        stack = panel_->contentLayout();
        // The card's content fills the panel: an aligned layout is given only its size hint's
        // height, which cuts off the last lines of wrapped text that needs more at the card's width.
        stack->setAlignment(Qt::Alignment());
    }
    stack->setSpacing(10);
    // Parent of the title, help button, divider and footer: the widget whose layout holds the
    // stack.
    QWidget* host = isFlat_ ? static_cast<QWidget*>(this) : panel_;

    if (!titleText_.empty()) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        title_ = new WrappingLabel(host);
        title_->setObjectName(QStringLiteral("referenceCardTitle"));
        setAccessibleRole(*title_, AccessibleRole::heading);
        row->addWidget(title_, 1);
        // The help button lives in the title row, so a card with help but an empty title gets
        // none, and helpButton_ stays null.
        if (help_) {
            helpButton_ = new HelpButton(context_, host);
            row->addWidget(helpButton_, 0, Qt::AlignTop);
        }
        stack->addLayout(row);
    }
    if (isFlat_) {
        auto* line = new QFrame(host);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setFixedHeight(1);
        divider_ = line;
        stack->addWidget(divider_);
    }
    // Left empty here: whatever the caller adds later lands between the title or divider and the
    // footer.
    content_ = new QVBoxLayout();
    content_->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(content_);

    footer_ = new QWidget(host);
    footer_->setObjectName(QStringLiteral("referenceCardFooter"));
    auto* footerStack = new QVBoxLayout(footer_);
    footerStack->setContentsMargins(0, 2, 0, 0);
    footerStack->setSpacing(6);
    instruction_ = new WrappingLabel(footer_);
    instruction_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    footerStack->addWidget(instruction_);
    apply_ = new QPushButton(footer_);
    apply_->setObjectName(QStringLiteral("referenceCardApply"));
    footerStack->addWidget(apply_, 0, Qt::AlignRight);
    stack->addWidget(footer_);
    QObject::connect(apply_, &QPushButton::clicked, this, [this] { apply(); });

    // Fields inside the content find this card's coordinator as their nearest form.
    setNumericEditCoordinator(*this, coordinator_.get());
    resignsTextInputOnOutsideClick(*this);

    // Comes last because render() uses the footer, instruction, Apply button and coordinator
    // without null checks. The two coordinator values watched below are the ones it reads.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->watch(coordinator_->hasRegisteredInputs);
    binding_->watch(coordinator_->hasPendingEdits);
    binding_->renderNow();
}

DisplayReferenceCard::~DisplayReferenceCard() {
    // Number fields in the content tell the card's coordinator that they are going while they are
    // destroyed, so the content goes before the coordinator does.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Defined here because the conversion to QAbstractButton needs the complete HelpButton type, which
// the header only declares.
QAbstractButton* DisplayReferenceCard::helpButton() const {
    return helpButton_;
}

QWidget* DisplayReferenceCard::helpPopover() const {
    return helpButton_ ? helpButton_->popover() : nullptr;
}

// Has a visible effect only through render(), and only when the card has no title text, since a
// title takes precedence there.
void DisplayReferenceCard::setAccessibleTitle(std::string title) {
    accessibleTitle_ = std::move(title);
    binding_->markDirty();
}

void DisplayReferenceCard::render() {
    const double scale = context_.textScale();
    if (title_) {
        title_->setText(context_.text(titleText_));
        title_->setFont(context_.font(isFlat_ ? FontStyle::headline : FontStyle::sectionLabel, FontWeight::semibold));
        QPalette palette = title_->palette();
        palette.setColor(QPalette::WindowText, context_.primaryLabelColor());
        title_->setPalette(palette);
    }
    // The help and Apply buttons of every card read alike: each says which card it belongs to.
    const QString cardName = context_.text(titleText_.empty() ? accessibleTitle_ : titleText_);
    if (helpButton_) {
        const QString helpTitle = context_.text("설명 보기");
        helpButton_->setToolTip(helpTitle);
        helpButton_->setAccessibleName(accessibleNameForItem(helpTitle, cardName, context_.language()));
        // The explanation itself, for a screen reader that does not follow the popover.
        helpButton_->setAccessibleDescription(context_.text(*help_));
        helpButton_->setMessage(context_.text(*help_));
        // The button paints straight from the context's colours, fonts and scale, so a theme or
        // text size change needs an explicit repaint.
        helpButton_->update();
    }
    if (divider_) {
        QPalette palette = divider_->palette();
        // A plain-shadow line frame is drawn in the WindowText colour, so this role sets the
        // divider's colour.
        palette.setColor(QPalette::WindowText, context_.color(ThemeToken::border));
        divider_->setPalette(palette);
    }
    // The instruction is picked per language first, then passed through the tables like every text.
    const QString instruction = context_.language() == Language::english
                                    ? context_.text("Edit a number, then press Apply or Return.")
                                    : context_.text("숫자를 수정 한 뒤 '적용'을 누르거나 엔터를 치시면 반영됩니다");
    instruction_->setText(instruction);
    instruction_->setFont(context_.font(FontStyle::caption2));
    QPalette instructionPalette = instruction_->palette();
    instructionPalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    instruction_->setPalette(instructionPalette);
    // Room for two lines plus 2: with a line spacing of 14 the limit is 30, however long the
    // translated text is.
    instruction_->setMaximumHeight(QFontMetrics(instruction_->font()).lineSpacing() * 2 + 2);

    apply_->setText(context_.text("적용"));
    // Reads back the text set just above, so the two calls must keep this order.
    apply_->setAccessibleName(accessibleNameForItem(apply_->text(), cardName, context_.language()));
    apply_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    apply_->setToolTip(
        context_.text("이 카드에서 수정한 숫자값을 적용합니다. 엔터 키로도 입력 중인 값만 적용할 수 있습니다."));
    // The label's minimum frame (46 × 24) and padding (6 × 2) grow with the text size.
    const QFontMetrics metrics(apply_->font());
    // At scale 1 a label 20 wide gives max(46, 32) + 12 = 58, and one 50 wide gives max(46, 62) +
    // 12 = 74. Rounding up keeps a fractional scale from trimming the label.
    const int width = static_cast<int>(
        std::ceil(std::max(46 * scale, metrics.horizontalAdvance(apply_->text()) + 2 * 6 * scale) + 2 * 6 * scale));
    const int height = static_cast<int>(std::ceil(std::max(24 * scale, metrics.height() + 2 * 2 * scale)));
    apply_->setMinimumSize(width, height);
    apply_->setEnabled(coordinator_->hasPendingEdits.value());
    footer_->setVisible(coordinator_->hasRegisteredInputs.value());
}

void DisplayReferenceCard::apply() {
    // Reaches this card's coordinator only, whereas the focus check below compares just windows: a
    // focused field of another card in the same window loses the focus too, without being
    // committed here.
    coordinator_->commitPendingEdits();
    // Ends editing in every field: whatever text box has the keyboard focus in this window loses it.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window()) {
        focused->clearFocus();
    }
}

} // namespace ulvo
