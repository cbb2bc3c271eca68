/*
 * Draws one gamma curve with its control point and turns mouse, keyboard and accessibility input
 * into points for the owner. Mouse positions pass through the drag tracker, which decides when a
 * point is reported; keys and accessibility actions go through nudgePoint. None of these paths
 * touches the stored gamma or control input: the view changes only when the owner answers with
 * setCurve. setCurve and environment changes both end in render, which refreshes the accessible
 * texts and schedules a repaint.
 */
#include "Views/MainWindow/Adjust/RGBCurveGraphView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Models/MainWindow/Adjust/RGBCurveEditorModel.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ThemeStyling.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

constexpr double curveGraphCornerRadius = 12;

QColor curveGraphTint(RGBCurveChannel channel, double opacity = 1) {
    const auto tint = rgbCurveChannelTint(channel);
    return QColor::fromRgbF(static_cast<float>(tint.red), static_cast<float>(tint.green), static_cast<float>(tint.blue),
                            static_cast<float>(opacity));
}

// The graph as one adjustable element: increment and decrement move the output only.
class RGBCurveGraphAccessible final : public QAccessibleWidget {
public:
    explicit RGBCurveGraphAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    // Only the value is supplied here. Name and description fall through to QAccessibleWidget,
    // which reads what render has set on the widget.
    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Value) return graph()->accessibleValueText();
        return QAccessibleWidget::text(textType);
    }
    int childCount() const override { return 0; }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    // Both actions change the output and leave the input alone. They take the same path as the
    // arrow keys, so each one is a commit.
    void doAction(const QString& actionName) override {
        if (actionName == increaseAction()) graph()->nudgePoint(0, RGBCurveGraphGeometry::keyStep);
        if (actionName == decreaseAction()) graph()->nudgePoint(0, -RGBCurveGraphGeometry::keyStep);
    }

private:
    // The cast is valid because the factory below creates this interface only for an
    // RGBCurveGraphView.
    RGBCurveGraphView* graph() const { return static_cast<RGBCurveGraphView*>(widget()); }
};

// Qt offers every object that needs an interface to the installed factories; returning null leaves
// other widgets to the remaining ones.
QAccessibleInterface* rgbCurveGraphAccessibleFactory(const QString&, QObject* object) {
    if (auto* graph = dynamic_cast<RGBCurveGraphView*>(object)) return new RGBCurveGraphAccessible(graph);
    return nullptr;
}

} // namespace

