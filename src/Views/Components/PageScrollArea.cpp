/*
 * Builds a Qt scroll area with the settings a page needs; the vertical bar keeps Qt's default
 * policy.
 */
#include "Views/Components/PageScrollArea.h"

#include <QScrollArea>

namespace ulvo {

QScrollArea* makePageScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

} // namespace ulvo
