#pragma once

class QString;
class QWidget;

namespace ulvo {

// A slider row's control speaks the value its row shows ("42%", "6500K", "1.00×") rather than its
// raw position. Set the text whenever the row's readout changes; a screen reader is told of the
// change. Works for the platform slider and for the custom-drawn tinted slider alike. Main thread.
void setQuillaneSliderAccessibleValue(QWidget& slider, const QString& text);

} // namespace ulvo
