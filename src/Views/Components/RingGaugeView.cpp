/*
 * Draws a value as an arc with a handle, a centre text and two end labels, and turns mouse,
 * keyboard and assistive input into changes of it. Input becomes a RingGaugeEffect with an
 * optional preview and an optional commit; apply() hands both to the owner's callbacks and stores
 * a commit in value_. Painting, spoken text and layout read shownValue(), while steps start from
 * value_. Geometry is recomputed from the current size on each use, in coordinates of the stack
 * rectangle inside the widget, so mouse points are converted on the way in and the label
 * rectangles on the way out.
 */
#include "Views/Components/RingGaugeView.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Foundation/FixedPointText.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/SliderAccessibility.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/ViewContext.h"

namespace ulvo {

namespace {

// The gauge as one adjustable element for assistive technology: its value is the formatted
// shown value (and, for screen readers that read numbers, the number that text shows on the scale
// of the texts at its ends), and increment and decrement step it as the arrow keys do.
class RingGaugeAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit RingGaugeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Dial) {}

    // The numeric interface is offered while the shown text has a scale; without one, clients are
    // left with the text. The cast matters: the value interface is a second base class, so a plain
    // `this` returned as void* would point at the wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && gauge()->accessibleValueScale()) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    // The number is read back out of the formatted text, so it agrees with what is spoken; a text
    // that yields no number gives an invalid QVariant.
    QVariant currentValue() const override {
        const auto shown = spokenNumber(gauge()->accessibleValueText());
        return shown ? QVariant(*shown) : QVariant();
    }
    // Moved by its increment and decrement actions, as by its arrow keys.
    void setCurrentValue(const QVariant&) override {}
    // The scale may run backwards when the formatter counts down: with ends of 100 and 0, the
    // larger, 100, is still reported here and 0 as the minimum.
    QVariant maximumValue() const override {
        const auto scale = gauge()->accessibleValueScale();
        return scale ? QVariant(std::max(scale->minimum, scale->maximum)) : QVariant();
    }
    QVariant minimumValue() const override {
        const auto scale = gauge()->accessibleValueScale();
        return scale ? QVariant(std::min(scale->minimum, scale->maximum)) : QVariant();
    }
    QVariant minimumStepSize() const override {
        const auto scale = gauge()->accessibleValueScale();
        return scale ? QVariant(scale->step) : QVariant();
    }

    // Kinds of text other than the value come from the base class, which reads the accessible name
    // and description set in render().
    QString text(QAccessible::Text textType) const override {
        if (textType == QAccessible::Value) return gauge()->accessibleValueText();
        return QAccessibleWidget::text(textType);
    }
    int childCount() const override { return 0; }
    // This list replaces the base class's actions, and doAction() ignores names outside it.
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName == increaseAction()) gauge()->accessibilityIncrement();
        if (actionName == decreaseAction()) gauge()->accessibilityDecrement();
    }

private:
    // The unchecked cast holds because the factory below builds this interface for a RingGaugeView
    // and nothing else.
    RingGaugeView* gauge() const { return static_cast<RingGaugeView*>(widget()); }
};

// The gauge declares no meta-object of its own, so it is recognised by its type.
QAccessibleInterface* ringGaugeAccessibleFactory(const QString&, QObject* object) {
    if (auto* gauge = dynamic_cast<RingGaugeView*>(object)) return new RingGaugeAccessible(gauge);
    // Null tells Qt that this factory does not serve the object, so it goes on to the other
    // factories.
    return nullptr;
}

} // namespace

