/*
 * Draws a rounded button for an available update and starts an update check when it is clicked. A
 * store binding watches the coordinator's state and the view environment; a change runs render(),
 * which rebuilds the presentation and the texts, shows or hides the pill and asks for a new layout
 * and repaint. The size hints and paintEvent() work from those stored texts. They measure with the
 * same fonts and spacing constants, so a change to one has to be made in the other.
 */
#include "Views/MainWindow/UpdateStatusPill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "Services/Updates/AppUpdateCoordinator.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportSymbols.h"

namespace ulvo {
namespace {

constexpr double updatePillHorizontalPadding = 10;
constexpr double updatePillVerticalPadding = 9;
constexpr double updatePillIconFrame = 18;
constexpr double updatePillIconSize = 13;
constexpr double updatePillSpacing = 8;
constexpr double updatePillLineSpacing = 2;

} // namespace

// renderNow() comes last so that the pill has its texts and visibility from the start. The
// callback captures `this`; binding_ is the last member declared, so it is destroyed before the
// texts and the presentation that render() writes.
UpdateStatusPill::UpdateStatusPill(const ViewContext& context, AppUpdateCoordinator& coordinator, QWidget* parent)
    : QAbstractButton(parent), context_(context), coordinator_(coordinator) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { coordinator_.checkForUpdates(); });
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(coordinator_.state());
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined here, where StoreBinding is a complete type, which unique_ptr needs in order to delete
// it.
UpdateStatusPill::~UpdateStatusPill() = default;

void UpdateStatusPill::render() {
    presentation_ = AppUpdateSidebarPresentation::of(coordinator_.state().value());
    setVisible(presentation_.has_value());
    // The old texts stay in texts_ here, but the pill is hidden and paintEvent() returns early.
    if (!presentation_) return;
    texts_ = UpdateStatusPillTexts::make(*presentation_, context_.language());
    setText(QString::fromStdString(texts_.title));
    setAccessibleName(QString::fromStdString(texts_.accessibilityLabel));
    setAccessibleDescription(QString::fromStdString(texts_.installHint));
    setToolTip(QString::fromStdString(texts_.installHint));
    // New texts can change the width, so the layout has to ask sizeHint() again; update() alone
    // would repaint at the old size.
    updateGeometry();
    update();
}

QSize UpdateStatusPill::sizeHint() const {
    const QFontMetricsF title(context_.font(FontStyle::caption2, FontWeight::semibold));
    const QFontMetricsF current(context_.font(FontStyle::caption2, FontWeight::medium, FontDesign::monospaced));
    const QFontMetricsF latest(context_.font(FontStyle::caption2, FontWeight::bold, FontDesign::monospaced));
    const double textWidth = std::max({title.horizontalAdvance(QString::fromStdString(texts_.title)),
                                       current.horizontalAdvance(QString::fromStdString(texts_.currentVersionLine)),
                                       latest.horizontalAdvance(QString::fromStdString(texts_.latestVersionLine))});
    // One gap only, under the title; the two version lines touch. paintEvent() adds up the same
    // total.
    const double textHeight = title.height() + updatePillLineSpacing + current.height() + latest.height();
    const double width = 2 * updatePillHorizontalPadding + updatePillIconFrame + updatePillSpacing + textWidth;
    const double height = 2 * updatePillVerticalPadding + std::max(textHeight, updatePillIconFrame);
    // Rounded up: losing a fraction of a pixel would make the longest line wider than its space
    // and shrink it.
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize UpdateStatusPill::minimumSizeHint() const {
    // The lines may shrink (to 0.82 of their size) before they are cut.
    const QSize natural = sizeHint();
    // Only the text part may shrink. With a natural width of 146, the text has 146 - 20 - 18 - 8 =
    // 100, and the minimum is 146 - 18 = 128.
    const double text = natural.width() - 2 * updatePillHorizontalPadding - updatePillIconFrame - updatePillSpacing;
    return {static_cast<int>(std::ceil(natural.width() - 0.18 * text)), natural.height()};
}

void UpdateStatusPill::paintEvent(QPaintEvent*) {
    if (!presentation_) return;
    const auto colors = UpdateStatusPillColors::of(context_.colorScheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A pen 1 wide is centred on its path, so half a pixel inwards keeps the whole border inside
    // the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, 16, 16);
    painter.fillPath(path, context_.color(colors.tint, colors.backgroundOpacity));
    painter.setPen(QPen(context_.color(colors.tint, colors.borderOpacity), 1));
    painter.drawPath(path);
    if (hasFocus()) {
        painter.setPen(QPen(context_.color(ThemeToken::accent, 0.6), 1.5));
        painter.drawRoundedRect(shape.adjusted(1.5, 1.5, -1.5, -1.5), 15, 15);
    }

    const QColor tint = context_.color(colors.tint);
    const QRectF iconFrame(updatePillHorizontalPadding, (height() - updatePillIconFrame) / 2, updatePillIconFrame,
                           updatePillIconFrame);
    const QRectF icon(iconFrame.center().x() - updatePillIconSize / 2, iconFrame.center().y() - updatePillIconSize / 2,
                      updatePillIconSize, updatePillIconSize);
    paintSupportSymbol(painter, "arrow.down.circle.fill", icon, tint);

    const double left = iconFrame.right() + updatePillSpacing;
    // Text starts at 10 + 18 + 8 = 36. The floor of 1 keeps the scale below positive in a very
    // narrow pill.
    const double available = std::max(1.0, width() - left - updatePillHorizontalPadding);
    struct PillLine {
        QFont font;
        QString text;
        QColor color;
        double smallest;
    };
    const PillLine lines[] = {
        {context_.font(FontStyle::caption2, FontWeight::semibold), QString::fromStdString(texts_.title), tint, 0.9},
        {context_.font(FontStyle::caption2, FontWeight::medium, FontDesign::monospaced),
         QString::fromStdString(texts_.currentVersionLine),
         context_.color(colors.secondaryInk, colors.currentLineOpacity), 0.82},
        {context_.font(FontStyle::caption2, FontWeight::bold, FontDesign::monospaced),
         QString::fromStdString(texts_.latestVersionLine), tint, 0.82},
    };
    double total = 0;
    for (const auto& line : lines) total += QFontMetricsF(line.font).height();
    total += updatePillLineSpacing;
    double y = (height() - total) / 2;
    for (std::size_t index = 0; index < std::size(lines); ++index) {
        QFont font = lines[index].font;
        const double natural = QFontMetricsF(font).horizontalAdvance(lines[index].text);
        if (natural > available) {
            // With 90 available for a natural 100 the scale is 0.9. With 70 it stops at the line's
            // own limit, and the rectangle cuts off what still does not fit.
            const double scale = std::max(lines[index].smallest, available / natural);
            // pixelSize() is -1 for a font set in points, so each kind of font is scaled in its
            // own unit. Whole pixels round down: 11 * 0.9 gives 9.
            if (font.pixelSize() > 0) {
                font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * scale))));
            } else {
                font.setPointSizeF(font.pointSizeF() * scale);
            }
        }
        // Taken from the unscaled font, as in `total`, so that a shrunken line keeps its slot and
        // the block stays centred.
        const double lineHeight = QFontMetricsF(lines[index].font).height();
        painter.setFont(font);
        painter.setPen(lines[index].color);
        painter.drawText(QRectF(left, y, available, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, lines[index].text);
        y += lineHeight + (index == 0 ? updatePillLineSpacing : 0);
    }
}

} // namespace ulvo
