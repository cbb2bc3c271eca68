/*
 * Makes the line from a bare widget whose palette does the painting.
 */
#include "Views/Components/DividerLine.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace ulvo {

QWidget* makeDividerLine(const QColor& color, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // Without this a plain child widget leaves its palette's Window colour unpainted.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

} // namespace ulvo
