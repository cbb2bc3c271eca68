#pragma once

class QColor;
class QFont;
class QLabel;

namespace ulvo {

// Sets a label's font and text colour, leaving the rest of its palette alone.
void styleSettingsLabel(QLabel& label, const QFont& font, const QColor& color);

} // namespace ulvo
