#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "Models/DisplayIdentity.h"
#include "Models/HashCombine.h"
#include "Models/JSONDecoding.h"
#include "Models/UnicodeText.h"

namespace ulvo {
namespace {

// Unlike the identity's sanitiser this keeps neither "-" nor "_" as such: every scalar that is
// not a letter, mark or number (and every invalid byte sequence) becomes one "-".
std::string fingerprintName(std::string_view name) {
    std::string sanitized;
    sanitized.reserve(name.size());
    unicode::forEachScalar(name, [&](UChar32 scalar, std::string_view bytes) {
        if (unicode::isLetterMarkOrNumber(scalar)) {
            sanitized += bytes;
        } else {
            sanitized += '-';
        }
    });
    return sanitized;
}

// A length in points as an integer, truncated toward zero. The platform never reports a size
// that is not a number or does not fit, but a fingerprint must not be undefined behaviour if it
// ever did: such a size counts as 0, and one beyond the 64-bit range as that range's end.
std::string truncatedPoints(double points) {
    if (std::isnan(points)) {
        return "0";
    }
    constexpr double upper = 9223372036854775808.0; // 2^63, exact as a double
    if (points >= upper) {
        return std::to_string(std::numeric_limits<std::int64_t>::max());
    }
    if (points < -upper) {
        return std::to_string(std::numeric_limits<std::int64_t>::min());
    }
    return std::to_string(static_cast<std::int64_t>(std::trunc(points)));
}

} // namespace

std::string DDCCapabilityCacheKey::connectionFingerprintFor(const DisplaySnapshot& display) {
    const auto identity = DisplayIdentity::of(display);
    std::string fingerprint;
    fingerprint += "vendor-" + std::to_string(display.vendorNumber);
    fingerprint += "|model-" + std::to_string(display.modelNumber);
    fingerprint += "|serial-" + std::to_string(display.serialNumber);
    fingerprint += display.isBuiltin ? "|builtin" : "|external";
    fingerprint += identity.hasReliableSerial ? "|reliable-serial" : "|serial-missing";
    fingerprint += "|name-" + fingerprintName(display.name);
    fingerprint += "|bounds-" + truncatedPoints(display.bounds.width) + "x" + truncatedPoints(display.bounds.height);
    return fingerprint;
}

namespace {

// The fingerprint without its trailing size part ("|bounds-2560x1440").
std::string_view fingerprintWithoutSize(std::string_view fingerprint) {
    const auto size = fingerprint.rfind("|bounds-");
    return size == std::string_view::npos ? fingerprint : fingerprint.substr(0, size);
}

} // namespace

bool DDCCapabilityCacheKey::isSameMonitorConnection(const std::string& fingerprint,
                                                    const std::string& otherFingerprint) {
    return fingerprintWithoutSize(fingerprint) == fingerprintWithoutSize(otherFingerprint);
}

bool DDCCapabilityCacheKey::isSameMonitorConnection(const DDCCapabilityCacheKey& other) const {
    return displayIdentityRawValue == other.displayIdentityRawValue &&
           isSameMonitorConnection(connectionFingerprint, other.connectionFingerprint);
}

void to_json(nlohmann::json& json, const DDCCapabilityCacheKey& key) {
    json = nlohmann::json::object();
    json["displayIdentityRawValue"] = key.displayIdentityRawValue;
    json["connectionFingerprint"] = key.connectionFingerprint;
}

void from_json(const nlohmann::json& json, DDCCapabilityCacheKey& key) {
    using namespace json_decoding;
    const auto& object = requireObject(json, "capability cache key");
    DDCCapabilityCacheKey decoded;
    decoded.displayIdentityRawValue = requiredString(object, "displayIdentityRawValue");
    decoded.connectionFingerprint = requiredString(object, "connectionFingerprint");
    key = std::move(decoded);
}

} // namespace ulvo

std::size_t std::hash<ulvo::DDCCapabilityCacheKey>::operator()(const ulvo::DDCCapabilityCacheKey& key) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, key.displayIdentityRawValue);
    ulvo::hashCombine(seed, key.connectionFingerprint);
    return seed;
}
