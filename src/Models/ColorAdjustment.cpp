/*
 * Converts colour adjustments to and from JSON and hashes them. One template writes the members
 * for both the sorted and the ordered JSON type, so the two encodings cannot drift apart. A
 * separate recursive pass takes an already encoded sorted document and rebuilds it as ordered
 * JSON, recognising adjustments purely by their set of member names. Decoding fills missing
 * channel gammas and a missing filter with neutral values, and it fails on other missing members.
 */
#include "Models/ColorAdjustment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Models/ColorAdjustmentMemberOrder.h"
#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

// JSON has no text for a value that is not finite (it would be written as null and the record
// could never be read back), so such a value is stored as the neutral value of its field.
double storable(double value, double neutral) {
    return std::isfinite(value) ? value : neutral;
}

// The eleven members in the order of the record's fields, which is the order they are stored in
// wherever the writer keeps a value's own order.
template <typename JSON>
void writeColorAdjustment(JSON& json, const ColorAdjustment& adjustment) {
    // Replaces whatever the target held. The assignment order below shows only in ordered_json,
    // which keeps insertion order; plain json sorts its keys.
    json = JSON::object();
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
    json["outputFilter"] = rawValue(adjustment.outputFilter);
}

// Must list the same names, in the same order, as writeColorAdjustment. A name missing from either
// side would stop encoded adjustments from being recognised below.
constexpr std::array<std::string_view, 11> colorAdjustmentMemberOrder{
    "softwareBrightness", "contrast", "gamma",  "redGamma",    "greenGamma", "blueGamma", "redGain",
    "greenGain",          "blueGain", "warmth", "outputFilter"};

// Whether an encoded object is a colour adjustment: it has the eleven members and no other.
bool isEncodedColorAdjustment(const nlohmann::json& value) {
    // Object keys are unique, so an equal size plus the presence of all names proves there is no
    // extra member. A record with only ten of them, say without redGamma, is treated as an
    // ordinary object.
    if (!value.is_object() || value.size() != colorAdjustmentMemberOrder.size()) return false;
    return std::all_of(colorAdjustmentMemberOrder.begin(), colorAdjustmentMemberOrder.end(),
                       [&value](std::string_view key) { return value.contains(std::string(key)); });
}

} // namespace

void to_json(nlohmann::json& json, const ColorAdjustment& adjustment) {
    writeColorAdjustment(json, adjustment);
}

void to_json(nlohmann::ordered_json& json, const ColorAdjustment& adjustment) {
    writeColorAdjustment(json, adjustment);
}

nlohmann::ordered_json keepingColorAdjustmentMemberOrder(const nlohmann::json& value) {
    // Tested before the general object case, which would also accept an adjustment and leave its
    // members sorted, with blueGain first.
    if (isEncodedColorAdjustment(value)) {
        nlohmann::ordered_json adjustment = nlohmann::ordered_json::object();
        for (const auto key : colorAdjustmentMemberOrder) {
            const std::string name(key);
            // The lookup cannot fail, because the check above found every name.
            adjustment[name] = keepingColorAdjustmentMemberOrder(value.at(name));
        }
        return adjustment;
    }
    if (value.is_object()) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        // Plain json iterates in key order, and ordered_json appends each new key, so that order
        // carries over while nested values are still searched for adjustments.
        for (auto member = value.begin(); member != value.end(); ++member) {
            object[member.key()] = keepingColorAdjustmentMemberOrder(member.value());
        }
        return object;
    }
    if (value.is_array()) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const auto& element : value) array.push_back(keepingColorAdjustmentMemberOrder(element));
        return array;
    }
    // A scalar: the same value in the ordered type, numbers keeping their kind.
    switch (value.type()) {
    case nlohmann::json::value_t::boolean: return value.get<bool>();
    // Signed, unsigned and floating numbers are copied through their own types: an unsigned value
    // above the int64 range survives, and 1.0 does not turn into the integer 1.
    case nlohmann::json::value_t::number_integer: return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: return value.get<std::uint64_t>();
    case nlohmann::json::value_t::number_float: return value.get<double>();
    case nlohmann::json::value_t::string: return value.get_ref<const std::string&>();
    // Null ends up here, as does any kind not listed above.
    default: return nullptr;
    }
}

void from_json(const nlohmann::json& json, ColorAdjustment& adjustment) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "colour adjustment");
    // Decoding goes into a local record, so an exception from any member leaves the caller's
    // adjustment untouched.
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
    // A missing or null filter keeps the default, none; any other value has to name a known case.
    if (filter != object.end() && !filter->is_null()) {
        decoded.outputFilter = enumerationCase<OutputFilter>(*filter, "output filter");
    }
    adjustment = decoded;
}

} // namespace ulvo

std::size_t std::hash<ulvo::ColorAdjustment>::operator()(const ulvo::ColorAdjustment& adjustment) const noexcept {
    // Covers the same eleven fields as the defaulted equality. A field added to the record belongs
    // here as well, or adjustments differing only in it would all collide.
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
