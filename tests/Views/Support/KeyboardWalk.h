#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/FocusRing.h"
#include "Views/Support/LabelFit.h"

namespace ulvo::test {

// What a keyboard-only walk through one window found: each stop Tab reached (its class and
// accessible name) and what is wrong, each as a line a failing test prints.
struct KeyboardWalk {
    std::vector<std::string> stops;
    std::vector<std::string> faults;
};

inline std::string keyboardStopName(QWidget& stop) {
    QString name = stop.accessibleName();
    if (name.isEmpty()) {
        if (auto* button = qobject_cast<QAbstractButton*>(&stop)) name = button->text();
    }
    if (name.isEmpty()) name = stop.objectName();
    return std::string(stop.metaObject()->className()) + " '" + name.toStdString() + "'";
}

// The first control of `window`'s focus chain that Tab stops at; nothing when none does.
inline QWidget* firstTabStop(QWidget& window) {
    for (QWidget* control = window.nextInFocusChain(); control && control != &window;
         control = control->nextInFocusChain()) {
        if ((control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) return control;
    }
    return nullptr;
}

// Pixels of two grabs of one place that differ clearly (more than a faint tint).
inline int keyboardWalkChangedPixels(const QImage& focused, const QImage& unfocused) {
    int changed = 0;
    for (int y = 0; y < focused.height() && y < unfocused.height(); ++y) {
        for (int x = 0; x < focused.width() && x < unfocused.width(); ++x) {
            const QColor a = focused.pixelColor(x, y);
            const QColor b = unfocused.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60)
                ++changed;
        }
    }
    return changed;
}

// The focus ring is drawn over the outer pixels of the focused control (FocusRing.h): a text that
// reaches into them is crossed out by the ring the moment the keyboard arrives, and one that ends
// where the ring begins seems to touch it. What `stop` draws there, each as "the text (at x,y WxH
// in WxH)": a label in it whose text reaches into the ring or the pixel beside it, or, for a button
// that draws its own text, a text wider or taller than the room inside the ring and that pixel.
inline std::vector<std::string> textsUnderTheFocusRing(QWidget& stop) {
    const QRect clear =
        stop.rect().adjusted(focusRingClearance, focusRingClearance, -focusRingClearance, -focusRingClearance);
    const auto where = [&stop](const QRect& drawn) {
        return " (at " + std::to_string(drawn.x()) + "," + std::to_string(drawn.y()) + " " +
               std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) + " in " +
               std::to_string(stop.width()) + "x" + std::to_string(stop.height()) + ")";
    };
    std::vector<std::string> under;
    QList<QLabel*> labels = stop.findChildren<QLabel*>();
    if (auto* label = qobject_cast<QLabel*>(&stop)) labels.push_back(label);
    bool drawsLabels = false;
    for (QLabel* label : labels) {
        if (label != &stop && !label->isVisibleTo(&stop)) continue;
        QRect drawn = drawnTextRect(*label, stop);
        if (drawn.isEmpty()) continue;
        drawsLabels = true;
        // Above and below, what counts is the ink: a line's box holds the font's leading and
        // descent, which draw nothing.
        const QFontMetrics metrics(label->font());
        const QRect ink = metrics.tightBoundingRect(label->text());
        drawn.setTop(drawn.top() + metrics.ascent() + ink.top());
        drawn.setBottom(drawn.bottom() - metrics.descent() + ink.bottom());
        if (!clear.contains(drawn)) under.push_back(label->text().toStdString() + where(drawn));
    }
    auto* button = qobject_cast<QAbstractButton*>(&stop);
    if (button && !drawsLabels && !button->text().isEmpty()) {
        QString text = button->text();
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        const QFontMetrics metrics(button->font());
        const QSize needs(metrics.horizontalAdvance(text), metrics.tightBoundingRect(text).height());
        if (needs.width() > clear.width() || needs.height() > clear.height())
            under.push_back(
                text.toStdString() +
                where(QRect(QPoint((stop.width() - needs.width()) / 2, (stop.height() - needs.height()) / 2), needs)));
    }
    return under;
}

