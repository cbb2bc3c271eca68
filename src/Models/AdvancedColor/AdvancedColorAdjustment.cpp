/*
 * Clamps an advanced colour adjustment, tests it for neutrality, converts it to and from JSON and
 * hashes it. Writing keeps a finite value that is out of range, while reading clamps it, so a
 * round trip can change a record. Both directions, like clamping itself, take the fallback for an
 * unusable value from a default-constructed record, so the member initialisers are the one source
 * of neutral values there.
 */
#include "Models/AdvancedColor/AdvancedColorAdjustment.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using Adjustment = AdvancedColorAdjustment;

// An absolute tolerance shared by all four fields, whatever their unit.
constexpr double neutralTolerance = 1e-6;

double clampedValue(double value, double lower, double upper, double neutral) {
    // Tested before clamping, because std::clamp would hand NaN back and turn an infinity into a
    // bound: an infinite saturation gives 1 here, not 2.
    if (!std::isfinite(value)) {
        return neutral;
    }
    return std::clamp(value, lower, upper);
}

// Checks finiteness but not the range: a saturation of 3 is written as 3, NaN as 1.
double storableAdvancedValue(double value, double neutral) {
    return std::isfinite(value) ? value : neutral;
}

// A template because json and ordered_json are distinct types. The order of the assignments is the
// key order that ordered_json keeps, so moving a line changes the stored output.
template <typename Json>
void writeAdvancedColorAdjustment(Json& json, const Adjustment& adjustment) {
    const Adjustment neutralValues;
    json = Json::object();
    json["saturation"] = storableAdvancedValue(adjustment.saturation, neutralValues.saturation);
    json["vibranceAmount"] = storableAdvancedValue(adjustment.vibranceAmount, neutralValues.vibranceAmount);
    json["hueRotationDegrees"] = storableAdvancedValue(adjustment.hueRotationDegrees, neutralValues.hueRotationDegrees);
    json["grayscaleAmount"] = storableAdvancedValue(adjustment.grayscaleAmount, neutralValues.grayscaleAmount);
}

} // namespace

AdvancedColorAdjustment AdvancedColorAdjustment::clamped() const {
    const Adjustment neutralValues;
    Adjustment result;
    result.saturation = clampedValue(saturation, minimumSaturation, maximumSaturation, neutralValues.saturation);
    result.vibranceAmount =
        clampedValue(vibranceAmount, minimumVibranceAmount, maximumVibranceAmount, neutralValues.vibranceAmount);
    result.hueRotationDegrees = clampedValue(hueRotationDegrees, minimumHueRotationDegrees, maximumHueRotationDegrees,
                                             neutralValues.hueRotationDegrees);
    result.grayscaleAmount =
        clampedValue(grayscaleAmount, minimumGrayscaleAmount, maximumGrayscaleAmount, neutralValues.grayscaleAmount);
    return result;
}

// Judges the values as they take effect, not as stored: a grayscaleAmount of -0.5 clamps to 0 and
// counts as neutral.
bool AdvancedColorAdjustment::isNeutral() const {
    const auto values = clamped();
    return std::abs(values.saturation - 1) < neutralTolerance && std::abs(values.vibranceAmount) < neutralTolerance &&
           std::abs(values.hueRotationDegrees) < neutralTolerance &&
           std::abs(values.grayscaleAmount) < neutralTolerance;
}

void to_json(nlohmann::json& json, const AdvancedColorAdjustment& adjustment) {
    writeAdvancedColorAdjustment(json, adjustment);
}

void to_json(nlohmann::ordered_json& json, const AdvancedColorAdjustment& adjustment) {
    writeAdvancedColorAdjustment(json, adjustment);
}

void from_json(const nlohmann::json& json, AdvancedColorAdjustment& adjustment) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "advanced colour adjustment");
    // Filled separately, so a field that throws leaves the caller's record untouched, and a
    // missing key gives the neutral value instead of whatever the record held before.
    Adjustment decoded;
    decoded.saturation = optionalNumber(object, "saturation").value_or(decoded.saturation);
    decoded.vibranceAmount = optionalNumber(object, "vibranceAmount").value_or(decoded.vibranceAmount);
    decoded.hueRotationDegrees = optionalNumber(object, "hueRotationDegrees").value_or(decoded.hueRotationDegrees);
    decoded.grayscaleAmount = optionalNumber(object, "grayscaleAmount").value_or(decoded.grayscaleAmount);
    // A stored saturation of 3 arrives as 2.
    adjustment = decoded.clamped();
}

} // namespace ulvo

// Covers the stored values, the same four the defaulted == compares. Saturations of 2 and 3 look
// alike once clamped but remain different keys; a field added to the record belongs here too.
std::size_t std::hash<ulvo::AdvancedColorAdjustment>::operator()(
    const ulvo::AdvancedColorAdjustment& adjustment) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, adjustment.saturation);
    ulvo::hashCombine(seed, adjustment.vibranceAmount);
    ulvo::hashCombine(seed, adjustment.hueRotationDegrees);
    ulvo::hashCombine(seed, adjustment.grayscaleAmount);
    return seed;
}
