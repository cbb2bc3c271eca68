/*
 * Sizes and paints a capsule button whose look is worked out afresh from its present state on each
 * paint. The binding calls render, which takes the label font from the context and asks for new
 * layout and painting. sizeHint and paintEvent then measure with that same font, so their sums for
 * symbol, gap and label have to stay in step.
 */
#include "Views/Components/ChipButton.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {
// The space between a chip's symbol and its label.
constexpr double chipSymbolGap = 5;
} // namespace

ChipButton::ChipButton(const ViewContext& context, const QString& text, ChipProminence prominence, QWidget* parent)
    : QAbstractButton(parent), context_(context), prominence_(prominence) {
    setText(text);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // The callback captures this, so the binding must not outlive the button; as the last declared
    // member it is destroyed before the other members.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined here because the header only forward declares StoreBinding, and unique_ptr needs the
// complete type to delete it.
ChipButton::~ChipButton() = default;

void ChipButton::setProminence(ChipProminence prominence) {
    prominence_ = prominence;
    // A repaint is enough, since the prominence plays no part in sizeHint.
    update();
}

void ChipButton::setSymbol(std::string name) {
    symbol_ = std::move(name);
    // The symbol widens the chip, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

ChipStyle ChipButton::currentStyle() const {
    return chipStyle(prominence_, context_.colorScheme(), isDown(), isEnabled(), context_.textSize());
}

QSize ChipButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The symbol is a square as high as the text line. With a line height of 16, a label 40 wide
    // and side padding of 11, the width is 40 + 16 + 5 + 22 = 83.
    const double symbol = symbol_.empty() ? 0.0 : metrics.height() + chipSymbolGap;
    const double width = metrics.horizontalAdvance(text()) + symbol + 2 * chipHorizontalPadding;
    const double height = std::max(metrics.height() + 2 * chipVerticalPadding, context_.buttonMinimumHeight());
    // Rounded up, so that a fractional text width does not lose its last part to the whole-number
    // widget size.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize ChipButton::minimumSizeHint() const {
    return sizeHint();
}

void ChipButton::setLabelFont(FontStyle style, std::optional<FontWeight> weight) {
    labelStyle_ = style;
    // An empty weight replaces the semibold default too; it does not keep the earlier weight.
    labelWeight_ = weight;
    render();
}

void ChipButton::render() {
    setFont(context_.font(labelStyle_, labelWeight_));
    updateGeometry();
    update();
}

void ChipButton::changeEvent(QEvent* event) {
    // Opacity and text colour depend on the enabled state, so the chip is drawn again when it
    // changes.
    if (event->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(event);
}

void ChipButton::paintEvent(QPaintEvent*) {
    const auto style = currentStyle();
    QPainter painter(this);
    painter.setOpacity(style.opacity);
    paintCapsule(painter, QRectF(rect()), context_.color(style.fill.token, style.fill.opacity),
                 context_.color(style.border.token, style.border.opacity));
    QColor text;
    switch (style.textSource) {
    case ChipTextSource::primaryLabel: text = context_.primaryLabelColor(); break;
    case ChipTextSource::secondaryLabel: text = context_.secondaryLabelColor(); break;
    case ChipTextSource::token: text = context_.color(style.textToken); break;
    }
    painter.setPen(text);
    painter.setFont(font());
    if (symbol_.empty()) {
        painter.drawText(QRectF(rect()), Qt::AlignCenter, this->text());
    } else {
        // The symbol and the label, centred together.
        const QFontMetricsF metrics(font());
        const double side = metrics.height();
        const double width = side + chipSymbolGap + metrics.horizontalAdvance(this->text());
        // In a chip 83 wide with a line height of 16 and a label of 40, the group is 61 wide and
        // starts at 11; the label follows at 32.
        const double left = (rect().width() - width) / 2;
        paintSystemSymbol(painter, symbol_, QRectF(left, (rect().height() - side) / 2, side, side), text);
        painter.drawText(QRectF(left + side + chipSymbolGap, 0, width - side - chipSymbolGap, rect().height()),
                         Qt::AlignLeft | Qt::AlignVCenter, this->text());
    }
    if (hasFocus()) {
        // Drawn one unit inside the edge, with a transparent fill so that the label beneath stays
        // visible.
        paintCapsule(painter, QRectF(rect()).adjusted(1, 1, -1, -1), Qt::transparent,
                     context_.color(ThemeToken::accent, 0.6));
    }
}

} // namespace ulvo
