/*
 * Styles a label by changing one role in a copy of its palette and setting that back.
 */
#include "Views/Settings/SettingsLabelStyle.h"

#include <QLabel>
#include <QPalette>

namespace ulvo {

void styleSettingsLabel(QLabel& label, const QFont& font, const QColor& color) {
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace ulvo
