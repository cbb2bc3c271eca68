#pragma once

#include <optional>

#include "Foundation/Date.h"

namespace ulvo {

// Decides whether a reading of the built-in display's brightness is a new target for adaptive
// brightness, so that the other displays follow real changes and not every flicker of the
// reading. The display store keeps one for the run (deadband 0.02, interval 0.5 s); it is not
// saved, so the first reading after a start is always a target.
struct AdaptiveBrightnessPolicy {
    // A reading closer than this to the last target is ignored.
    double deadband = 0.02;
    // A reading sooner than this many seconds after the last target is ignored.
    double minimumInterval = 0.5;
    std::optional<double> lastAppliedValue;
    std::optional<Date> lastAppliedAt;

    // The reading limited to 0 to 1 when it is a new target (and remembered as the last one);
    // nothing when it is too close to the last target, too near it in time (the distance counts
    // both ways, so a clock set back holds targets off for no longer than the interval), or not a
    // number at all. An ignored reading leaves the state alone, so a slow drift is followed once
    // it adds up to the deadband.
    std::optional<double> targetValue(double reading, Date at);

    bool operator==(const AdaptiveBrightnessPolicy&) const = default;
};

} // namespace ulvo
