/*
 * Builds a card that starts and ends a temporary comparison through a press-and-hold or a toggle.
 * Mouse, key and accessibility input goes to model_, which reaches the recovery store through two
 * callbacks; render then makes a new presentation from the model's state and the enabled flag and
 * spreads it over labels, icon, tool tip, focus and opacity. Handlers therefore change the model
 * first and render afterwards. Hiding, destruction and loss of the active application state each
 * end the comparison, because a release may never arrive then.
 */
#include "Views/Components/HoldToCompareButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ComponentSymbols.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// The eye beside the title, in the success text colour.
class HoldToCompareIcon final : public QWidget {
public:
    // Keeps a reference to the card's presentation, not a copy, so a repaint draws the symbol of
    // the latest render without being handed it.
    HoldToCompareIcon(const ViewContext& context, const HoldToComparePresentation& presentation, QWidget* parent)
        : QWidget(parent), context_(context), presentation_(presentation) {
        // Lets a press on the icon reach the card, which handles the hold.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintComponentSymbol(painter, presentation_.symbolName, QRectF(rect()),
                             context_.color(ThemeToken::successText));
    }

private:
    const ViewContext& context_;
    const HoldToComparePresentation& presentation_;
};

// The card as one element for assistive technology: a button with a default action while it is
// interactive, plain text with a hint while it is disabled; its value says what the screen shows.
class HoldToCompareAccessible final : public QAccessibleWidget {
public:
    explicit HoldToCompareAccessible(HoldToCompareButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    // Asked afresh on each query, so the role follows the presentation when the card is enabled or
    // disabled.
    QAccessible::Role role() const override {
        return button()->presentation().isInteractive ? QAccessible::Button : QAccessible::StaticText;
    }
    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Value) {
            return QString::fromStdString(button()->presentation().accessibilityValue);
        }
        // Name, description and the rest come from the widget properties that render sets.
        return QAccessibleWidget::text(textType);
    }
    // Hides the icon and the two labels, whose texts would otherwise be found a second time as
    // separate elements.
    int childCount() const override { return 0; }
    QStringList actionNames() const override {
        return button()->presentation().isInteractive ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& actionName) override {
        // Other action names are ignored; whether the card is interactive is checked in
        // accessibilityPress.
        if (actionName == pressAction()) button()->accessibilityPress();
    }

private:
    HoldToCompareButton* button() const { return static_cast<HoldToCompareButton*>(widget()); }
};

// The card declares no meta-object of its own, so it is recognised by its type.
QAccessibleInterface* holdToCompareAccessibleFactory(const QString&, QObject* object) {
    if (auto* button = dynamic_cast<HoldToCompareButton*>(object)) return new HoldToCompareAccessible(button);
    // A null result tells Qt to go on to the next factory, so other widgets keep their usual
    // interfaces.
    return nullptr;
}

} // namespace

HoldToCompareButton::HoldToCompareButton(const ViewContext& context, DisplayID displayID, bool isEnabled, bool compact,
                                         QWidget* parent)
    : QWidget(parent), context_(context), displayID_(displayID), isEnabled_(isEnabled), compact_(compact),
      model_([&store = context.facets().recovery](DisplayID id) { return store.beginTemporaryNeutralComparison(id); },
             [&store = context.facets().recovery](const std::optional<TemporaryNeutralComparisonToken>& token) {
                 store.endTemporaryNeutralComparison(token);
             }) {
    // Installed for every application object (Qt drops factories with it); a factory already
    // installed is not added twice.
    QAccessible::installFactory(holdToCompareAccessibleFactory);
    setObjectName("holdToCompare");
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->setContentsMargins(compact ? 8 : 10, compact ? 6 : 8, compact ? 8 : 10, compact ? 6 : 8);
    // The icon gets a reference to presentation_, which render assigns to in place; the member
    // must not be replaced by one that moves in memory.
    icon_ = new HoldToCompareIcon(context, presentation_, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    titleLabel_ = new WrappingLabel(this);
    subtitleLabel_ = new WrappingLabel(this);
    for (QLabel* label : {titleLabel_, subtitleLabel_}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        // Presses on the texts go to the card, so holding works over its whole area.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The widget owns the effect. It is installed before the first render, which looks it up to
    // set the opacity.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    // Switching to another application while the card is held ends the comparison: no release
    // will come.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            model_.endComparison();
            render();
        }
    });

    // Comes last because render uses the labels and the icon, which must exist by then.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

HoldToCompareButton::~HoldToCompareButton() {
    // A card destroyed while held gives its comparison back.
    model_.endComparison();
}

