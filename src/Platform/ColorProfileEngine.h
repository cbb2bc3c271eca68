#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// The colour-management engine that opens ICC profiles and converts colours through them: what a
// profile Ulvo writes must satisfy before any other program is given it.

namespace ulvo::platform {

// A profile the engine opened from bytes. Used by one thread at a time.
class OpenedColorProfile {
public:
    virtual ~OpenedColorProfile() = default;

    // Whether the engine reads the tag `signature` (four characters, "rXYZ") and its contents.
    virtual bool readsTag(std::string_view signature) = 0;

    enum class Conversion {
        converts,
        // The engine refuses the conversion (a colorant matrix without an inverse, say).
        refused,
        // The engine could not make the standard RGB profile at the other end.
        engineFailed,
    };
    // Whether colours convert from this profile to standard RGB.
    virtual Conversion convertsToStandardRGB() = 0;
    // Whether colours convert from standard RGB into this profile, as they must into a display's.
    virtual Conversion convertsFromStandardRGB() = 0;

    // The engine's last complaint about this profile in its own words; empty when it made none.
    virtual std::string lastComplaint() const = 0;
};

class ColorProfileEngine {
public:
    virtual ~ColorProfileEngine() = default;

    // The profile the bytes hold, or nullptr when the engine cannot open them as a profile or is not
    // installed. The bytes need not outlive the call.
    virtual std::unique_ptr<OpenedColorProfile> open(std::span<const std::uint8_t> bytes) const = 0;
};

} // namespace ulvo::platform
