#include "Models/ColorOutput/ColorAdjustmentSyncControl.h"

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {

std::string rawValue(ColorAdjustmentSyncControl control) {
    switch (control) {
    case ColorAdjustmentSyncControl::softwareBrightness:
        return "softwareBrightness";
    case ColorAdjustmentSyncControl::contrast:
        return "contrast";
    case ColorAdjustmentSyncControl::gammaCurve:
        return "gammaCurve";
    case ColorAdjustmentSyncControl::rgbGain:
        return "rgbGain";
    case ColorAdjustmentSyncControl::warmth:
        return "warmth";
    case ColorAdjustmentSyncControl::outputFilter:
        return "outputFilter";
    }
    return "softwareBrightness";
}

template <>
std::optional<ColorAdjustmentSyncControl> fromRawValue<ColorAdjustmentSyncControl>(std::string_view rawValue) {
    for (const auto control : colorAdjustmentSyncControlAllCases) {
        if (ulvo::rawValue(control) == rawValue) {
            return control;
        }
    }
    return std::nullopt;
}

void to_json(nlohmann::json& json, ColorAdjustmentSyncControl control) {
    json = rawValue(control);
}

void from_json(const nlohmann::json& json, ColorAdjustmentSyncControl& control) {
    control = json_decoding::enumerationCase<ColorAdjustmentSyncControl>(json, "colour sync control");
}

} // namespace ulvo