RingGaugeView::RingGaugeView(const ViewContext& context, Configuration configuration, double value, QWidget* parent)
    : QWidget(parent), context_(context), configuration_(std::move(configuration)), value_(value) {
    // Installed for every application object (Qt drops factories with it); a factory already
    // installed is not added twice.
    QAccessible::installFactory(ringGaugeAccessibleFactory);
    // Takes focus from Tab and from clicks; the arrow and page keys reach keyPressEvent() only
    // while the gauge has it.
    setFocusPolicy(Qt::StrongFocus);
    // The ring around the handle shows the focus.
    setDrawsOwnFocus(*this);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setMinimumHeight(static_cast<int>(RingGaugeGeometry::minimumAreaHeight));
    setMaximumHeight(static_cast<int>(RingGaugeGeometry::maximumAreaHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    // Comes last because render() reads the configuration; it fills in the accessible texts before
    // the gauge is first shown.
    binding_->renderNow();
}

// Defaulted here, where StoreBinding is a complete type, as destroying the unique_ptr to it
// requires.
RingGaugeView::~RingGaugeView() = default;

// The subtitle appears only in the painting, not in the accessible texts, so a repaint is enough
// and an unchanged text costs nothing.
void RingGaugeView::setSubtitle(std::string subtitle) {
    if (subtitle == configuration_.subtitle) return;
    configuration_.subtitle = std::move(subtitle);
    update();
}

// An empty reason enables the gauge; any other text disables it and takes the place of the usage
// hint in the accessible description.
void RingGaugeView::setUnavailableReason(const QString& reason) {
    unavailableReason_ = reason;
    setEnabled(reason.isEmpty());
    render();
}

// Calls neither callback, so the owner can write a value back, even from its commit handler,
// without starting another commit. The value is stored as given, without a range check here.
void RingGaugeView::setValue(double value) {
    value_ = value;
    render();
}

QSize RingGaugeView::sizeHint() const {
    return {static_cast<int>(RingGaugeGeometry::maximumStackWidth),
            static_cast<int>(RingGaugeGeometry::idealAreaHeight)};
}

QSize RingGaugeView::minimumSizeHint() const {
    return {160, static_cast<int>(RingGaugeGeometry::minimumAreaHeight)};
}

// Without a formatter the value is taken as a fraction: 0.42 becomes 42 and is shown as "42%".
std::string RingGaugeView::formatted(double value) const {
    if (configuration_.valueFormatter) return configuration_.valueFormatter(value);
    return fixedPointText(value * 100, 0) + "%";
}

// The visible parts are read afresh in paintEvent(), so this refreshes just the accessible texts
// and asks for a repaint. The tooltip stays empty even when a reason is set; the description
// carries it.
void RingGaugeView::render() {
    setAccessibleName(context_.text(configuration_.title));
    setAccessibleDescription(unavailableReason_.isEmpty() ? context_.text("드래그하거나 방향키로 밝기를 조절합니다.")
                                                          : unavailableReason_);
    setToolTip({});
    update();
}

QString RingGaugeView::accessibleValueText() const {
    return QString::fromStdString(formatted(shownValue()));
}

// The scale is derived through the formatter, so it is in the units of the text: with the default
// format, a range from 0 to 1 has ends that read "0%" and "100%".
std::optional<SpokenValueScale> RingGaugeView::accessibleValueScale() const {
    return spokenValueScale([this](double x) { return QString::fromStdString(formatted(x)); }, configuration_.lower,
                            configuration_.upper, configuration_.nudgeStep);
}

// Takes the same path as the Right arrow key, so the callbacks run as they do for the keyboard;
// decrement matches Left.
void RingGaugeView::accessibilityIncrement() {
    apply(RingGaugeInteraction::step(RingGaugeInteraction::Direction::right, value_, configuration_.nudgeStep,
                                     configuration_.lower, configuration_.upper));
}

void RingGaugeView::accessibilityDecrement() {
    apply(RingGaugeInteraction::step(RingGaugeInteraction::Direction::left, value_, configuration_.nudgeStep,
                                     configuration_.lower, configuration_.upper));
}

RingGaugeRect RingGaugeView::stackRect() const {
    return RingGaugeGeometry::stackRect(width(), height());
}

RingGaugeLayout RingGaugeView::currentLayout() const {
    const auto stack = stackRect();
    return RingGaugeLayout::make(stack.width, stack.height, configuration_.trackLineWidth,
                                 RingGaugeGeometry::fraction(shownValue(), configuration_.lower, configuration_.upper));
}

// The layout's points count from the stack's top left corner, so a mouse position must lose that
// offset before it is compared with them: with the stack at x 40, a click at x 100 becomes 60.
RingGaugePoint RingGaugeView::stackPoint(const QPointF& widgetPoint) const {
    const auto stack = stackRect();
    return {widgetPoint.x() - stack.x, widgetPoint.y() - stack.y};
}

// A preview is passed on without touching value_. A commit is stored before its callback runs, so
// a handler that reads the gauge sees the new value, and one that calls setValue() has the last
// word.
void RingGaugeView::apply(const RingGaugeEffect& effect) {
    if (effect.preview && onPreview_) onPreview_(*effect.preview);
    if (effect.commit) {
        value_ = *effect.commit;
        if (onCommit_) onCommit_(*effect.commit);
    }
    if (effect.preview || effect.commit) update();
}

void RingGaugeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const auto stack = stackRect();
    const QRectF hitArea(stack.x, stack.y, stack.width, stack.height);
    // Presses beside the stack go to the base class, which leaves them for the parent widget.
    if (!hitArea.contains(event->position())) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // A press by itself sends nothing to the owner; previews and commits come from the moves and
    // the release that follow.
    interaction_.press(stackPoint(event->position()));
    event->accept();
}

// There is no hit test here: Qt keeps sending moves to the widget that took the press, so a drag
// goes on when the pointer leaves the stack.
void RingGaugeView::mouseMoveEvent(QMouseEvent* event) {
    const auto layout = currentLayout();
    apply(interaction_.move(stackPoint(event->position()), layout.center, configuration_.lower, configuration_.upper));
}

void RingGaugeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const auto layout = currentLayout();
    apply(
        interaction_.release(stackPoint(event->position()), layout.center, configuration_.lower, configuration_.upper));
}

