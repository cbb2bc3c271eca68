/*
 * Free helpers that slider rows call from their show, hide and resize handling; they keep no state
 * and work only on the widgets passed in.
 */
#include "Views/Components/SliderRowLifecycle.h"

#include <QAbstractSlider>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>

namespace ulvo {

void keepWholeWrappedLines(QLabel& label) {
    // The box is 100000 wide, so the text breaks only at its own line breaks, whatever the label's
    // present width.
    label.setMinimumHeight(
        QFontMetrics(label.font())
            .boundingRect(QRect(0, 0, 100000, 100000), Qt::TextWordWrap | label.alignment(), label.text())
            .height());
}

void abandonSliderDrag(QAbstractSlider& slider) {
    // setSliderDown(false) emits sliderReleased, so the blocker must exist before the call.
    const QSignalBlocker blocker(&slider);
    slider.setSliderDown(false);
}

void arrangeSliderRowForWidth(QBoxLayout& row, int rowWidth, std::initializer_list<const QWidget*> fixedControls,
                              int spacing) {
    int fixed = 0;
    for (const QWidget* control : fixedControls) {
        if (control && !control->isHidden()) fixed += control->sizeHint().width() + spacing;
    }
    const QMargins margins = row.contentsMargins();
    // With no margins, a row spacing of 10 and 60 taken by fixed controls, a width of 400 leaves
    // 390 * 3 / 5 - 60 = 174 for the track, so the row stays side by side; a width of 260 leaves
    // 90, under 100, and it stacks.
    const int inside = rowWidth - margins.left() - margins.right() - row.spacing();
    const bool beside = inside * 3 / 5 - fixed >= sliderRowMinimumTrackWidth;
    const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Returning when nothing changes keeps a resize from requesting a layout that causes another
    // resize.
    if (row.direction() == direction) return;
    row.setDirection(direction);
    // The row's height changes with its arrangement: its parent lays it out again.
    if (QWidget* owner = row.parentWidget()) owner->updateGeometry();
}

} // namespace ulvo
