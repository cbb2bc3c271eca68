#include "Views/Components/PanelFrame.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ShapePainting.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

// Room kept around the card for its shadow: the largest shadow of either scheme.
struct PanelShadowMargins {
    int left;
    int top;
    int right;
    int bottom;
};

PanelShadowMargins panelShadowMargins(PanelKind kind) {
    double radius = 0;
    double offset = 0;
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto shadow = panelStyle(kind, scheme).shadow;
        radius = std::max(radius, shadow.radius);
        offset = std::max(offset, shadow.offsetY);
    }
    // The far edge of a shadow is nearly clear: half its radius is enough room to look soft.
    const int side = static_cast<int>(std::ceil(radius / 2));
    return {side, std::max(0, side - static_cast<int>(offset)), side, side + static_cast<int>(std::ceil(offset))};
}

// The card's content column, at the card's top left and no wider than it asks to be. Qt lays an
// aligned layout out no taller than its size hint, measured at the width it asks for: at a
// narrower card, where its texts wrap onto more lines than that, they were squeezed and cut. This
// column takes the height its texts need at the width it is given.
class PanelContentLayout final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;

    void setGeometry(const QRect& rect) override {
        const Qt::Alignment aligned = alignment();
        if (!(aligned & Qt::AlignVertical_Mask) || !hasHeightForWidth()) {
            QVBoxLayout::setGeometry(rect);
            return;
        }
        QRect placed = alignmentRect(rect);
        const int needed = std::min(rect.height(), heightForWidth(placed.width()));
        if (needed > placed.height()) {
            placed.setHeight(needed);
            if (aligned & Qt::AlignBottom) {
                placed.moveBottom(rect.bottom());
            } else if (aligned & Qt::AlignVCenter) {
                placed.moveTop(rect.top() + (rect.height() - needed) / 2);
            }
        }
        // Placed here, the column is laid out over the whole of `placed`.
        setAlignment({});
        QVBoxLayout::setGeometry(placed);
        setAlignment(aligned);
    }
};

} // namespace

PanelFrame::PanelFrame(const ViewContext& context, PanelKind kind, double padding, double cornerRadius, QWidget* parent)
    : QWidget(parent), context_(context), kind_(kind), padding_(std::max(0.0, padding)),
      cornerRadius_(std::max(0.0, cornerRadius)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    content_ = new PanelContentLayout(this);
    content_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto margins = panelShadowMargins(kind_);
    const int pad = static_cast<int>(std::lround(padding_));
    content_->setContentsMargins(margins.left + pad, margins.top + pad, margins.right + pad, margins.bottom + pad);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

PanelFrame::~PanelFrame() = default;

QRectF PanelFrame::shapeRect() const {
    const auto margins = panelShadowMargins(kind_);
    return QRectF(rect()).adjusted(margins.left, margins.top, -margins.right, -margins.bottom);
}

void PanelFrame::render() {
    update();
}

void PanelFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto style = panelStyle(kind_, context_.colorScheme());
    const QRectF shape = shapeRect();
    paintShadow(painter, shape, cornerRadius_, style.shadow.opacity, style.shadow.radius, style.shadow.offsetY);
    paintRoundedShape(painter, shape, cornerRadius_, context_.color(style.fill.token, style.fill.opacity),
                      context_.color(style.border.token, style.border.opacity));
}

} // namespace ulvo
