#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"

#include <array>
#include <charconv>
#include <system_error>

namespace ulvo {
namespace {

// "%.4f" without the locale: std::to_chars rounds the exact binary value the same way printf does.
std::string fourDecimals(double value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (result.ec != std::errc()) {
        return "nan";
    }
    return std::string(buffer, result.ptr);
}

} // namespace

std::string stableApplySignature(const ColorAdjustment& adjustment) {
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
        signature += fourDecimals(values[index]);
    }
    signature += "|filter=";
    signature += adjustment.outputFilter == OutputFilter::invert ? "invert" : "none";
    return signature;
}

} // namespace ulvo
