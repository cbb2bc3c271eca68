#pragma once

#include <cstddef>
#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// The advanced colour values of one display: they never touch the transfer tables, but become one
// colour matrix folded into a generated display profile. The record does not enforce the ranges:
// a value outside its range is kept as it is and always used clamped (see `clamped`).
struct AdvancedColorAdjustment {
    // 0 leaves only luma, 1 changes nothing, 2 doubles the distance from grey. Range 0...2.
    double saturation = 1;
    // Extra saturation, stronger on blue than on green and on green than on red. Range 0...1.
    double vibranceAmount = 0;
    // Range -180...180.
    double hueRotationDegrees = 0;
    // How far every colour is pulled towards its luma grey (1 = fully grey). Range 0...1.
    double grayscaleAmount = 0;

    static constexpr double minimumSaturation = 0;
    static constexpr double maximumSaturation = 2;
    static constexpr double minimumVibranceAmount = 0;
    static constexpr double maximumVibranceAmount = 1;
    static constexpr double minimumHueRotationDegrees = -180;
    static constexpr double maximumHueRotationDegrees = 180;
    static constexpr double minimumGrayscaleAmount = 0;
    static constexpr double maximumGrayscaleAmount = 1;

    // Saturation 1 and everything else 0: changes nothing on screen.
    static AdvancedColorAdjustment neutral() { return {}; }

    // Every value clamped to its range. A value that is not finite (NaN or an infinity) has no
    // meaningful place in a range and becomes the neutral value of its field, so it can never
    // reach a matrix or a profile.
    AdvancedColorAdjustment clamped() const;

    // True when, once clamped, every value is within 1e-6 of its neutral value.
    bool isNeutral() const;

    bool operator==(const AdvancedColorAdjustment&) const = default;
};

// Writes the four keys with the stored values, unclamped; a value that is not finite has no JSON
// form and is written as the neutral value of its field. Reading takes a missing or null key as
// its neutral value, ignores other keys, fails (JSONDecodingError) on a value that is not a
// number, and clamps what it read.
void to_json(nlohmann::json& json, const AdvancedColorAdjustment& adjustment);
// The same, the keys in the order saturation, vibranceAmount, hueRotationDegrees, grayscaleAmount:
// the stored preferences keep them so, while files and reports sort every key.
void to_json(nlohmann::ordered_json& json, const AdvancedColorAdjustment& adjustment);
void from_json(const nlohmann::json& json, AdvancedColorAdjustment& adjustment);

} // namespace ulvo

template <>
struct std::hash<ulvo::AdvancedColorAdjustment> {
    std::size_t operator()(const ulvo::AdvancedColorAdjustment& adjustment) const noexcept;
};
