#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/BacklightPlatform.h"

namespace ulvo {

// One backlight device of the device list, described by its display-info dictionary.
struct BacklightCandidate {
    platform::BacklightHandle device = 0;
    std::optional<std::uint32_t> vendor;
    std::optional<std::uint32_t> product;
    std::optional<std::uint32_t> serial;

    bool operator==(const BacklightCandidate&) const = default;
};

// Chooses the backlight device that belongs to a display among the listed candidates (in device list
// order), given the vendor, model and serial numbers the display list reports for it.
//
// Vendor and product must match. A non-zero expected serial picks the one candidate with that
// serial; two such candidates are ambiguous and give nothing; without one, candidates that report
// no serial (or 0) remain. One remaining candidate is chosen. Failing that, a built-in display
// whose device list offers exactly one candidate gets that candidate, unless it contradicts the
// display with a non-zero vendor, product or serial of its own.
std::optional<platform::BacklightHandle> selectBacklight(const std::vector<BacklightCandidate>& candidates,
                                                              std::uint32_t expectedVendor,
                                                              std::uint32_t expectedProduct,
                                                              std::uint32_t expectedSerial, bool isBuiltIn);

} // namespace ulvo
