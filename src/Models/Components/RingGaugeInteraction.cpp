/*
 * Turns presses, moves and releases into preview and commit requests, which it returns for the
 * owner to carry out. A press stores its point, a move far enough from it starts the drag, and
 * release or disappearance clears all drag state. Key steps are computed apart from that state.
 */
#include "Models/Components/RingGaugeInteraction.h"

#include <cmath>

namespace ulvo {

void RingGaugeInteraction::press(RingGaugePoint point) {
    pressPoint_ = point;
    dragRecognised_ = false;
}

RingGaugeEffect RingGaugeInteraction::move(RingGaugePoint point, RingGaugePoint center, double lower, double upper) {
    if (!pressPoint_) return {};
    if (!dragRecognised_) {
        const double travelled = std::hypot(point.x - pressPoint_->x, point.y - pressPoint_->y);
        // The distance is the straight line from the press point, so an offset of (3, 4) is 5 and
        // does nothing. Once recognised, a drag stays one even if the pointer returns.
        if (!(travelled >= RingGaugeGeometry::minimumDragDistance)) return {};
        dragRecognised_ = true;
    }
    const double dragged = RingGaugeGeometry::value(RingGaugeGeometry::fraction(point, center), lower, upper);
    dragValue_ = dragged;
    return {dragged, std::nullopt};
}

RingGaugeEffect RingGaugeInteraction::release(RingGaugePoint point, RingGaugePoint center, double lower, double upper) {
    // Must be read before the two resets below erase it.
    const bool wasDrag = pressPoint_.has_value() && dragRecognised_;
    pressPoint_.reset();
    dragRecognised_ = false;
    if (!wasDrag) return {};
    // Taken from the release point and not from `dragValue_`, so movement since the last move
    // event still counts.
    const double released = RingGaugeGeometry::value(RingGaugeGeometry::fraction(point, center), lower, upper);
    dragValue_.reset();
    return {std::nullopt, released};
}

RingGaugeEffect RingGaugeInteraction::step(Direction direction, double committed, double step, double lower,
                                           double upper) {
    const double signedStep = direction == Direction::up || direction == Direction::right ? step : -step;
    return {std::nullopt, RingGaugeGeometry::steppedValue(committed, signedStep, lower, upper)};
}

RingGaugeEffect RingGaugeInteraction::disappear(double committed) {
    pressPoint_.reset();
    dragRecognised_ = false;
    // Without a dragged value no preview was requested, so there is nothing for the owner to drop.
    if (!dragValue_) return {};
    dragValue_.reset();
    return {committed, std::nullopt};
}

} // namespace ulvo
