/*
 * Draws one capability badge as a row: a turning indicator or a status marker, then a title with
 * an optional detail under it. The badge held by the view is the single source of what is shown,
 * and render() copies it into the child widgets. render() is reached both from setBadge() and from
 * the binding that watches the environment, so a new badge and a changed theme or language take
 * the same path. Two switches turn the badge's tone into a marker and a colour.
 */
#include "Views/Components/DDCCapabilityBadgeInlineView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"

namespace ulvo {

namespace {

// A small indeterminate progress indicator: twelve spokes whose brightness turns while shown.
class BadgeProgressIndicator final : public QWidget {
public:
    BadgeProgressIndicator(const ViewContext& context, QWidget* parent) : QWidget(parent), context_(context) {
        setFixedSize(14, 14);
        timer_.setInterval(80);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            // Wraps from 11 back to 0, so one full turn takes 12 steps of 80 ms, 960 ms.
            phase_ = (phase_ + 1) % 12;
            update();
        });
    }

protected:
    // The timer follows visibility, so render() starts and stops the animation just by showing or
    // hiding this widget.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QPointF centre = QRectF(rect()).center();
        // At the fixed 14 by 14 size this is 6: with the round cap's 0.8 a spoke ends at 6.8,
        // inside the half width of 7.
        const double outer = std::min(width(), height()) / 2.0 - 1;
        QColor color = context_.secondaryLabelColor();
        for (int spoke = 0; spoke < 12; ++spoke) {
            const double angle = spoke * 3.14159265358979 / 6;
            const QPointF direction(std::cos(angle), std::sin(angle));
            // Adding 12 keeps the remainder from going negative when spoke is below phase_. With
            // phase_ 3, spoke 2 gives 11 and full opacity, spoke 1 gives 10 and about 0.93, and
            // spoke 3 gives 0 and 0.25, so the bright end moves on by one spoke per tick.
            color.setAlphaF(0.25 + 0.75 * (((spoke - phase_ + 12) % 12) / 11.0));
            painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(centre + direction * outer * 0.45, centre + direction * outer);
        }
    }

private:
    const ViewContext& context_;
    QTimer timer_;
    int phase_ = 0;
};

StatusMarker ddcCapabilityBadgeToneMarker(DDCCapabilityBadgeTone tone) {
    switch (tone) {
    case DDCCapabilityBadgeTone::green: return StatusMarker::confirmed;
    case DDCCapabilityBadgeTone::orange: return StatusMarker::needsAttention;
    case DDCCapabilityBadgeTone::red: return StatusMarker::irreversible;
    // Leaves the switch for the shared return below, which also keeps a value outside the
    // enumerators from running off the end.
    case DDCCapabilityBadgeTone::secondary: break;
    }
    return StatusMarker::unchecked;
}

} // namespace

QColor ddcCapabilityBadgeToneColor(const ViewContext& context, DDCCapabilityBadgeTone tone) {
    switch (tone) {
    case DDCCapabilityBadgeTone::green: return context.color(ThemeToken::success);
    case DDCCapabilityBadgeTone::orange: return context.color(ThemeToken::warning);
    case DDCCapabilityBadgeTone::red: return context.color(ThemeToken::destructive);
    case DDCCapabilityBadgeTone::secondary: break;
    }
    return context.secondaryLabelColor();
}

DDCCapabilityBadgeInlineView::DDCCapabilityBadgeInlineView(const ViewContext& context, DDCCapabilityBadge badge,
                                                           bool showDetail, QWidget* parent)
    : QWidget(parent), context_(context), badge_(std::move(badge)), showDetail_(showDetail) {
    setObjectName("ddcCapabilityBadge");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    progress_ = new BadgeProgressIndicator(context, this);
    // Marker and colour here are placeholders that render() replaces from the badge's tone.
    marker_ = new StatusMarkerView(context, StatusMarker::unchecked, context.secondaryLabelColor(), 10, this);
    // The title says the status; the marker is not read out as well.
    marker_->setAccessibleName({});
    row->addWidget(progress_, 0, Qt::AlignVCenter);
    row->addWidget(marker_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    detail_ = new WrappingLabel(this);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(detail_);
    row->addLayout(column, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Created after the child widgets because its callback, render(), dereferences all four of
    // them.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined here, where StoreBinding is a complete type, as the unique_ptr member needs for
// deletion.
DDCCapabilityBadgeInlineView::~DDCCapabilityBadgeInlineView() = default;

QWidget& DDCCapabilityBadgeInlineView::markerView() const {
    return *marker_;
}

StatusMarker DDCCapabilityBadgeInlineView::marker() const {
    return marker_->marker();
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
    // Set even while the marker is hidden, so marker() answers for the current tone during a check
    // too.
    marker_->setMarker(ddcCapabilityBadgeToneMarker(badge_.tone));
    marker_->setColor(toneColor);
    title_->setText(context_.text(badge_.title));
    title_->setFont(context_.defaultFont());
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, toneColor);
    title_->setPalette(titlePalette);
    // An empty detail counts as none, so no blank line is left under the title. The has_value()
    // test also guards the dereference below.
    const bool showsDetail = showDetail_ && badge_.detail.has_value() && !badge_.detail->empty();
    detail_->setVisible(showsDetail);
    detail_->setText(showsDetail ? context_.text(*badge_.detail) : QString());
    detail_->setFont(context_.font(FontStyle::caption));
    QPalette detailPalette = detail_->palette();
    detailPalette.setColor(QPalette::WindowText, context_.secondaryLabelColor());
    detail_->setPalette(detailPalette);
    // Read back from the label after its text is set, so the spoken name matches the translated
    // title.
    setAccessibleName(title_->text());
}

} // namespace ulvo