// Presses Tab in `window` as the window system hands it over (to the focused control) from `first`
// until the focus comes back to a stop it had visited. At every stop the window is drawn around the
// part of the control on screen with the focus and again without it: a stop that is not on screen
// (hidden under another widget, outside the window or its scrolled page) or whose focus draws no
// clear ring along its outline is a fault. Every visible control that takes Tab must be reached.
// Walked before the mends, the main window had a stop between the bar's gear and the page (its
// scroll area, drawn under its page) and the guide one between the gear and Skip (the guide).
inline KeyboardWalk walkByKeyboard(QWidget& window, QWidget& first, const std::function<void()>& settle) {
    KeyboardWalk walk;
    std::set<QWidget*> visited;
    first.setFocus(Qt::TabFocusReason);
    settle();
    for (int step = 0; step < 300; ++step) {
        QWidget* stop = QApplication::focusWidget();
        if (!stop) {
            walk.faults.push_back("Tab left no control with the focus");
            break;
        }
        if (!visited.insert(stop).second) break;
        const std::string name = keyboardStopName(*stop);
        walk.stops.push_back(name);
        // The part of the control the window shows now: clipped by the scroll areas and the
        // window around it.
        const QRect shown = stop->visibleRegion().boundingRect();
        if (stop->window() != &window || shown.isEmpty()) {
            walk.faults.push_back(name + ": a Tab stop that is not on screen");
        } else {
            const QRect area(stop->mapTo(&window, shown.topLeft()), shown.size());
            const QImage focused = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
            stop->clearFocus();
            settle();
            const QImage unfocused = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
            stop->setFocus(Qt::TabFocusReason);
            settle();
            // A ring along the control's outline changes at least its half perimeter; a control
            // that shows its focus in a shape of its own (the ring gauge's handle) a ring round
            // that shape.
            // No control binds an Alt key: an "&" in a name or a translation is a character.
            if (auto* button = qobject_cast<QAbstractButton*>(stop); button && !button->shortcut().isEmpty())
                walk.faults.push_back(name + ": binds " + button->shortcut().toString().toStdString() +
                                      " through an \"&\" in its text");
            for (const auto& text : textsUnderTheFocusRing(*stop))
                walk.faults.push_back(name + ": its focus ring is drawn over " + text);
            const int changed = keyboardWalkChangedPixels(focused, unfocused);
            const bool ownShape = stop->property("drawsOwnFocus").toBool();
            if (changed < (ownShape ? 120 : shown.width() + shown.height())) {
                walk.faults.push_back(name + ": its focus changes " + std::to_string(changed) + " pixels of " +
                                      std::to_string(shown.width()) + "x" + std::to_string(shown.height()));
            }
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(stop, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : stop, &release);
        settle();
    }
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled() || control->visibleRegion().isEmpty()) continue;
        if ((control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || control->focusProxy()) continue;
        // A scrolling page passes Tab on to its controls.
        if (qobject_cast<QAbstractScrollArea*>(control)) continue;
        if (!visited.count(control)) walk.faults.push_back(keyboardStopName(*control) + ": never reached by Tab");
    }
    return walk;
}

inline std::string keyboardWalkReport(const KeyboardWalk& walk) {
    std::string report = "stops:\n";
    for (const auto& stop : walk.stops) report += "  " + stop + "\n";
    report += "faults:\n";
    for (const auto& fault : walk.faults) report += "  " + fault + "\n";
    return report;
}

// One press of `key` as the window system hands it over: to the control with the focus, its
// release to whatever has the focus once the press was handled.
inline void pressKeyOnFocus(int key) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
}

// Opens every collapsed section of `root`, so a walk meets what it holds. Opening one may build
// the page again, so each is looked for afresh.
inline void openEveryDisclosure(QWidget& root, const std::function<void()>& settle) {
    for (int opened = 0; opened < 40; ++opened) {
        DisclosureGroup* closed = nullptr;
        for (auto* widget : root.findChildren<QWidget*>()) {
            auto* group = dynamic_cast<DisclosureGroup*>(widget);
            if (group && group->isVisible() && !group->isExpanded()) closed = group;
        }
        if (!closed) break;
        closed->setAnimationDuration(0);
        closed->setExpanded(true);
        settle();
    }
}

} // namespace ulvo::test
