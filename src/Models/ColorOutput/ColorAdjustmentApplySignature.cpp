/*
 * Turns an adjustment into text that is compared in place of its fields;
 * DisplayMonitorHistory::observe compares stored signatures with that of a default adjustment.
 */
#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"

#include <array>

#include "Foundation/FixedPointText.h"

namespace ulvo {

std::string stableApplySignature(const ColorAdjustment& adjustment) {
    // The array order fixes each number's position, so moving an entry makes signatures kept from
    // earlier stop matching.
    const std::array<double, 10> values{
        adjustment.softwareBrightness, adjustment.contrast,  adjustment.gamma,   adjustment.redGamma,
        adjustment.greenGamma,         adjustment.blueGamma, adjustment.redGain, adjustment.greenGain,
        adjustment.blueGain,           adjustment.warmth,
    };
    std::string signature;
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index > 0) {
            signature += '|';
        }
        signature += fixedPointText(values[index], 4);
    }
    signature += "|filter=";
    signature += adjustment.outputFilter == OutputFilter::invert ? "invert" : "none";
    return signature;
}

} // namespace ulvo
