#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Models/ColorAdjustment.h"
#include "Models/OutputFilter.h"

namespace ulvo {

// The software colour values a desired-state block asks for. Each value is absent unless the
// block sets it; the names are those of the ColorAdjustment fields they replace, and also the
// keys of the file.
struct DisplayDesiredSoftwareState {
    std::optional<double> softwareBrightness;
    std::optional<double> contrast;
    std::optional<double> gamma;
    std::optional<double> redGamma;
    std::optional<double> greenGamma;
    std::optional<double> blueGamma;
    std::optional<double> redGain;
    std::optional<double> greenGain;
    std::optional<double> blueGain;
    std::optional<double> warmth;
    std::optional<OutputFilter> outputFilter;

    // `adjustment` with every value this state sets replaced; the others are kept.
    ColorAdjustment applying(const ColorAdjustment& adjustment) const;

    // True when at least one of the eleven values is set.
    bool setsAnyValue() const;

    bool operator==(const DisplayDesiredSoftwareState&) const = default;
};

// The eleven value names in their fixed order (the order in which changed values are listed).
inline constexpr std::array<std::string_view, 11> displayDesiredSoftwareValueNames{
    "softwareBrightness", "contrast", "gamma",  "redGamma",     "greenGamma", "blueGamma", "redGain",
    "greenGain",          "blueGain", "warmth", "outputFilter",
};

// The ten numeric values by name, in the order above, for code that walks them.
struct DisplayDesiredSoftwareNumber {
    std::string_view name;
    std::optional<double> DisplayDesiredSoftwareState::*stateValue;
    double ColorAdjustment::*adjustmentValue;
};

inline constexpr std::array<DisplayDesiredSoftwareNumber, 10> displayDesiredSoftwareNumbers{{
    {"softwareBrightness", &DisplayDesiredSoftwareState::softwareBrightness, &ColorAdjustment::softwareBrightness},
    {"contrast", &DisplayDesiredSoftwareState::contrast, &ColorAdjustment::contrast},
    {"gamma", &DisplayDesiredSoftwareState::gamma, &ColorAdjustment::gamma},
    {"redGamma", &DisplayDesiredSoftwareState::redGamma, &ColorAdjustment::redGamma},
    {"greenGamma", &DisplayDesiredSoftwareState::greenGamma, &ColorAdjustment::greenGamma},
    {"blueGamma", &DisplayDesiredSoftwareState::blueGamma, &ColorAdjustment::blueGamma},
    {"redGain", &DisplayDesiredSoftwareState::redGain, &ColorAdjustment::redGain},
    {"greenGain", &DisplayDesiredSoftwareState::greenGain, &ColorAdjustment::greenGain},
    {"blueGain", &DisplayDesiredSoftwareState::blueGain, &ColorAdjustment::blueGain},
    {"warmth", &DisplayDesiredSoftwareState::warmth, &ColorAdjustment::warmth},
}};

// An object with the eleven keys, each optional: an absent value is left out, and a missing or
// null key reads as absent. A value that is not finite has no JSON form: it is left out when
// writing and fails the decoding (JSONDecodingError) when met in a JSON value.
void to_json(nlohmann::json& json, const DisplayDesiredSoftwareState& state);
void from_json(const nlohmann::json& json, DisplayDesiredSoftwareState& state);

} // namespace ulvo
