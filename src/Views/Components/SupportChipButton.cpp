/*
 * Paints a button as a chip and sizes it to its title, its optional leading symbol and the choice
 * to wrap. The constructor gives a StoreBinding a callback to render, which refreshes the font,
 * the layout hints and the pixels. The size methods and textRectFor use the same paddings and
 * leadingWidth, so the measured room matches the painted room; a change to one needs the same
 * change in the others. Colours are not kept: each paint asks currentStyle for the look of the
 * present state.
 */
#include "Views/Components/SupportChipButton.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {
namespace {

constexpr double supportChipSymbolSpacing = 8;
constexpr int supportChipTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

} // namespace

// Renders once before returning, so font() already holds the chip's font when a layout first asks
// for a size.
SupportChipButton::SupportChipButton(const ViewContext& context, const QString& text, ChipProminence prominence,
                                     Options options, QWidget* parent)
    : QAbstractButton(parent), context_(context), prominence_(prominence), options_(std::move(options)) {
    setText(text);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without wrapping, both directions are fixed at sizeHint. With it, the width may shrink and
    // the height follows through heightForWidth.
    QSizePolicy policy(options_.wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(options_.wraps);
    setSizePolicy(policy);
    setFocusPolicy(Qt::StrongFocus);
    // The callback captures `this`, and the button owns the binding that holds it.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defaulted here because unique_ptr needs the complete StoreBinding to delete it, and the header
// only declares that class.
SupportChipButton::~SupportChipButton() = default;

void SupportChipButton::setProminence(ChipProminence prominence) {
    prominence_ = prominence;
    update();
}

ChipStyle SupportChipButton::currentStyle() const {
    return chipStyle(prominence_, context_.colorScheme(), isDown(), isEnabled(), context_.textSize());
}

void SupportChipButton::render() {
    // Without a font style the default font is used and fontWeight has no effect.
    setFont(options_.fontStyle ? context_.font(*options_.fontStyle, options_.fontWeight) : context_.defaultFont());
    updateGeometry();
    update();
}

double SupportChipButton::leadingWidth() const {
    // With the default symbol size this is 14 + 8 = 22; without a symbol the gap goes too.
    return options_.symbolName.empty() ? 0.0 : options_.symbolSize + supportChipSymbolSpacing;
}

QSize SupportChipButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // One point of slack: drawn text rounds its advance up, and a title exactly as wide as its room
    // would wrap.
    const double width = metrics.horizontalAdvance(text()) + 1 + leadingWidth() + 2 * chipHorizontalPadding;
    const double content = std::max(metrics.height(), options_.symbolName.empty() ? 0.0 : options_.symbolSize);
    const double height = std::max(content + 2 * chipVerticalPadding, context_.buttonMinimumHeight());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize SupportChipButton::minimumSizeHint() const {
    if (!options_.wraps) return sizeHint();
    // Narrow down to the longest word; the height follows the width the button has now.
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    const int width = static_cast<int>(std::ceil(widest + leadingWidth() + 2 * chipHorizontalPadding));
    // Measured at the present width when that is larger. The height at the longest word's width
    // would reserve lines that a wide chip does not need.
    return {width, heightForWidth(std::max(width, this->width()))};
}

int SupportChipButton::heightForWidth(int width) const {
    if (!options_.wraps) return sizeHint().height();
    const QFontMetricsF metrics(font());
    const double textWidth = std::max(1.0, width - leadingWidth() - 2 * chipHorizontalPadding);
    // The flags are those paintEvent draws with, so lines break at the same places; the height of
    // 100000 leaves room for as many lines as the title takes.
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, textWidth, 100000), supportChipTextFlags, text());
    const double content = std::max(wrapped.height(), options_.symbolName.empty() ? 0.0 : options_.symbolSize);
    return static_cast<int>(std::ceil(std::max(content + 2 * chipVerticalPadding, context_.buttonMinimumHeight())));
}

QRectF SupportChipButton::textRectFor(const QRectF& bounds) const {
    return bounds.adjusted(chipHorizontalPadding + leadingWidth(), chipVerticalPadding, -chipHorizontalPadding,
                           -chipVerticalPadding);
}

void SupportChipButton::changeEvent(QEvent* event) {
    // The style depends on isEnabled, so the chip has to be repainted when that changes.
    if (event->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(event);
}

void SupportChipButton::paintEvent(QPaintEvent*) {
    const auto style = currentStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(style.opacity);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = context_.color(style.fill.token, style.fill.opacity);
    const QColor border = context_.color(style.border.token, style.border.opacity);
    const double singleLine = context_.buttonMinimumHeight();
    // The bounds are 1 less than the widget's height. With a minimum of 28, a height of 30 gives
    // 29 and stays a capsule, while 31 gives 30 and becomes a rounded rectangle.
    if (bounds.height() <= singleLine + 1) {
        paintCapsule(painter, bounds, fill, border);
    } else {
        paintRoundedShape(painter, bounds, std::min(bounds.height() / 2, 14.0), fill, border);
    }
    QColor ink;
    switch (style.textSource) {
    case ChipTextSource::primaryLabel: ink = context_.primaryLabelColor(); break;
    case ChipTextSource::secondaryLabel: ink = context_.secondaryLabelColor(); break;
    case ChipTextSource::token: ink = context_.color(style.textToken); break;
    }
    // Taken from the full rect, not the inset bounds: the text width then equals the one
    // heightForWidth measured.
    const QRectF textRect = textRectFor(QRectF(rect()));
    if (!options_.symbolName.empty()) {
        const double size = options_.symbolSize;
        const QRectF square(chipHorizontalPadding, (height() - size) / 2, size, size);
        if (options_.symbolOnTile) {
            const auto tile = symbolTileStyle(context_.colorScheme());
            paintRoundedShape(painter, square, 0.3 * size, context_.color(tile.fill.token, tile.fill.opacity),
                              context_.color(tile.border.token, tile.border.opacity));
            // For a size of 30 the symbol is 14.4 wide, leaving 7.8 of tile on each side.
            const double symbol = 0.48 * size;
            paintSystemSymbol(
                painter, options_.symbolName,
                QRectF(square.center().x() - symbol / 2, square.center().y() - symbol / 2, symbol, symbol), ink);
        } else {
            paintSystemSymbol(painter, options_.symbolName, square, ink);
        }
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(textRect, options_.wraps ? supportChipTextFlags : int(Qt::AlignLeft | Qt::AlignVCenter), text());
    if (hasFocus()) {
        // The ring lies 1 inside the outline, so its radius is 1 smaller as well: 13 against 14.
        paintRoundedShape(painter, bounds.adjusted(1, 1, -1, -1), std::min(bounds.height() / 2 - 1, 13.0),
                          Qt::transparent, context_.color(ThemeToken::accent, 0.6));
    }
}

} // namespace ulvo