void RingGaugeView::keyPressEvent(QKeyEvent* event) {
    using Direction = RingGaugeInteraction::Direction;
    std::optional<Direction> direction;
    switch (event->key()) {
    case Qt::Key_Up: direction = Direction::up; break;
    case Qt::Key_Down: direction = Direction::down; break;
    case Qt::Key_Left: direction = Direction::left; break;
    case Qt::Key_Right: direction = Direction::right; break;
    default: break;
    }
    const double lower = configuration_.lower;
    const double upper = configuration_.upper;
    if (direction) {
        apply(RingGaugeInteraction::step(*direction, value_, configuration_.nudgeStep, lower, upper));
        event->accept();
        return;
    }
    // As on every slider: Page Up and Page Down move a tenth of the range, Home and End go to its
    // ends; each writes at once, like a step.
    const double page = std::max(configuration_.nudgeStep, (upper - lower) / 10);
    std::optional<double> target;
    switch (event->key()) {
    case Qt::Key_PageUp: target = value_ + page; break;
    case Qt::Key_PageDown: target = value_ - page; break;
    case Qt::Key_Home: target = lower; break;
    case Qt::Key_End: target = upper; break;
    default: break;
    }
    if (!target) return QWidget::keyPressEvent(event);
    // The target may lie past an end, as 0.95 + 0.1 = 1.05 does in a range up to 1, so the bounds
    // go along with it. The effect has no preview, just the commit.
    apply({std::nullopt, RingGaugeGeometry::steppedValue(*target, 0, lower, upper)});
    event->accept();
}

// A gauge hidden in mid-drag may get no release, so the interaction is told to end here and
// whatever effect it returns still reaches the owner.
void RingGaugeView::hideEvent(QHideEvent* event) {
    apply(interaction_.disappear(value_));
    QWidget::hideEvent(event);
}

