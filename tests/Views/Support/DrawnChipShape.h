#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "Views/Bridge/InterfaceText.h"

namespace ulvo::test {

// What in the drawing of `button`, as `window` shows it, is not a chip's, each as text (none for a
// chip). A chip draws a capsule, or a rounded rectangle where its title wraps, with a border of its
// own, its title inset from that border and its focus ring inside it. Measured on what is drawn:
// - the edge: at half height, the button's first columns differ from what is behind it;
// - the corners: one pixel in from each corner, what is behind the button shows (a square button,
//   or one with the small radius of a plain push button, draws its frame there);
// - the inset: the title's ink (what the button draws with its title and not without) keeps
//   `horizontalInset` from the sides and `verticalInset` from the top and bottom;
// - the ring: with the focus, the button draws something more inside its edge.
// The button must be laid out and wholly in view in `window`, which must be shown.
inline std::vector<std::string> chipShapeFaults(QWidget& window, QAbstractButton& button, int horizontalInset = 8,
                                                int verticalInset = 3) {
    std::vector<std::string> faults;
    const QRect area(button.mapTo(&window, QPoint(0, 0)), button.size());
    const auto grabArea = [&] { return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32); };
    const auto distance = [](const QImage& a, const QImage& b, int x, int y) {
        const QColor first = a.pixelColor(x, y);
        const QColor second = b.pixelColor(x, y);
        return std::abs(first.red() - second.red()) + std::abs(first.green() - second.green()) +
               std::abs(first.blue() - second.blue());
    };
    if (button.hasFocus()) button.clearFocus();
    const QImage shown = grabArea();
    // What is behind the button: the window drawn with the button wholly transparent.
    auto* effect = new QGraphicsOpacityEffect(&button);
    effect->setOpacity(0);
    button.setGraphicsEffect(effect);
    const QImage behind = grabArea();
    button.setGraphicsEffect(nullptr);
    const QString title = button.text();
    setDrawnButtonText(button, QString());
    const QImage bare = grabArea();
    setDrawnButtonText(button, title);
    const int width = shown.width();
    const int height = shown.height();
    if (width < 8 || height < 8) return {"is too small to be seen (" + std::to_string(width) + "x" +
                                         std::to_string(height) + ")"};

    bool edge = false;
    for (int x = 0; x < 4; ++x) edge = edge || distance(shown, behind, x, height / 2) > 8;
    if (!edge) faults.push_back("draws no edge of its own");

    for (const QPoint corner : {QPoint(1, 1), QPoint(width - 2, 1), QPoint(1, height - 2),
                                QPoint(width - 2, height - 2)}) {
        if (distance(shown, behind, corner.x(), corner.y()) > 8) {
            faults.push_back("draws its corner at (" + std::to_string(corner.x()) + ", " +
                             std::to_string(corner.y()) + "): its shape is not rounded");
        }
    }

    QRect ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (distance(shown, bare, x, y) > 40) ink = ink.united(QRect(x, y, 1, 1));
        }
    }
    if (ink.isEmpty()) {
        faults.push_back("draws no title");
    } else if (ink.left() < horizontalInset || ink.right() > width - 1 - horizontalInset ||
               ink.top() < verticalInset || ink.bottom() > height - 1 - verticalInset) {
        faults.push_back("draws its title from x " + std::to_string(ink.left()) + " to " +
                         std::to_string(ink.right()) + " and y " + std::to_string(ink.top()) + " to " +
                         std::to_string(ink.bottom()) + " in " + std::to_string(width) + "x" +
                         std::to_string(height) + ": too close to its edge");
    }

    if (button.isEnabled()) {
        QWidget* focused = QApplication::focusWidget();
        button.setFocus(Qt::TabFocusReason);
        const QImage withRing = grabArea();
        if (focused) {
            focused->setFocus(Qt::OtherFocusReason);
        } else {
            button.clearFocus();
        }
        bool ring = false;
        for (int x = 1; x < 6; ++x) ring = ring || distance(withRing, shown, x, height / 2) > 24;
        if (!ring) faults.push_back("draws no focus ring inside its edge");
    }
    return faults;
}

} // namespace ulvo::test
