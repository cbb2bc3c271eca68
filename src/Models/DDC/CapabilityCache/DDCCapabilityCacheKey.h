#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/DisplaySnapshot.h"

namespace ulvo {

// Which monitor, on which connection: the identity keeps the evidence across reconnects, the
// fingerprint tells whether it was gathered on the connection that is present now.
struct DDCCapabilityCacheKey {
    // The `DisplayIdentity` raw value of the display.
    std::string displayIdentityRawValue;
    // `connectionFingerprintFor(display)` at the time of the probe.
    std::string connectionFingerprint;

    // Seven parts joined with "|":
    //   vendor-1234|model-5678|serial-0|external|serial-missing|name-Studio-Panel|bounds-2560x1440
    // It changes with the name, the size of the bounds (another resolution or scaling) and a
    // serial number appearing or vanishing. "reliable-serial" and "serial-missing" put their words
    // in opposite orders; stored fingerprints rely on both texts as they stand.
    static std::string connectionFingerprintFor(const DisplaySnapshot& display);

    // The same monitor on the same connection: the same identity, and fingerprints that differ at
    // most in the size part. Another resolution or scaling of one monitor does not change what it
    // answers over DDC/CI, so the evidence gathered before it still holds; a changed name, serial
    // or kind of display does not.
    bool isSameMonitorConnection(const DDCCapabilityCacheKey& other) const;
    static bool isSameMonitorConnection(const std::string& fingerprint, const std::string& otherFingerprint);

    bool operator==(const DDCCapabilityCacheKey&) const = default;
};

// Both keys are written and required.
void to_json(nlohmann::json& json, const DDCCapabilityCacheKey& key);
void from_json(const nlohmann::json& json, DDCCapabilityCacheKey& key);

} // namespace ulvo

template <>
struct std::hash<ulvo::DDCCapabilityCacheKey> {
    std::size_t operator()(const ulvo::DDCCapabilityCacheKey& key) const noexcept;
};
