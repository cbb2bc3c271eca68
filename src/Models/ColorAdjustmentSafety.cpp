/*
 * Limits adjustment values to fixed ranges and applies that to single records or to a whole set of
 * preferences. Both the check and the preferences pass are built on the same limiting function, so
 * its table of ranges is the only place to change a bound.
 */
#include "Models/ColorAdjustmentSafety.h"

#include <cmath>

#include "Models/Preferences/Preferences.h"

namespace ulvo::ColorAdjustmentSafety {
namespace {

// The finite test has to come first: NaN fails both comparisons and would be returned as it is,
// and an infinity would become a bound instead of the neutral value.
double limitedOrNeutral(double value, double lowest, double highest, double neutral) {
    if (!std::isfinite(value)) {
        return neutral;
    }
    if (value <= lowest) {
        return lowest;
    }
    if (value > highest) {
        return highest;
    }
    return value;
}

} // namespace

ColorAdjustment sanitized(const ColorAdjustment& adjustment) {
    ColorAdjustment result = adjustment;
    // For example, 2.0 becomes 1.5, 0.05 becomes 0.1, and NaN becomes 1.
    result.softwareBrightness = limitedOrNeutral(adjustment.softwareBrightness, 0.1, 1.5, 1);
    result.contrast = limitedOrNeutral(adjustment.contrast, 0.2, 2.0, 1);
    result.gamma = limitedOrNeutral(adjustment.gamma, 0.2, 3.0, 1);
    result.redGamma = limitedOrNeutral(adjustment.redGamma, 0.4, 2.5, 1);
    result.greenGamma = limitedOrNeutral(adjustment.greenGamma, 0.4, 2.5, 1);
    result.blueGamma = limitedOrNeutral(adjustment.blueGamma, 0.4, 2.5, 1);
    result.redGain = limitedOrNeutral(adjustment.redGain, 0, 2.0, 1);
    result.greenGain = limitedOrNeutral(adjustment.greenGain, 0, 2.0, 1);
    result.blueGain = limitedOrNeutral(adjustment.blueGain, 0, 2.0, 1);
    result.warmth = limitedOrNeutral(adjustment.warmth, -1, 1, 0);
    return result;
}

bool isSafe(const ColorAdjustment& adjustment) {
    // NaN also gives false, since its replacement 1 differs from it.
    return sanitized(adjustment) == adjustment;
}

Preferences sanitizingLocalPreferences(const Preferences& preferences) {
    Preferences result = preferences;
    for (auto& entry : result.displayAdjustments) {
        entry.second = sanitized(entry.second);
    }
    for (auto& preset : result.customPresets) {
        preset.adjustment = sanitized(preset.adjustment);
    }
    for (auto& scene : result.customScenes) {
        // An absent fallback stays absent; no neutral one is created.
        if (scene.fallbackAdjustment) {
            scene.fallbackAdjustment = sanitized(*scene.fallbackAdjustment);
        }
        for (auto& entry : scene.softwareAdjustmentsByDisplayIdentity) {
            entry.second = sanitized(entry.second);
        }
    }
    return result;
}

} // namespace ulvo::ColorAdjustmentSafety
