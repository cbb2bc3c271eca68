#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/RawValue.h"

namespace ulvo {

// A group of software colour values that group colour sync can copy from one display to the
// others of a display group.
enum class ColorAdjustmentSyncControl {
    // softwareBrightness, limited to 0.1 to 1.5 when copied.
    softwareBrightness,
    contrast,
    // gamma and the three channel gammas.
    gammaCurve,
    // The three channel gains.
    rgbGain,
    warmth,
    outputFilter,
};

inline constexpr std::array<ColorAdjustmentSyncControl, 6> colorAdjustmentSyncControlAllCases{
    ColorAdjustmentSyncControl::softwareBrightness,
    ColorAdjustmentSyncControl::contrast,
    ColorAdjustmentSyncControl::gammaCurve,
    ColorAdjustmentSyncControl::rgbGain,
    ColorAdjustmentSyncControl::warmth,
    ColorAdjustmentSyncControl::outputFilter,
};

std::string rawValue(ColorAdjustmentSyncControl control);
template <>
std::optional<ColorAdjustmentSyncControl> fromRawValue<ColorAdjustmentSyncControl>(std::string_view rawValue);

// The raw value as JSON text; an unknown text fails with JSONDecodingError.
void to_json(nlohmann::json& json, ColorAdjustmentSyncControl control);
void from_json(const nlohmann::json& json, ColorAdjustmentSyncControl& control);

} // namespace ulvo
