/*
 * Turns pointer and key input on a ring gauge into effects that carry a live value, a value to
 * commit, or neither. A press becomes a drag after the minimum distance; moves then report live
 * values, and the release commits.
 */
#include "Models/Components/QuillaneRingGaugeInteraction.h"

#include <cmath>

namespace ulvo {

// Starts undecided: no effect arises until the pointer has travelled far enough.
void QuillaneRingGaugeInteraction::press(QuillaneRingGaugePoint point) {
    pressPoint_ = point;
    dragRecognised_ = false;
}

QuillaneRingGaugeEffect QuillaneRingGaugeInteraction::move(QuillaneRingGaugePoint point, QuillaneRingGaugePoint center,
                                                           double lower, double upper) {
    if (!pressPoint_) return {};
    // Once recognised, a drag stays one even if the pointer returns to where it began.
    if (!dragRecognised_) {
        const double travelled = std::hypot(point.x - pressPoint_->x, point.y - pressPoint_->y);
        // Written as a negation so that a NaN distance does not start a drag either.
        if (!(travelled >= QuillaneRingGaugeGeometry::minimumDragDistance)) return {};
        dragRecognised_ = true;
    }
    const double dragged =
        QuillaneRingGaugeGeometry::value(QuillaneRingGaugeGeometry::fraction(point, center), lower, upper);
    dragValue_ = dragged;
    return {dragged, std::nullopt};
}

QuillaneRingGaugeEffect QuillaneRingGaugeInteraction::release(QuillaneRingGaugePoint point,
                                                              QuillaneRingGaugePoint center, double lower,
                                                              double upper) {
    // Read before the reset below wipes both. A press that never became a drag commits nothing.
    const bool wasDrag = pressPoint_.has_value() && dragRecognised_;
    pressPoint_.reset();
    dragRecognised_ = false;
    if (!wasDrag) return {};
    const double released =
        QuillaneRingGaugeGeometry::value(QuillaneRingGaugeGeometry::fraction(point, center), lower, upper);
    dragValue_.reset();
    return {std::nullopt, released};
}

// Steps from the committed value and commits at once; down and left subtract.
QuillaneRingGaugeEffect QuillaneRingGaugeInteraction::step(Direction direction, double committed, double step,
                                                           double lower, double upper) {
    const double signedStep = direction == Direction::up || direction == Direction::right ? step : -step;
    return {std::nullopt, QuillaneRingGaugeGeometry::steppedValue(committed, signedStep, lower, upper)};
}

QuillaneRingGaugeEffect QuillaneRingGaugeInteraction::disappear(double committed) {
    pressPoint_.reset();
    dragRecognised_ = false;
    // An unfinished drag has left a live value on show, so the committed one is sent back to
    // replace it.
    if (!dragValue_) return {};
    dragValue_.reset();
    return {committed, std::nullopt};
}

} // namespace ulvo
