/*
 * Works out which displays a change may reach, setting aside those that cannot be told apart. The
 * descriptors are first turned into a map from display id to confidence, so both filters share one
 * look-alike test and need one lookup per display. Each filter walks the displays once, in order,
 * and keeps nothing between calls.
 */
#include "Models/Scenes/SceneTargets.h"

#include <map>

#include "Models/DisplayIdentity.h"

namespace ulvo::SceneTargeting {

namespace {

std::map<DisplayID, DisplayIdentityConfidence> sceneTargetConfidenceByDisplayID(
    const std::vector<DisplayIdentityDescriptor>& descriptors) {
    std::map<DisplayID, DisplayIdentityConfidence> confidences;
    for (const auto& descriptor : descriptors) {
        // An existing entry is left alone by emplace, so when an id occurs twice the first
        // descriptor decides.
        confidences.emplace(descriptor.displayID, descriptor.confidence);
    }
    return confidences;
}

bool isSceneTargetLookAlike(const std::map<DisplayID, DisplayIdentityConfidence>& confidences, DisplayID displayID) {
    const auto found = confidences.find(displayID);
    return found != confidences.end() && found->second == DisplayIdentityConfidence::ambiguous;
}

} // namespace

std::optional<ColorAdjustment> adjustment(const DisplayScene& scene, const DisplaySnapshot& display) {
    return scene.adjustment(DisplayIdentity::of(display).rawValue);
}

AutomaticSceneTargetResolution automaticTargets(const DisplayScene& scene, const std::vector<DisplaySnapshot>& displays,
                                                const std::vector<DisplayIdentityDescriptor>& descriptors) {
    const auto confidences = sceneTargetConfidenceByDisplayID(descriptors);
    AutomaticSceneTargetResolution resolution;
    for (const auto& display : displays) {
        // Suppose three displays: a look-alike without a value, a look-alike with one, and a
        // distinct display with one. The result is one target and a skipped count of 1.
        const auto value = adjustment(scene, display);
        if (!value) {
            continue;
        }
        if (isSceneTargetLookAlike(confidences, display.id)) {
            ++resolution.skippedAmbiguousCount;
            continue;
        }
        resolution.targets.push_back({display, *value});
    }
    return resolution;
}

LookAlikeExclusion excludingLookAlikes(const std::vector<DisplaySnapshot>& displays,
                                       const std::vector<DisplayIdentityDescriptor>& descriptors) {
    const auto confidences = sceneTargetConfidenceByDisplayID(descriptors);
    LookAlikeExclusion exclusion;
    for (const auto& display : displays) {
        // No scene is consulted, so unlike in automaticTargets each look-alike counts. The kept
        // displays and the count add up to the number of displays given.
        if (isSceneTargetLookAlike(confidences, display.id)) {
            ++exclusion.skippedAmbiguousCount;
        } else {
            exclusion.kept.push_back(display);
        }
    }
    return exclusion;
}

} // namespace ulvo::SceneTargeting
