#pragma once

class QColor;
class QWidget;

namespace ulvo {

// A one-point line across the width, filled with `color` (the caller picks it from the theme and
// makes the line again, or sets its palette, when the theme changes). Main thread only.
QWidget* makeDividerLine(const QColor& color, QWidget* parent);

} // namespace ulvo
