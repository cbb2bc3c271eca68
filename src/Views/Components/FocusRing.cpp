#include "Views/Components/FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace ulvo {

namespace {

constexpr const char* ownFocusProperty = "drawsOwnFocus";
constexpr const char* focusRadiusProperty = "focusRingRadius";
constexpr double focusRingDefaultRadius = 6;

// Watches the application's focus events; paints over the focused control only.
class FocusRingPainter final : public QObject {
public:
    FocusRingPainter() : QObject(QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget) return false;
            focused_ = widget;
            // The mouse shows where the user is; every other way of arriving (keys, a shortcut,
            // the window handing its focus back) gets the ring.
            shows_ = static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason;
            widget->update();
            return false;
        }
        case QEvent::FocusOut:
            if (watched == focused_.data()) focused_->update();
            return false;
        case QEvent::Paint: {
            if (watched != focused_.data() || painting_ || !shows_ || !focused_->hasFocus()) return false;
            if (focused_->property(ownFocusProperty).toBool()) return false;
            if (!focused_->window()->isActiveWindow()) return false;
            // The control paints first; the ring goes over its edge.
            const QPointer<QWidget> widget = focused_;
            painting_ = true;
            QCoreApplication::sendEvent(widget, event);
            painting_ = false;
            if (!widget) return true;
            QPainter painter(widget);
            const QVariant radius = widget->property(focusRadiusProperty);
            paintFocusRing(painter, *widget, QRectF(widget->rect()),
                           radius.isValid() ? radius.toDouble() : focusRingDefaultRadius);
            return true;
        }
        default: return false;
        }
    }

    bool showsFor(const QWidget& widget) const { return focused_.data() == &widget && shows_; }

private:
    QPointer<QWidget> focused_;
    bool shows_ = true;
    bool painting_ = false;
};

QPointer<FocusRingPainter>& installedFocusRingPainter() {
    static QPointer<FocusRingPainter> installed;
    return installed;
}

} // namespace

void installFocusRing() {
    auto& installed = installedFocusRingPainter();
    if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    installed = new FocusRingPainter();
}

bool focusArrivedByKeyboard(const QWidget& widget) {
    if (!widget.hasFocus()) return false;
    const auto& installed = installedFocusRingPainter();
    return !installed || installed->showsFor(widget);
}

void setDrawsOwnFocus(QWidget& widget) {
    widget.setProperty(ownFocusProperty, true);
}

void setFocusRingRadius(QWidget& widget, double radius) {
    widget.setProperty(focusRadiusProperty, radius);
}

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, double cornerRadius) {
    if (rect.width() < 4 || rect.height() < 4) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // The theme's palette, not the control's own: a control with a style sheet keeps Qt's default
    // palette from before the theme reached it. The theme is set on the view that draws the
    // window's content, which is the window itself for the main window but a child of the plain
    // window that hosts the panel or the settings: the nearest ancestor given a palette of its own.
    const QWidget* themed = widget.window();
    for (const QWidget* ancestor = widget.parentWidget(); ancestor && ancestor != themed;
         ancestor = ancestor->parentWidget()) {
        if (ancestor->testAttribute(Qt::WA_SetPalette) && ancestor->styleSheet().isEmpty()) {
            themed = ancestor;
            break;
        }
    }
    const QPalette& palette = themed->palette();
    const QRectF ring = rect.adjusted(1, 1, -1, -1);
    const double ringRadius = std::clamp(cornerRadius, 0.0, ring.height() / 2);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Highlight), 2));
    painter.drawRoundedRect(ring, ringRadius, ringRadius);
    const QRectF inner = rect.adjusted(2.5, 2.5, -2.5, -2.5);
    const double innerRadius = std::clamp(cornerRadius - 1.5, 0.0, inner.height() / 2);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Window), 1));
    painter.drawRoundedRect(inner, innerRadius, innerRadius);
    painter.restore();
}

} // namespace ulvo
