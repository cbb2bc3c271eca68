/*
 * Derives the key of a display's saved data from its snapshot, and converts the identity to and
 * from JSON and to a hash. The key joins vendor, model, serial or sanitised name, an optional
 * distinction between twins, and the role, in that fixed order. Saved values are found by this
 * exact text, so changing a fragment or the order would cut them off from their display.
 */
#include "Models/DisplayIdentity.h"

#include <nlohmann/json.hpp>

#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/UnicodeText.h"

namespace ulvo {

std::string DisplayIdentity::sanitizedName(std::string_view name) {
    std::string sanitized;
    sanitized.reserve(name.size());
    // Works on whole scalars, not bytes: a Hangul syllable of three bytes is kept as it is, while
    // "A B/C" becomes "A-B-C". Different names can therefore end up the same.
    unicode::forEachScalar(name, [&](UChar32 scalar, std::string_view bytes) {
        if (unicode::isLetterMarkOrNumber(scalar) || scalar == '-' || scalar == '_') {
            sanitized += bytes;
        } else {
            sanitized += '-';
        }
    });
    return sanitized;
}

DisplayIdentity DisplayIdentity::of(const DisplaySnapshot& snapshot) {
    // Asked for every display many times over in each refresh: written into one reserved string
    // rather than through a chain of temporaries.
    const bool hasSerial = snapshot.serialNumber != 0;
    DisplayIdentity identity;
    std::string& raw = identity.rawValue;
    // The size is an estimate that leaves out the twin distinction; the string still grows when it
    // needs more.
    raw.reserve(80 + (hasSerial ? 0 : snapshot.name.size()));
    raw += "vendor-";
    raw += std::to_string(snapshot.vendorNumber);
    raw += "-model-";
    raw += std::to_string(snapshot.modelNumber);
    // A serial of 0 counts as missing, and the name then takes its place in the key.
    if (hasSerial) {
        raw += "-serial-";
        raw += std::to_string(snapshot.serialNumber);
    } else {
        raw += "-serial-missing-name-";
        raw += sanitizedName(snapshot.name);
    }
    if (!snapshot.twinDistinction.empty()) {
        raw += '-';
        raw += sanitizedName(snapshot.twinDistinction);
    }
    raw += snapshot.isBuiltin ? "-builtin" : "-external";
    identity.displayName = snapshot.name;
    identity.hasReliableSerial = hasSerial;
    return identity;
}

void to_json(nlohmann::json& json, const DisplayIdentity& identity) {
    json = nlohmann::json::object();
    json["rawValue"] = identity.rawValue;
    json["displayName"] = identity.displayName;
    json["hasReliableSerial"] = identity.hasReliableSerial;
}

void from_json(const nlohmann::json& json, DisplayIdentity& identity) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "display identity");
    // Decoded into a local first, so a key that fails to decode leaves the caller's identity
    // unchanged.
    DisplayIdentity decoded;
    decoded.rawValue = requiredString(object, "rawValue");
    decoded.displayName = requiredString(object, "displayName");
    decoded.hasReliableSerial = requiredBool(object, "hasReliableSerial");
    identity = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::DisplayIdentity>::operator()(const ulvo::DisplayIdentity& identity) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, identity.rawValue);
    ulvo::hashCombine(seed, identity.displayName);
    ulvo::hashCombine(seed, identity.hasReliableSerial);
    return seed;
}
