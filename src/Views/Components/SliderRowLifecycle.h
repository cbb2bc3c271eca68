#pragma once

#include <initializer_list>

class QAbstractSlider;
class QBoxLayout;
class QLabel;
class QWidget;

namespace ulvo {

// A wrapped label may lay its one line out shorter than its font's height on the screen it is
// shown on: keeps at least the height its whole text needs at its current font. Call when the row
// is shown.
void keepWholeWrappedLines(QLabel& label);

// A drag cut short (the row hidden mid-drag) must not leave the slider held down when the row shows
// again; its release is not the end of a drag, so no signal reaches the row's commit.
void abandonSliderDrag(QAbstractSlider& slider);

// The narrowest track a slider row gives its slider beside its title (below it a drag moves the
// value in steps too coarse to aim).
inline constexpr int sliderRowMinimumTrackWidth = 100;

// Lays a slider row out for `rowWidth`: its title block beside its controls (2 : 3) while the slider
// keeps at least sliderRowMinimumTrackWidth there, else the title above the controls, which then
// take the whole width. `fixedControls` are the controls beside the slider (nudges, number field),
// `spacing` the gap between two of them. Call from the row's resize event.
void arrangeSliderRowForWidth(QBoxLayout& row, int rowWidth, std::initializer_list<const QWidget*> fixedControls,
                              int spacing);

} // namespace ulvo
