#pragma once

class QAbstractSlider;
class QLabel;

namespace ulvo {

// A wrapped label may lay its one line out shorter than its font's height on the screen it is
// shown on: keeps at least the height its whole text needs at its current font. Call when the row
// is shown.
void keepWholeWrappedLines(QLabel& label);

// A drag cut short (the row hidden mid-drag) must not leave the slider held down when the row shows
// again; its release is not the end of a drag, so no signal reaches the row's commit.
void abandonSliderDrag(QAbstractSlider& slider);

} // namespace ulvo