// The ring around the handle depends on hasFocus(), so gaining and losing focus both need a
// repaint.
void RingGaugeView::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void RingGaugeView::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void RingGaugeView::paintEvent(QPaintEvent*) {
    const auto stack = stackRect();
    const auto layout = currentLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A gauge that takes no input is drawn faded, so that it does not look as if it could act.
    if (!isEnabled()) painter.setOpacity(0.38);
    // From here on the painter works in stack coordinates, the ones the layout uses.
    painter.translate(stack.x, stack.y);

    const QRectF ring(layout.center.x - layout.radius, layout.center.y - layout.radius, 2 * layout.radius,
                      2 * layout.radius);
    // Builds the arc from the gauge's start to the given angle. If the start were 135, an end of
    // 225 would move to -135 and sweep by -90, which Qt draws clockwise.
    const auto arcPath = [&](double toDegrees) {
        // Qt measures angles counter-clockwise with y up; the gauge's angles run clockwise on
        // screen, so they are negated.
        QPainterPath path;
        path.arcMoveTo(ring, -RingGaugeGeometry::startAngleDegrees);
        path.arcTo(ring, -RingGaugeGeometry::startAngleDegrees, -(toDegrees - RingGaugeGeometry::startAngleDegrees));
        return path;
    };
    QPen track(context_.color(ThemeToken::borderStrong), configuration_.trackLineWidth, Qt::SolidLine, Qt::RoundCap,
               Qt::MiterJoin);
    track.setMiterLimit(10);
    painter.setPen(track);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arcPath(RingGaugeGeometry::startAngleDegrees + RingGaugeGeometry::sweepDegrees));
    // At the lower end the value arc has no length and is left out; the handle alone marks the
    // position.
    if (layout.valueAngleDegrees > RingGaugeGeometry::startAngleDegrees) {
        QPen valuePen = track;
        valuePen.setColor(context_.color(ThemeToken::textPrimary));
        painter.setPen(valuePen);
        painter.drawPath(arcPath(layout.valueAngleDegrees));
    }

    const QPointF handle(layout.handleCenter.x, layout.handleCenter.y);
    const double handleRadius = configuration_.handleDiameter / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(context_.color(ThemeToken::textPrimary));
    painter.drawEllipse(handle, handleRadius, handleRadius);
    if (hasFocus()) {
        // Focus is shown by a ring around the handle, 4 points beyond it.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(context_.color(ThemeToken::accent), 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(handle, handleRadius + 4, handleRadius + 4);
    }

    // Centre texts: the value, large, and the subtitle under it, at most 0.58 D wide.
    const double textWidth = layout.diameter * 0.58;
    QFont valueFont = context_.font(FontStyle::measurementLarge, FontWeight::bold, FontDesign::monospaced);
    const QString valueText = QString::fromStdString(formatted(shownValue()));
    QFontMetricsF valueMetrics(valueFont);
    const double valueAdvance = valueMetrics.horizontalAdvance(valueText);
    // With a diameter of 200 the text may be 116 wide: an advance of 145 scales the font by 0.8,
    // while one of 232 would need 0.5 and stops at 0.7.
    if (valueAdvance > textWidth && valueAdvance > 0) {
        // Shrinks to at most 0.7 of its size before the text is cut.
        valueFont.setPointSizeF(valueFont.pointSizeF() * std::max(0.7, textWidth / valueAdvance));
        // Measured again because the vertical layout below uses the height of the shrunken font.
        valueMetrics = QFontMetricsF(valueFont);
    }
    QFont subtitleFont = context_.font(FontStyle::caption, FontWeight::medium);
    const QString subtitleText = context_.text(configuration_.subtitle);
    QFontMetricsF subtitleMetrics(subtitleFont);
    const double subtitleAdvance = subtitleMetrics.horizontalAdvance(subtitleText);
    if (subtitleAdvance > textWidth && subtitleAdvance > 0) {
        subtitleFont.setPointSizeF(subtitleFont.pointSizeF() * std::max(0.75, textWidth / subtitleAdvance));
        subtitleMetrics = QFontMetricsF(subtitleFont);
    }
    // Still too wide at three quarters of its size (the largest text, Korean), the subtitle takes
    // a second line rather than losing its end.
    const bool subtitleWraps = subtitleMetrics.horizontalAdvance(subtitleText) > textWidth;
    // The height of 1000 is just ample room for measuring; the bounding rectangle returns what the
    // wrapped lines really take.
    const double subtitleHeight =
        subtitleWraps ? subtitleMetrics
                            .boundingRect(QRectF(0, 0, textWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, subtitleText)
                            .height()
                      : subtitleMetrics.height();
    // Both texts are centred as one block with a gap of 3: heights of 40 and 17 make 60, so around
    // a centre at y 100 the value starts at 70 and the subtitle at 113.
    const double stackHeight = valueMetrics.height() + 3 + subtitleHeight;
    const double top = layout.center.y - stackHeight / 2;
    painter.setPen(context_.color(ThemeToken::textPrimary));
    painter.setFont(valueFont);
    painter.drawText(QRectF(layout.center.x - textWidth / 2, top, textWidth, valueMetrics.height()),
                     Qt::AlignCenter | Qt::TextSingleLine, valueText);
    painter.setPen(context_.color(ThemeToken::textMuted));
    painter.setFont(subtitleFont);
    painter.drawText(
        QRectF(layout.center.x - textWidth / 2, top + valueMetrics.height() + 3, textWidth, subtitleHeight),
        Qt::AlignHCenter | Qt::AlignTop | (subtitleWraps ? Qt::TextWordWrap : Qt::TextSingleLine), subtitleText);

    const QFont labelFont = context_.font(FontStyle::caption, FontWeight::semibold);
    painter.setFont(labelFont);
    // The rectangles come back in widget coordinates while the painter is already moved to the
    // stack, so the offset is taken off again; otherwise it would count twice.
    const auto labels = endLabelRects();
    painter.drawText(labels[0].translated(-stack.x, -stack.y), Qt::AlignCenter, context_.text("낮음"));
    painter.drawText(labels[1].translated(-stack.x, -stack.y), Qt::AlignCenter, context_.text("높음"));
}

