/*
 * Shows a recovery row with two faces: an idle one with a start button, and a confirmation with
 * run and cancel buttons. The clicks only change or query the shared confirmation object, and the
 * recovery itself starts when that object grants the run permission. render() reads the object's
 * state and sets visibility, texts, fonts and colours from it, then arrangeConfirmation() chooses
 * the confirmation's direction from what was set. The row paints the confirmation's box itself,
 * behind its child widgets.
 */
#include "Views/Panel/MenuPanelEmergencyRecoveryRow.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "Models/Panel/MenuPanelEmergencyRecovery.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Services/DisplayStore/DisplayStoreEmergencyRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/Reveal.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Panel/MenuPanelPaintedButton.h"
#include "Views/Panel/MenuPanelSymbol.h"

namespace ulvo {

namespace {

// Holds the run button's place while the confirmation arms: an arc that turns while it is shown.
class EmergencyRecoveryArmingIndicator final : public QWidget {
public:
    // Each tick turns the arc by 30 degrees, so a full turn takes 12 ticks of 80 ms, or 960 ms.
    explicit EmergencyRecoveryArmingIndicator(QWidget* parent) : QWidget(parent) {
        setFixedSize(22, 22);
        timer_.setInterval(80);
        connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }
    // Asks for no repaint: while the arc is shown, the next tick brings the new colour.
    void setColor(const QColor& color) { color_ = color; }

protected:
    // The timer runs only between show and hide, so a hidden indicator causes no wakeups or
    // repaints.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color_, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise; the minus sign makes
        // the arc turn clockwise. It spans 270 degrees, and the open quarter makes the turning
        // visible.
        painter.drawArc(QRectF(4, 4, 14, 14), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    QColor color_;
    int angle_ = 0;
};

// Works on a copy of the label's own palette, so the other colour roles stay as they were.
void setPanelLabelColor(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

// Builds both faces once and keeps them; render() later switches between them and fills in texts
// and colours. The widgets belong to their Qt parents, while `context` and `confirmation` are held
// by reference and have to outlive the row.
MenuPanelEmergencyRecoveryRow::MenuPanelEmergencyRecoveryRow(ViewContext& context,
                                                             MenuPanelEmergencyRecoveryConfirmation& confirmation,
                                                             QWidget* parent)
    : QWidget(parent), context_(context), confirmation_(confirmation) {
    auto* stack = new QVBoxLayout(this);
    // No margins here, so confirm_ spans the full row width that arrangeConfirmation() compares
    // against.
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    idle_ = new QWidget(this);
    auto* idleLayout = new QHBoxLayout(idle_);
    idleLayout->setContentsMargins(2, 1, 2, 1);
    idleLayout->setSpacing(10);
    idleIcon_ = new MenuPanelSymbol(MenuPanelSymbol::Shape::counterclockwise, 13, idle_);
    idleLayout->addWidget(idleIcon_, 0, Qt::AlignVCenter);
    idleLabel_ = new WrappingLabel(idle_);
    idleLabel_->setWordWrap(true);
    // The combination sits under the title rather than beside it: written out ("Super+Shift+L")
    // it is too wide to share the row with the title and the button in the panel's width.
    auto* textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(3);
    textColumn->addWidget(idleLabel_);
    hotKeyChip_ = new QLabel(idle_);
    // Fixed in both directions so that the chip's background hugs its text and does not stretch
    // across the column.
    hotKeyChip_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    textColumn->addWidget(hotKeyChip_, 0, Qt::AlignLeft);
    // The stretch of 1 gives the text column the spare width and keeps the start button at the far
    // edge.
    idleLayout->addLayout(textColumn, 1);
    start_ = new MenuPanelPaintedButton(idle_);
    start_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(start_, &QAbstractButton::clicked, this, [this] { confirmation_.requestConfirmation(); });
    idleLayout->addWidget(start_, 0, Qt::AlignVCenter);
    stack->addWidget(idle_);

    confirm_ = new QWidget(this);
    // Starts stacked; arrangeConfirmation() turns it sideways when there is room. The margins of
    // 11 are counted there as 22, so the two have to change together.
    confirmLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, confirm_);
    confirmLayout_->setContentsMargins(11, 11, 11, 11);
    copy_ = new QWidget(confirm_);
    auto* copyLayout = new QVBoxLayout(copy_);
    copyLayout->setContentsMargins(0, 0, 0, 0);
    copyLayout->setSpacing(3);
    copyTitle_ = new QLabel(copy_);
    copyText_ = new WrappingLabel(copy_);
    copyText_->setWordWrap(true);
    copyLayout->addWidget(copyTitle_);
    copyLayout->addWidget(copyText_);
    actions_ = new QWidget(confirm_);
    auto* actionsLayout = new QHBoxLayout(actions_);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(8);
    run_ = new MenuPanelPaintedButton(actions_);
    connect(run_, &QAbstractButton::clicked, this, [this] {
        // The permission is checked again here: a press before the arming wait does nothing.
        if (confirmation_.takeRunPermission()) (void)context_.facets().emergencyRecovery.recoverDisplaysToSafeState();
    });
    auto* arming = new EmergencyRecoveryArmingIndicator(actions_);
    arming_ = arming;
    cancel_ = new MenuPanelPaintedButton(actions_);
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        // The keyboard goes back to "실행", where the user opened the confirmation, once the idle
        // face is shown again; left to Qt it went on to the next section's first control.
        const bool hadFocus = cancel_->hasFocus();
        // The focus is read before this call, because cancel_ loses it once the confirmation face
        // is hidden.
        confirmation_.clear();
        if (hadFocus) {
            focusAfterRender(context_.mainQueue(), *this, [this]() -> QWidget* {
                // The start button is not visible while the row or its window is hidden, and there
                // is nothing to scroll to then; it is still returned as the focus target.
                if (start_->isVisible()) scrollFocusedControlIntoView(*start_);
                return start_;
            });
        }
    });
    // run_ and arming_ stand next to each other because render() shows one in place of the other,
    // with cancel_ after them.
    actionsLayout->addWidget(run_);
    actionsLayout->addWidget(arming_);
    actionsLayout->addWidget(cancel_);
    confirmLayout_->addWidget(copy_, 1);
    confirmLayout_->addWidget(actions_, 0, Qt::AlignLeft);
    stack->addWidget(confirm_);
}

bool MenuPanelEmergencyRecoveryRow::showsConfirmation() const {
    // isHidden() tells whether this face itself was hidden. isVisible() would also be false
    // whenever the panel around it is not on screen.
    return !confirm_->isHidden();
}

bool MenuPanelEmergencyRecoveryRow::isVerticalConfirmation() const {
    // Reports the direction set by the last arrangeConfirmation().
    return confirmLayout_->direction() == QBoxLayout::TopToBottom;
}

QString MenuPanelEmergencyRecoveryRow::confirmationCopyText() const {
    return copyText_->text();
}

// Brings the row in line with the confirmation's state. It can run at any time and repeatedly:
// each call sets every text, font and colour again, also on the face that is hidden, so that face
// is up to date when it appears.
void MenuPanelEmergencyRecoveryRow::render() {
    const auto language = context_.language();
    // Where the desktop keeps its keys from programs (GNOME Shell, a Wayland compositor without a
    // shortcut portal) the shortcut does nothing: the row shows no key, only its button, which works.
    const std::string hotKey = context_.globalKeysWithheldByDesktop()
                                   ? std::string()
                                   : context_.state().emergencyRecoveryHotKeyCombination.value().displayLabel();
    const QString hotKeyText = QString::fromStdString(hotKey);
    const QColor warning = context_.color(ThemeToken::warning);
    const bool confirming = confirmation_.isConfirming();
    const bool ready = confirmation_.isReady();
    const int minimumHeight = static_cast<int>(context_.buttonMinimumHeight());

    // The confirmation is taller than the idle row: opened at the bottom of a scrolling panel, it
    // is brought into view with its buttons.
    const bool opening = confirming && confirm_->isHidden();
    // `opening` has to be worked out before these two calls, since they change what isHidden()
    // returns. It is true only on the render that opens the confirmation, so a later one, such as
    // when the run button becomes ready, does not scroll the panel again.
    idle_->setVisible(!confirming);
    confirm_->setVisible(confirming);
    if (opening) revealOpenedWidget(*confirm_);

    idleIcon_->setColor(warning);
    idleLabel_->setText(context_.text("비상 복구 · 기본 색상으로 되돌리기"));
    idleLabel_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    setPanelLabelColor(*idleLabel_, context_.secondaryLabelColor());
    hotKeyChip_->setText(hotKeyText);
    // Hidden when empty, as the padding and border would otherwise leave a small blank capsule.
    hotKeyChip_->setVisible(!hotKey.empty());
    hotKeyChip_->setFont(context_.font(FontStyle::caption2, FontWeight::semibold, FontDesign::monospaced));
    const QColor chipFill = context_.color(ThemeToken::panelFill, 0.62);
    const QColor chipBorder = context_.color(ThemeToken::border, 0.58);
    const QColor chipText = context_.secondaryLabelColor();
    // HexArgb writes the alpha into the colour name; the plain name() would drop it and make the
    // 0.62 fill opaque.
    hotKeyChip_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 6px; "
                       "padding: 3px 6px; color: %3; }")
            .arg(chipFill.name(QColor::HexArgb), chipBorder.name(QColor::HexArgb), chipText.name(QColor::HexArgb)));
    // Named as the row's title, never the lower-case name that stands inside sentences.
    const auto title = QString::fromStdString(MenuPanelEmergencyRecoveryText::confirmationTitle(language));
    idle_->setAccessibleName(title);
    idle_->setAccessibleDescription(
        QString::fromStdString(MenuPanelEmergencyRecoveryText::idleAccessibilityValue(hotKey, language)));

    start_->setText(context_.text("실행"));
    start_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    start_->setToolTip(QString::fromStdString(MenuPanelEmergencyRecoveryText::startHelp(hotKey, language)));
    // A fill of almost nothing still takes clicks on the whole capsule.
    start_->setLook({context_.color(ThemeToken::panelFill, 0.001), context_.color(ThemeToken::warning, 0.46, 0.34),
                     warning, -1, 10, 6, minimumHeight});

    copyTitle_->setText(title);
    copyTitle_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    setPanelLabelColor(*copyTitle_, warning);
    // The copy differs before and after arming, so its width can change while the confirmation is
    // open; arrangeConfirmation() below measures it anew.
    copyText_->setText(context_.text(MenuPanelEmergencyRecoveryText::confirmationCopyKorean(ready)));
    copyText_->setFont(context_.font(FontStyle::caption2, FontWeight::regular));
    setPanelLabelColor(*copyText_, context_.secondaryLabelColor());
    confirm_->setAccessibleName(title);
    confirm_->setAccessibleDescription(
        QString::fromStdString(MenuPanelEmergencyRecoveryText::confirmationAccessibilityValue(ready, language)));

    // Until the confirmation is ready the button is both hidden and disabled, so neither mouse nor
    // keyboard can press it.
    run_->setVisible(ready);
    run_->setEnabled(ready);
    // Takes the run button's place from the opening of the confirmation until it is ready.
    arming_->setVisible(confirming && !ready);
    arming_->setAccessibleName(context_.text("비상 복구 준비 중"));
    // The indicator's class is known only in this file. The cast holds because the constructor
    // creates arming_ as exactly that type.
    static_cast<EmergencyRecoveryArmingIndicator*>(arming_)->setColor(context_.secondaryLabelColor());
    run_->setText(context_.text("복구 실행"));
    run_->setFont(context_.font(FontStyle::caption, FontWeight::semibold));
    run_->setToolTip(QString::fromStdString(MenuPanelEmergencyRecoveryText::runHelp(language)));
    run_->setLook({warning, warning, context_.color(ThemeToken::onAccent), 6, 12, 6, minimumHeight});
    cancel_->setText(context_.text("취소"));
    cancel_->setFont(context_.font(FontStyle::caption, FontWeight::regular));
    cancel_->setLook({Qt::transparent, Qt::transparent, context_.secondaryLabelColor(), 6, 8, 6, minimumHeight});
    // Comes after the texts, fonts and button visibility, since it measures all of them.
    arrangeConfirmation();
    // The box around the confirmation is painted by this row, so the row needs its own repaint
    // when the state changes.
    update();
}

