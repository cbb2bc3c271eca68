#pragma once

#include <cstddef>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "Models/OutputFilter.h"

namespace ulvo {

// The software colour values of one display. A default-built adjustment is neutral: it changes
// nothing on screen. The record neither clamps nor validates; the supported ranges are enforced
// where adjustments enter the system (ColorAdjustmentSafety), and the transfer tables
// limit what they use.
struct ColorAdjustment {
    double softwareBrightness = 1;
    double contrast = 1;
    double gamma = 1;
    double redGamma = 1;
    double greenGamma = 1;
    double blueGamma = 1;
    double redGain = 1;
    double greenGain = 1;
    double blueGain = 1;
    double warmth = 0;
    OutputFilter outputFilter = OutputFilter::none;

    bool operator==(const ColorAdjustment&) const = default;
};

// Writes all eleven keys, a value that is not finite as the neutral value of its field. Reading requires softwareBrightness, contrast, gamma, the three gains
// and warmth; the three channel gammas default to 1 and outputFilter to none. Values are taken
// as they are. Throws JSONDecodingError.
void to_json(nlohmann::json& json, const ColorAdjustment& adjustment);
void from_json(const nlohmann::json& json, ColorAdjustment& adjustment);

} // namespace ulvo

template <>
struct std::hash<ulvo::ColorAdjustment> {
    std::size_t operator()(const ulvo::ColorAdjustment& adjustment) const noexcept;
};