std::array<QRectF, 2> RingGaugeView::endLabelRects() const {
    const auto stack = stackRect();
    const auto layout = currentLayout();
    // Must be the font paintEvent() draws the labels with, or the rectangles would not fit the
    // texts.
    const QFontMetricsF labelMetrics(context_.font(FontStyle::caption, FontWeight::semibold));
    // Where the handle stands at either end of the arc, with its focus ring: a label never lies
    // under it. At larger text the label grows towards the arc; it moves out along its ray from
    // the centre until it clears the handle.
    const double clearance = configuration_.handleDiameter / 2 + 4 + 1;
    const auto place = [&](const RingGaugePoint& centre, double endDegrees, const QString& text) {
        const double width = labelMetrics.horizontalAdvance(text) + 2;
        const double height = labelMetrics.height();
        const double radians = endDegrees * 3.14159265358979323846 / 180;
        // No sign change is needed here, unlike in arcPath: with y pointing down, plain cosine and
        // sine already run clockwise.
        const QPointF end(layout.center.x + layout.radius * std::cos(radians),
                          layout.center.y + layout.radius * std::sin(radians));
        QPointF at(centre.x, centre.y);
        QPointF ray(centre.x - layout.center.x, centre.y - layout.center.y);
        const double length = std::hypot(ray.x(), ray.y());
        // A label centred exactly on the gauge's centre has no direction to move in; the ray then
        // stays zero and the division is skipped.
        if (length > 0) ray /= length;
        // Each pass moves the label one unit outwards, and the limit of 60 ends the search even if
        // the label has not cleared the handle.
        for (int step = 0; step < 60; ++step) {
            // Distance from the handle's centre to the nearest point of the label, zero on an axis
            // where they overlap. For a 40 by 16 label with the handle 10 across and 30 down from
            // its centre, dx is 0 and dy is 22, which clears a distance of 15 at once.
            const double dx = std::max(0.0, std::abs(end.x() - at.x()) - width / 2);
            const double dy = std::max(0.0, std::abs(end.y() - at.y()) - height / 2);
            if (dx * dx + dy * dy >= clearance * clearance) break;
            at += ray;
        }
        return QRectF(stack.x + at.x() - width / 2, stack.y + at.y() - height / 2, width, height);
    };
    // Low label first, then high, as paintEvent() indexes them. They are placed against the two
    // ends of the arc, not the handle's current position, so they stay still while the value
    // changes.
    const double start = RingGaugeGeometry::startAngleDegrees;
    return {place(layout.lowLabelCenter, start, context_.text("낮음")),
            place(layout.highLabelCenter, start + RingGaugeGeometry::sweepDegrees, context_.text("높음"))};
}

} // namespace ulvo