// Changes only the flag given to later model calls and the look of the card; it does not call
// endComparison itself.
void HoldToCompareButton::setComparisonEnabled(bool isEnabled) {
    isEnabled_ = isEnabled;
    render();
}

void HoldToCompareButton::accessibilityPress() {
    // Judged by the last rendered presentation, the same one that offers the press action to
    // assistive technology.
    if (!presentation_.isInteractive) return;
    model_.toggle(displayID_, isEnabled_);
    render();
}

void HoldToCompareButton::render() {
    presentation_ = HoldToComparePresentation::make(model_.isComparing(), isEnabled_, context_.language());
    titleLabel_->setText(QString::fromStdString(presentation_.title));
    subtitleLabel_->setText(QString::fromStdString(presentation_.subtitle));
    titleLabel_->setFont(context_.font(compact_ ? FontStyle::caption : FontStyle::subheadline, FontWeight::semibold));
    subtitleLabel_->setFont(context_.font(compact_ ? FontStyle::caption2 : FontStyle::caption));
    QPalette titlePalette = titleLabel_->palette();
    titlePalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    titleLabel_->setPalette(titlePalette);
    QPalette subtitlePalette = subtitleLabel_->palette();
    subtitlePalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    subtitleLabel_->setPalette(subtitlePalette);
    // The icon follows the title font: a line height of 18 gives an icon of 20 × 18.
    const int iconSide = QFontMetrics(titleLabel_->font()).height();
    icon_->setFixedSize(iconSide + 2, iconSide);
    setAccessibleName(QString::fromStdString(presentation_.accessibilityLabel));
    setAccessibleDescription(QString::fromStdString(presentation_.accessibilityHint));
    setToolTip(QString::fromStdString(presentation_.helpText));
    setFocusPolicy(presentation_.isInteractive ? Qt::StrongFocus : Qt::NoFocus);
    // A changed focus policy does not take away focus the card already has, so it is given up
    // here; otherwise a disabled card would go on receiving keys.
    if (!presentation_.isInteractive && hasFocus()) clearFocus();
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect())) {
        effect->setOpacity(presentation_.opacity);
        // At full opacity the effect is switched off, so the card is drawn directly instead of
        // through an off-screen picture.
        effect->setEnabled(presentation_.opacity < 1);
    }
    // Fill and outline depend on the model and the theme, which no child widget repaints for the
    // card.
    update();
}

void HoldToCompareButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool comparing = model_.isComparing();
    const bool dark = context_.isDark();
    const QColor fill = comparing ? context_.color(ThemeToken::success, dark ? 0.18 : 0.12)
                                  : context_.color(ThemeToken::accentSoft, dark ? 0.62 : 0.72);
    const QColor outline =
        comparing ? context_.color(ThemeToken::success, 0.36) : context_.color(ThemeToken::accent, 0.30);
    // A pen 1 wide is centred on its path. Moved in by half, a card 200 wide has its path from 0.5
    // to 199.5 and its outline from 0 to 200, so no edge is cut off.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, 9, 9);
}

void HoldToCompareButton::mousePressEvent(QMouseEvent* event) {
    // QWidget ignores the press, so other buttons pass on to the parent.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    model_.pointerPressed(displayID_, isEnabled_);
    render();
    event->accept();
}

void HoldToCompareButton::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the held buttons are asked instead.
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    const bool wasComparing = model_.isComparing();
    model_.pointerMoved(displayID_, isEnabled_);
    // A drag sends many moves; the card is rendered only when one of them changed the comparison.
    if (wasComparing != model_.isComparing()) render();
    event->accept();
}

void HoldToCompareButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // so a hold ends here wherever the button is let go.
    model_.pointerReleased();
    render();
    event->accept();
}

void HoldToCompareButton::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key and Key_Enter the one on the keypad.
    const bool toggleKey =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!toggleKey) return QWidget::keyPressEvent(event);
    // Holding the key down does not toggle again through key repeat.
    if (!event->isAutoRepeat() && presentation_.isInteractive) {
        model_.toggle(displayID_, isEnabled_);
        render();
    }
    // Repeats and presses on a card that is not interactive are accepted too, so they do not
    // travel on to the parent and trigger something there.
    event->accept();
}

void HoldToCompareButton::hideEvent(QHideEvent* event) {
    // Ended before the render, so the card shows its resting state when it appears again.
    model_.endComparison();
    render();
    QWidget::hideEvent(event);
}

} // namespace ulvo
