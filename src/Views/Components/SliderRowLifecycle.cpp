#include "Views/Components/SliderRowLifecycle.h"

#include <QAbstractSlider>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalBlocker>

namespace ulvo {

void keepWholeWrappedLines(QLabel& label) {
    label.setMinimumHeight(
        QFontMetrics(label.font())
            .boundingRect(QRect(0, 0, 100000, 100000), Qt::TextWordWrap | label.alignment(), label.text())
            .height());
}

void abandonSliderDrag(QAbstractSlider& slider) {
    const QSignalBlocker blocker(&slider);
    slider.setSliderDown(false);
}

} // namespace ulvo
