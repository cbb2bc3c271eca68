/*
 * Converts one display's pair of profile choices to and from JSON and hashes it. Writing leaves
 * out an absent profile id instead of storing null, and reading turns a missing one back into an
 * absent optional, so both forms round-trip.
 */
#include "Models/HDR/SDRHDRColorProfileAssignment.h"

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

void to_json(nlohmann::json& json, const SDRHDRColorProfileAssignment& assignment) {
    json = nlohmann::json::object();
    json["displayIdentityRawValue"] = assignment.displayIdentityRawValue;
    setIfPresent(json, "sdrProfileID", assignment.sdrProfileID);
    setIfPresent(json, "hdrProfileID", assignment.hdrProfileID);
    json["isEnabled"] = assignment.isEnabled;
}

void from_json(const nlohmann::json& json, SDRHDRColorProfileAssignment& assignment) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "SDR/HDR profile assignment");
    // `assignment` is replaced only after every key has decoded, so a failure leaves the caller's
    // value untouched.
    SDRHDRColorProfileAssignment decoded;
    decoded.displayIdentityRawValue = requiredString(object, "displayIdentityRawValue");
    decoded.sdrProfileID = optionalString(object, "sdrProfileID");
    decoded.hdrProfileID = optionalString(object, "hdrProfileID");
    decoded.isEnabled = requiredBool(object, "isEnabled");
    assignment = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::SDRHDRColorProfileAssignment>::operator()(
    const ulvo::SDRHDRColorProfileAssignment& assignment) const noexcept {
    // The hash mixes the same four fields that the defaulted equality compares; a field added to
    // the struct may be left out here, but one that equality ignores must not be mixed in.
    std::size_t seed = 0;
    ulvo::hashCombine(seed, assignment.displayIdentityRawValue);
    ulvo::hashCombine(seed, assignment.sdrProfileID);
    ulvo::hashCombine(seed, assignment.hdrProfileID);
    ulvo::hashCombine(seed, assignment.isEnabled);
    return seed;
}