RGBCurveGraphView::RGBCurveGraphView(const ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context), histogramBars_(RGBCurveGraphGeometry::decorativeHistogram()) {
    // Qt ignores a factory that is already installed, so each new graph can repeat this call.
    QAccessible::installFactory(rgbCurveGraphAccessibleFactory);
    // Strong focus lets both Tab and a click give the graph the focus that the arrow keys need.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(150);
    setMaximumHeight(180);
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

RGBCurveGraphView::~RGBCurveGraphView() = default;

QSize RGBCurveGraphView::sizeHint() const {
    return {300, 166};
}

QSize RGBCurveGraphView::minimumSizeHint() const {
    return {120, 150};
}

// The way in for a new curve. The values are stored as given, with no range check, and all three
// are set before render so that the accessible value matches what is painted.
void RGBCurveGraphView::setCurve(double gamma, RGBCurveChannel channel, double controlInput) {
    gamma_ = gamma;
    channel_ = channel;
    controlInput_ = controlInput;
    render();
}

// A repaint is enough here, since the bars play no part in the accessible texts.
void RGBCurveGraphView::setHistogramBars(std::vector<double> bars) {
    histogramBars_ = std::move(bars);
    update();
}

void RGBCurveGraphView::render() {
    const QString title = context_.text(rgbCurveChannelTitle(channel_));
    setAccessibleName(
        QString::fromStdString(RGBCurveEditorTexts::graphAccessibilityLabel(context_.language(), title.toStdString())));
    setAccessibleDescription(context_.text("드래그, 화살표 키, 화면 읽기 프로그램으로 입력과 출력 좌표를 조정합니다."));
    // Kept as text so that assistive technology can ask for it at any time without recomputing it.
    accessibleValue_ =
        RGBCurveGraphGeometry::accessibilityValue(controlInput_, gamma_, context_.text("곡선").toStdString());
    update();
}

QString RGBCurveGraphView::accessibleValueText() const {
    return QString::fromStdString(accessibleValue_);
}

// Derived from the current size on each call, so the point stays on the curve after a resize.
QPointF RGBCurveGraphView::controlPointCentre() const {
    const auto point = RGBCurveGraphGeometry::currentPoint(width(), height(), controlInput_, gamma_);
    return {point.x, point.y};
}

// Steps from the curve last set, not from a stored position. Without a commit handler the step is
// lost, and repeated steps add up only if the owner calls setCurve in between.
void RGBCurveGraphView::nudgePoint(double deltaInput, double deltaOutput) {
    const auto point = RGBCurveGraphGeometry::nudgedPoint(controlInput_, gamma_, deltaInput, deltaOutput);
    if (onPointCommit_) onPointCommit_(point.input, point.output);
}

// Paints from back to front: panel, histogram, grid, reference line, curve, control point, border.
// The order matters, because each layer covers the ones before it.
void RGBCurveGraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = context_.isDark();
    const double w = width();
    const double h = height();
    const QRectF bounds(0, 0, w, h);
    QPainterPath panel;
    panel.addRoundedRect(bounds, curveGraphCornerRadius, curveGraphCornerRadius);

    painter.fillPath(panel, context_.color(ThemeToken::panelFill, dark ? 0.72 : 0.88));
    painter.save();
    // Everything up to restore is cut at the rounded corners, including the halo when the control
    // point lies near an edge.
    painter.setClipPath(panel);

    QPainterPath histogram;
    for (const auto& bar : RGBCurveGraphGeometry::histogramBars(w, h, histogramBars_)) {
        histogram.addRoundedRect(QRectF(bar.x, bar.y, bar.width, bar.height), 3, 3);
    }
    painter.fillPath(histogram, context_.color(ThemeToken::textSecondary, dark ? 0.24 : 0.18));

    painter.setPen(QPen(context_.color(ThemeToken::border, 0.55), 1));
    for (const auto& line : RGBCurveGraphGeometry::grid(w, h)) {
        painter.drawLine(QPointF(line.from.x, line.from.y), QPointF(line.to.x, line.to.y));
    }

    QPen reference(context_.color(ThemeToken::textSecondary, 0.35), 1);
    // Dash lengths count in pen widths; with a pen of 1 that is 5 drawn and 4 left open.
    reference.setDashPattern({5, 4});
    painter.setPen(reference);
    // Widget y grows downwards, so output equal to input runs from bottom left to top right: at
    // 300 by 166 it passes through (150, 83).
    painter.drawLine(QPointF(0, h), QPointF(w, 0));

    QPainterPath curve;
    const auto points = RGBCurveGraphGeometry::curve(w, h, gamma_);
    // front() requires at least one point, so the geometry must not return an empty curve.
    curve.moveTo(points.front().x, points.front().y);
    for (std::size_t index = 1; index < points.size(); ++index) curve.lineTo(points[index].x, points[index].y);
    painter.setPen(QPen(curveGraphTint(channel_), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);

    const QPointF centre = controlPointCentre();
    painter.setPen(Qt::NoPen);
    painter.setBrush(curveGraphTint(channel_, 0.2));
    painter.drawEllipse(centre, 17, 17);
    painter.setBrush(context_.color(ThemeToken::panelFill));
    painter.drawEllipse(centre, 10, 10);
    // A pen of 4 centred on radius 10 covers radii 8 to 12, leaving a panel-coloured gap around
    // the dot of radius 3.
    painter.setPen(QPen(curveGraphTint(channel_), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 10, 10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(curveGraphTint(channel_));
    painter.drawEllipse(centre, 3, 3);
    // Lifts the clip before the border is drawn, so its outer edge is not trimmed.
    painter.restore();

    QPainterPath border;
    // The radius shrinks by the same 0.5 as the rectangle, which keeps the border concentric with
    // the panel.
    border.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), curveGraphCornerRadius - 0.5,
                          curveGraphCornerRadius - 0.5);
    painter.setPen(QPen(curveGraphTint(channel_, 0.38), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(border);
    if (hasFocus()) {
        painter.setPen(QPen(context_.color(ThemeToken::accent, 0.6), 1.5));
        painter.drawPath(border);
    }
}

// A press alone reports no point; it only gives the tracker its starting position.
void RGBCurveGraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    tracker_.press({event->position().x(), event->position().y()});
    event->accept();
}

void RGBCurveGraphView::mouseMoveEvent(QMouseEvent* event) {
    // The tracker returns a point only once the movement counts as a drag; until then the move is
    // accepted but not reported.
    if (const auto point = tracker_.move({event->position().x(), event->position().y()}, width(), height())) {
        if (onPointChange_) onPointChange_(point->input, point->output);
    }
    event->accept();
}

void RGBCurveGraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // When the tracker yields no point, nothing is committed and the curve stays as it was.
    if (const auto point = tracker_.release({event->position().x(), event->position().y()}, width(), height())) {
        if (onPointCommit_) onPointCommit_(point->input, point->output);
    }
    event->accept();
}

void RGBCurveGraphView::keyPressEvent(QKeyEvent* event) {
    const double step = RGBCurveGraphGeometry::keyStep;
    switch (event->key()) {
    case Qt::Key_Up: nudgePoint(0, step); break;
    case Qt::Key_Down: nudgePoint(0, -step); break;
    case Qt::Key_Left: nudgePoint(-step, 0); break;
    case Qt::Key_Right: nudgePoint(step, 0); break;
    // Other keys go to QWidget and skip the accept below, so they can still reach the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void RGBCurveGraphView::hideEvent(QHideEvent* event) {
    // A drag cut short by the graph going away is forgotten; the owner drops its preview when it
    // is rebuilt or commits anew.
    tracker_.cancel();
    QWidget::hideEvent(event);
}

} // namespace ulvo
