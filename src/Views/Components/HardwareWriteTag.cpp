/*
 * Draws a one-line label on a rounded tile with a symbol in front of its text. A store binding
 * calls render, which sets font, texts, text colour and margins; paintEvent then draws tile and
 * symbol and leaves the text to QLabel. Both take their measures from hardwareWriteTagStyle and
 * the current font, so the room reserved in render and the symbol drawn in paintEvent have to be
 * changed together.
 */
#include "Views/Components/HardwareWriteTag.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Models/Components/ChromeStyle.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/SystemSymbol.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

constexpr double tagCornerRadius = 6;
constexpr double tagSymbolSpacing = 3;

} // namespace

HardwareWriteTag::HardwareWriteTag(const ViewContext& context, bool compact, QWidget* parent)
    : QLabel(parent), context_(context), compact_(compact) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWordWrap(false);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    // The first render happens here, since texts, font and margins are set nowhere else.
    binding_->renderNow();
}

HardwareWriteTag::~HardwareWriteTag() = default;

void HardwareWriteTag::render() {
    const auto style = hardwareWriteTagStyle(context_.colorScheme(), compact_);
    // The font is set before the margins because the symbol's size is measured from font().
    setFont(context_.font(style.usesSmallerCaption ? FontStyle::caption2 : FontStyle::caption, FontWeight::semibold));
    setText(context_.text("직접 적용"));
    setToolTip(context_.text("클릭하거나 조절을 끝내면 모니터 자체 설정에 직접 적용됩니다."));
    setAccessibleName(context_.text("모니터 자체 설정에 직접 적용"));
    QPalette textPalette = palette();
    textPalette.setColor(QPalette::WindowText, context_.color(style.text.token, style.text.opacity));
    setPalette(textPalette);
    // The symbol sits in the left margin, as wide as the text is high.
    const double symbol = QFontMetricsF(font()).height() * 0.85;
    const int horizontal = static_cast<int>(std::ceil(style.horizontalPadding));
    const int vertical = static_cast<int>(std::ceil(style.verticalPadding));
    // With a font height of 20 and a horizontal padding of 6, the symbol is 17 wide and the left
    // margin 6 + ceil(17 + 3) = 26.
    setContentsMargins(horizontal + static_cast<int>(std::ceil(symbol + tagSymbolSpacing)), vertical, horizontal,
                       vertical);
    updateGeometry();
    update();
}

void HardwareWriteTag::paintEvent(QPaintEvent* event) {
    const auto style = hardwareWriteTagStyle(context_.colorScheme(), compact_);
    {
        // The inner block ends this painter before QLabel opens its own: a widget can have only
        // one active painter at a time. Tile and symbol come first so that the text lies on top.
        QPainter painter(this);
        paintRoundedShape(painter, QRectF(rect()), tagCornerRadius,
                          context_.color(style.fill.token, style.fill.opacity),
                          context_.color(style.border.token, style.border.opacity));
        // Must stay the same factor as in render, or the symbol would no longer fit the margin
        // kept for it.
        const double symbol = QFontMetricsF(font()).height() * 0.85;
        paintSystemSymbol(painter, "hand.tap", QRectF(style.horizontalPadding, (height() - symbol) / 2, symbol, symbol),
                          context_.color(style.text.token, style.text.opacity));
    }
    QLabel::paintEvent(event);
}

} // namespace ulvo
