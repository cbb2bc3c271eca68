#include "Views/Components/DDCCapabilityBadgeInlineView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/Components/QuillaneWrappingLabel.h"

namespace ulvo {

namespace {

// A small indeterminate progress indicator: twelve spokes whose brightness turns while shown.
class BadgeProgressIndicator final : public QWidget {
public:
    BadgeProgressIndicator(const QuillaneViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
        setFixedSize(14, 14);
        timer_.setInterval(80);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            phase_ = (phase_ + 1) % 12;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QPointF centre = QRectF(rect()).center();
        const double outer = std::min(width(), height()) / 2.0 - 1;
        QColor color = context_.secondaryLabelColor();
        for (int spoke = 0; spoke < 12; ++spoke) {
            const double angle = spoke * 3.14159265358979 / 6;
            const QPointF direction(std::cos(angle), std::sin(angle));
            color.setAlphaF(0.25 + 0.75 * (((spoke - phase_ + 12) % 12) / 11.0));
            painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(centre + direction * outer * 0.45, centre + direction * outer);
        }
    }

private:
    const QuillaneViewContext& context_;
    QTimer timer_;
    int phase_ = 0;
};

// The status marker of the tone, 10 points: a shape per status so that the status does not rest
// on colour alone (disc confirmed, half disc unchecked, triangle needs attention, octagon
// irreversible).
class BadgeStatusMarker final : public QWidget {
public:
    explicit BadgeStatusMarker(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }
    QuillaneStatusMarker marker = QuillaneStatusMarker::unchecked;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const QRectF square = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPointF centre = square.center();
        const double radius = square.width() / 2;
        QPainterPath path;
        switch (marker) {
        case QuillaneStatusMarker::confirmed: path.addEllipse(centre, radius, radius); break;
        case QuillaneStatusMarker::unchecked: {
            painter.setPen(QPen(color, 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, radius - 0.6, radius - 0.6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            path.moveTo(centre.x(), centre.y() - radius);
            path.arcTo(square, 90, 180);
            path.closeSubpath();
            break;
        }
        case QuillaneStatusMarker::unsupported:
            path.addRoundedRect(QRectF(square.left(), centre.y() - radius * 0.3, square.width(), radius * 0.6), 1, 1);
            break;
        case QuillaneStatusMarker::needsAttention:
            path.moveTo(centre.x(), square.top());
            path.lineTo(square.right(), square.bottom());
            path.lineTo(square.left(), square.bottom());
            path.closeSubpath();
            break;
        case QuillaneStatusMarker::irreversible:
            for (int corner = 0; corner < 8; ++corner) {
                const double angle = (corner * 45 + 22.5) * 3.14159265358979 / 180;
                const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
                if (corner == 0) {
                    path.moveTo(point);
                } else {
                    path.lineTo(point);
                }
            }
            path.closeSubpath();
            break;
        }
        painter.drawPath(path);
    }
};

QuillaneStatusMarker ddcCapabilityBadgeToneMarker(DDCCapabilityBadgeTone tone) {
    switch (tone) {
    case DDCCapabilityBadgeTone::green: return QuillaneStatusMarker::confirmed;
    case DDCCapabilityBadgeTone::orange: return QuillaneStatusMarker::needsAttention;
    case DDCCapabilityBadgeTone::red: return QuillaneStatusMarker::irreversible;
    case DDCCapabilityBadgeTone::secondary: break;
    }
    return QuillaneStatusMarker::unchecked;
}

} // namespace

QColor ddcCapabilityBadgeToneColor(const QuillaneViewContext& context, DDCCapabilityBadgeTone tone) {
    switch (tone) {
    case DDCCapabilityBadgeTone::green: return context.color(QuillaneThemeToken::success);
    case DDCCapabilityBadgeTone::orange: return context.color(QuillaneThemeToken::warning);
    case DDCCapabilityBadgeTone::red: return context.color(QuillaneThemeToken::destructive);
    case DDCCapabilityBadgeTone::secondary: break;
    }
    return context.secondaryLabelColor();
}

DDCCapabilityBadgeInlineView::DDCCapabilityBadgeInlineView(const QuillaneViewContext& context, DDCCapabilityBadge badge,
                                                           bool showDetail, QWidget* parent)
    : QWidget(parent), context_(context), badge_(std::move(badge)), showDetail_(showDetail) {
    setObjectName("ddcCapabilityBadge");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    progress_ = new BadgeProgressIndicator(context, this);
    marker_ = new BadgeStatusMarker(this);
    row->addWidget(progress_, 0, Qt::AlignVCenter);
    row->addWidget(marker_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    detail_ = new QuillaneWrappingLabel(this);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(detail_);
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

DDCCapabilityBadgeInlineView::~DDCCapabilityBadgeInlineView() = default;

QuillaneStatusMarker DDCCapabilityBadgeInlineView::marker() const {
    return static_cast<const BadgeStatusMarker*>(marker_)->marker;
}

void DDCCapabilityBadgeInlineView::setBadge(DDCCapabilityBadge badge) {
    badge_ = std::move(badge);
    render();
}

void DDCCapabilityBadgeInlineView::render() {
    const bool checking = badge_.kind == DDCCapabilityBadgeKind::checking;
    const QColor toneColor = ddcCapabilityBadgeToneColor(context_, badge_.tone);
    progress_->setVisible(checking);
    marker_->setVisible(!checking);
    auto* marker = static_cast<BadgeStatusMarker*>(marker_);
    marker->marker = ddcCapabilityBadgeToneMarker(badge_.tone);
    marker->color = toneColor;
    marker->update();
    title_->setText(context_.text(badge_.title));
    title_->setFont(context_.defaultFont());
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, toneColor);
    title_->setPalette(titlePalette);
    const bool showsDetail = showDetail_ && badge_.detail.has_value() && !badge_.detail->empty();
    detail_->setVisible(showsDetail);
    detail_->setText(showsDetail ? context_.text(*badge_.detail) : QString());
    detail_->setFont(context_.font(QuillaneFontStyle::caption));
    QPalette detailPalette = detail_->palette();
    detailPalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    detail_->setPalette(detailPalette);
    setAccessibleName(title_->text());
}

} // namespace ulvo