void MenuPanelEmergencyRecoveryRow::arrangeConfirmation() {
    // Side by side only when the copy fits on its longest line beside the actions; otherwise the
    // copy keeps the width and the actions go under it.
    const QFontMetrics copyMetrics(copyText_->font());
    const int copyIdeal = std::max(copyMetrics.horizontalAdvance(copyText_->text()),
                                   QFontMetrics(copyTitle_->font()).horizontalAdvance(copyTitle_->text()));
    // 10 is the spacing used side by side and 22 the two margins of 11. A copy of 200 with actions
    // of 120 needs 200 + 10 + 4 + 120 + 22 = 356: a row 360 wide puts them side by side, one 340
    // wide stacks them.
    const int needed = copyIdeal + 10 + 4 + actions_->sizeHint().width() + 22;
    // The sum does not depend on the current direction or the row's height, so switching direction
    // cannot flip the result back. A row without a width yet stays stacked.
    const bool horizontal = width() > 0 && needed <= width();
    confirmLayout_->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    confirmLayout_->setSpacing(horizontal ? 10 : 9);
}

void MenuPanelEmergencyRecoveryRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change the direction even when no render follows.
    arrangeConfirmation();
}

void MenuPanelEmergencyRecoveryRow::paintEvent(QPaintEvent*) {
    if (!confirmation_.isConfirming()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(context_.color(ThemeToken::warning, 0.16, 0.10));
    painter.setPen(QPen(context_.color(ThemeToken::warning, 0.38, 0.28), 1));
    // A parent paints before its children, so the box lies behind the copy and the buttons. Half a
    // pixel inwards keeps the 1 pixel border within confirm_'s area.
    painter.drawRoundedRect(QRectF(confirm_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace ulvo
