/*
 * Paints a small switch and the rounded panel that holds it with a label and a detail text. A
 * click goes to the store's settings, and the panel then redraws itself from the store's value;
 * the same render step also runs when the binding reports a change of that value or of the watched
 * environment. Control therefore runs from switch to store to render, and render never writes back
 * to the store.
 */
#include "Views/Components/SoftwareColorCorrectionToggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Components/SoftwareColorCorrectionToggleContent.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

// Being checkable makes the base class flip the state on a click or key press; this class only
// paints the result.
SwitchButton::SwitchButton(const ViewContext& context, QWidget* parent) : QAbstractButton(parent), context_(context) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize SwitchButton::sizeHint() const {
    return {32, 18};
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // At the hinted 32 by 18 the track is 30 by 16 with a radius of 8, which makes its ends full
    // half circles.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    painter.setPen(QPen(context_.color(ThemeToken::border), 1));
    painter.setBrush(isChecked() ? context_.color(ThemeToken::accent) : context_.color(ThemeToken::panelFill));
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    // The knob keeps a gap of 2 to the track on each side. At the hinted size it is 12 wide and
    // starts at x = 3 when off and at 31 - 2 - 12 = 17 when on.
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? context_.color(ThemeToken::onAccent) : context_.color(ThemeToken::textSecondary));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    // The focus ring is drawn last, over the track's edge, and needs the empty brush or it would
    // fill over the knob.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(context_.color(ThemeToken::accent, 0.6), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
    }
}

SoftwareColorCorrectionToggle::SoftwareColorCorrectionToggle(const ViewContext& context, bool compact, QWidget* parent)
    : QWidget(parent), context_(context), compact_(compact) {
    setObjectName("softwareColorCorrectionToggle");
    auto* column = new QVBoxLayout(this);
    const int padding = compact ? 8 : 10;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(compact ? 4 : 6);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    switch_ = new SwitchButton(context, this);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setBuddy(switch_);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 1);
    column->addLayout(row);
    detail_ = new WrappingLabel(this);
    detail_->setWordWrap(true);
    detail_->setTextFormat(Qt::PlainText);
    column->addWidget(detail_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    // Listens to clicked rather than toggled because clicked comes from activation and not from
    // setChecked, so the setChecked call in render cannot send a value back to the store. The
    // button has already flipped when this runs; if the store still holds false after a click to
    // true, render puts the switch back to off.
    connect(switch_, &QAbstractButton::clicked, this, [this](bool checked) {
        context_.facets().settings.setSoftwareColorCorrectionEnabled(checked);
        // The switch follows the store, not the click: show what the store now holds.
        render();
    });

    // The binding comes last because renderNow calls render, which uses the switch and both
    // labels. What is to be watched is registered before that first render.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    binding_->watch(context.state().softwareColorCorrectionEnabled);
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined here, where StoreBinding is a complete type, because the header only declares it and the
// unique_ptr needs the full type to delete it.
SoftwareColorCorrectionToggle::~SoftwareColorCorrectionToggle() = default;

void SoftwareColorCorrectionToggle::render() {
    const bool enabled = context_.state().softwareColorCorrectionEnabled.value();
    const auto content = SoftwareColorCorrectionToggleContent::make(enabled, context_.language());
    {
        // setChecked emits toggled when the state changes; blocking it keeps a refresh from
        // looking like a user's flip to anyone connected through switchButton().
        const QSignalBlocker blocker(switch_);
        switch_->setChecked(enabled);
    }
    switch_->setAccessibleName(QString::fromStdString(content.label));
    // The label has a buddy, so QLabel would read an ampersand in its text as a shortcut marker.
    // The accessible name above gets the text unchanged.
    label_->setText(withoutMnemonic(QString::fromStdString(content.label)));
    label_->setFont(context_.font(compact_ ? FontStyle::caption : FontStyle::body, FontWeight::semibold));
    // The label's own palette is copied and only its text colour replaced, which leaves the other
    // roles as they were.
    QPalette labelPalette = label_->palette();
    labelPalette.setColor(QPalette::WindowText, context_.primaryLabelColor());
    label_->setPalette(labelPalette);
    detail_->setText(QString::fromStdString(content.detailText));
    detail_->setFont(context_.font(compact_ ? FontStyle::caption2 : FontStyle::caption));
    QPalette detailPalette = detail_->palette();
    detailPalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    detail_->setPalette(detailPalette);
    setToolTip(QString::fromStdString(content.helpText));
    // The panel's fill and border are read from the context while painting, so a theme change
    // shows only after a repaint is requested here.
    update();
}

void SoftwareColorCorrectionToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(context_.color(ThemeToken::border, 0.62), 1));
    painter.setBrush(context_.color(ThemeToken::panelFill, 0.38, 0.46));
    painter.drawRoundedRect(shape, 9, 9);
}

} // namespace ulvo
