#pragma once

#include <optional>

#include "Models/Components/RingGaugeGeometry.h"

namespace ulvo {

// What the gauge's owner is asked to do after one input: show a preview (not saved) and/or write
// a value. At most one of each.
struct RingGaugeEffect {
    std::optional<double> preview;
    std::optional<double> commit;

    bool operator==(const RingGaugeEffect&) const = default;
};

// The pointer, key and accessibility handling of the ring gauge, apart from any drawing. A drag
// previews every value under the pointer and writes once, at release, the value of the release
// point; a key step writes at once from the committed value; leaving the screen mid-drag
// previews the committed value so that the owner drops its preview. Main thread only.
class RingGaugeInteraction {
public:
    enum class Direction { up, down, left, right };

    // The value the gauge shows: the dragged one while a drag is under way, else `committed`.
    double shownValue(double committed) const { return dragValue_.value_or(committed); }
    const std::optional<double>& dragValue() const { return dragValue_; }
    bool isDragging() const { return dragValue_.has_value(); }

    // Points are in the drawn stack's coordinates and `center` is the ring's centre there
    // (RingGaugeLayout::center).
    void press(RingGaugePoint point);
    // Nothing until the pointer is 6 points from where it was pressed; from then on every move
    // previews the value under it.
    RingGaugeEffect move(RingGaugePoint point, RingGaugePoint center, double lower, double upper);
    // Writes the value of the release point when a drag was under way; a press that never
    // travelled 6 points does nothing.
    RingGaugeEffect release(RingGaugePoint point, RingGaugePoint center, double lower, double upper);
    // Up and right add `step`, down and left subtract it, from `committed`; clamped into the
    // range and written at once. A drag under way keeps its shown value.
    static RingGaugeEffect step(Direction direction, double committed, double step, double lower, double upper);
    // The gauge leaves the screen: a drag under way previews `committed` and ends.
    RingGaugeEffect disappear(double committed);

private:
    std::optional<RingGaugePoint> pressPoint_;
    bool dragRecognised_ = false;
    std::optional<double> dragValue_;
};

} // namespace ulvo
