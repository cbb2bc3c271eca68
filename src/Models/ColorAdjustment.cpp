#include "Models/ColorAdjustment.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

// JSON has no text for a value that is not finite (it would be written as null and the record
// could never be read back), so such a value is stored as the neutral value of its field.
double storable(double value, double neutral) {
    return std::isfinite(value) ? value : neutral;
}

} // namespace

void to_json(nlohmann::json& json, const ColorAdjustment& adjustment) {
    json = nlohmann::json::object();
    json["softwareBrightness"] = storable(adjustment.softwareBrightness, 1);
    json["contrast"] = storable(adjustment.contrast, 1);
    json["gamma"] = storable(adjustment.gamma, 1);
    json["redGamma"] = storable(adjustment.redGamma, 1);
    json["greenGamma"] = storable(adjustment.greenGamma, 1);
    json["blueGamma"] = storable(adjustment.blueGamma, 1);
    json["redGain"] = storable(adjustment.redGain, 1);
    json["greenGain"] = storable(adjustment.greenGain, 1);
    json["blueGain"] = storable(adjustment.blueGain, 1);
    json["warmth"] = storable(adjustment.warmth, 0);
    json["outputFilter"] = adjustment.outputFilter;
}

void from_json(const nlohmann::json& json, ColorAdjustment& adjustment) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "colour adjustment");
    ColorAdjustment decoded;
    decoded.softwareBrightness = requiredNumber(object, "softwareBrightness");
    decoded.contrast = requiredNumber(object, "contrast");
    decoded.gamma = requiredNumber(object, "gamma");
    decoded.redGamma = optionalNumber(object, "redGamma").value_or(1);
    decoded.greenGamma = optionalNumber(object, "greenGamma").value_or(1);
    decoded.blueGamma = optionalNumber(object, "blueGamma").value_or(1);
    decoded.redGain = requiredNumber(object, "redGain");
    decoded.greenGain = requiredNumber(object, "greenGain");
    decoded.blueGain = requiredNumber(object, "blueGain");
    decoded.warmth = requiredNumber(object, "warmth");
    const auto filter = object.find("outputFilter");
    if (filter != object.end() && !filter->is_null()) {
        decoded.outputFilter = enumerationCase<OutputFilter>(*filter, "output filter");
    }
    adjustment = decoded;
}

} // namespace ulvo

std::size_t std::hash<ulvo::ColorAdjustment>::operator()(const ulvo::ColorAdjustment& adjustment) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, adjustment.softwareBrightness);
    ulvo::hashCombine(seed, adjustment.contrast);
    ulvo::hashCombine(seed, adjustment.gamma);
    ulvo::hashCombine(seed, adjustment.redGamma);
    ulvo::hashCombine(seed, adjustment.greenGamma);
    ulvo::hashCombine(seed, adjustment.blueGamma);
    ulvo::hashCombine(seed, adjustment.redGain);
    ulvo::hashCombine(seed, adjustment.greenGain);
    ulvo::hashCombine(seed, adjustment.blueGain);
    ulvo::hashCombine(seed, adjustment.warmth);
    ulvo::hashCombine(seed, adjustment.outputFilter);
    return seed;
}
