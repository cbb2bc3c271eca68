#pragma once

#include <optional>
#include <vector>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Scenes/DisplayScene.h"

namespace ulvo {

// One display and the adjustment a scene gives it.
struct SceneTarget {
    DisplaySnapshot display;
    ColorAdjustment adjustment;

    bool operator==(const SceneTarget&) const = default;
};

// The displays a scene reaches when nobody chose them, and how many look-alike displays it left
// alone because their saved values could land on the wrong screen.
struct AutomaticSceneTargetResolution {
    std::vector<SceneTarget> targets;
    int skippedAmbiguousCount = 0;

    bool operator==(const AutomaticSceneTargetResolution&) const = default;
};

// Displays with look-alikes left out: a display whose descriptor says `ambiguous` is counted and
// dropped; a display without a descriptor is kept.
struct LookAlikeExclusion {
    std::vector<DisplaySnapshot> kept;
    int skippedAmbiguousCount = 0;

    bool operator==(const LookAlikeExclusion&) const = default;
};

namespace SceneTargeting {

// What `scene` gives the display: the entry of its identity raw value, else the fallback, else
// nothing. Keyed by identity only, never by a storage key or an alias.
std::optional<ColorAdjustment> adjustment(const DisplayScene& scene, const DisplaySnapshot& display);

// In the order of `displays`: a display the scene gives nothing is left out and not counted (so
// a look-alike the scene would not touch is not reported as skipped); a look-alike is left out
// and counted; every other display is a target.
AutomaticSceneTargetResolution automaticTargets(const DisplayScene& scene, const std::vector<DisplaySnapshot>& displays,
                                                const std::vector<DisplayIdentityDescriptor>& descriptors);

// `displays` in order without the look-alikes among them.
LookAlikeExclusion excludingLookAlikes(const std::vector<DisplaySnapshot>& displays,
                                       const std::vector<DisplayIdentityDescriptor>& descriptors);

} // namespace SceneTargeting

} // namespace ulvo
