/*
 * Formats a saved display frame for reading and codes and hashes its four numbers. The label
 * rounds for display only; JSON, equality and the hash work on the unrounded doubles, so two
 * frames may share a label and still be unequal.
 */
#include "Models/DeskSetups/DisplaySetupPresetBounds.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Foundation/FixedPointText.h"
#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

std::string frameNumberText(double value) {
    // Non-finite values leave first, because the rounding and the integer cast below have no
    // meaning for them.
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    const double whole = std::round(value);
    // 1919.995 rounds to 1920 and lies 0.005 away, so it prints as "1920"; 1.5 lies 0.5 from 2 and
    // keeps its decimal place.
    if (std::fabs(value - whole) < 0.01) {
        // -2^63 and 2^63 are exact doubles; the integer text never shows "-0".
        if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0) {
            // The range check must come before this cast, since converting a double outside the
            // integer's range is undefined behaviour.
            return std::to_string(static_cast<std::int64_t>(whole));
        }
        return fixedPointText(whole, 0);
    }
    return fixedPointText(value, 1);
}

} // namespace

std::string DisplaySetupPresetBounds::label() const {
    return "x " + frameNumberText(x) + ", y " + frameNumberText(y) + " \u00B7 " + frameNumberText(width) + "\u00D7" +
           frameNumberText(height);
}

void to_json(nlohmann::json& json, const DisplaySetupPresetBounds& bounds) {
    json = nlohmann::json::object();
    json["x"] = bounds.x;
    json["y"] = bounds.y;
    json["width"] = bounds.width;
    json["height"] = bounds.height;
}

void from_json(const nlohmann::json& json, DisplaySetupPresetBounds& bounds) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "saved display frame");
    DisplaySetupPresetBounds decoded;
    decoded.x = requiredNumber(object, "x");
    decoded.y = requiredNumber(object, "y");
    decoded.width = requiredNumber(object, "width");
    decoded.height = requiredNumber(object, "height");
    bounds = decoded;
}

} // namespace ulvo

std::size_t std::hash<ulvo::DisplaySetupPresetBounds>::operator()(
    const ulvo::DisplaySetupPresetBounds& bounds) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, bounds.x);
    ulvo::hashCombine(seed, bounds.y);
    ulvo::hashCombine(seed, bounds.width);
    ulvo::hashCombine(seed, bounds.height);
    return seed;
}
