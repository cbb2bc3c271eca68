#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/DisplayTypes.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

// Three transfer tables of equal length; entry i is the output level (0 to 1)
// for the input level i / (n - 1).
struct GammaTransferTables {
    std::vector<float> red;
    std::vector<float> green;
    std::vector<float> blue;
    bool operator==(const GammaTransferTables&) const = default;
};

struct GammaReadResult {
    std::int32_t error = 0; // DisplayErrorCode
    GammaTransferTables tables;
    // How many entries of each table are valid.
    std::uint32_t sampleCount = 0;
    bool operator==(const GammaReadResult&) const = default;
};

// The display pipeline's gamma transfer tables. Error results use
// DisplayErrorCode. Calls may come from any thread.
class GammaPlatform {
public:
    virtual ~GammaPlatform() = default;

    // How many entries the display's hardware tables hold; 0 for a display
    // that is not active.
    virtual std::uint32_t gammaTableCapacity(DisplayID display) = 0;

    // Loads three tables of equal length (at least 2 entries, every value
    // finite) into the display. Nothing changes when the call fails.
    virtual std::int32_t setTransferTables(DisplayID display, std::span<const float> red, std::span<const float> green,
                                           std::span<const float> blue) = 0;

    // Reads the tables in use back, resampled to at most `capacity` entries.
    // Without loaded tables the display uses the identity ramp of its profile.
    virtual GammaReadResult getTransferTables(DisplayID display, std::uint32_t capacity) = 0;

    // Returns every display's tables to those of its colour profile, so that
    // no software adjustment stays loaded.
    virtual void restoreCalibratedColour() = 0;

    // Why the display's tables cannot be loaded, in a sentence that says what to do, for the user
    // to read after a load failed; empty when the platform has nothing to add to the error code
    // (the default).
    virtual std::string unavailableReason(DisplayID display) {
        (void)display;
        return {};
    }
};

} // namespace ulvo::platform
