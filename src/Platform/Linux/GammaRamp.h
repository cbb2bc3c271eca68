#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ulvo::platform {

// Samples a transfer table at `count` evenly spaced input levels by linear
// interpolation (a table of one entry is constant).
std::vector<double> resampleTable(std::span<const double> table, std::size_t count);

// A float table (0 to 1) as a hardware ramp of `size` 16-bit entries:
// resampled, limited to 0-1 and rounded to the nearest step of 1/65535.
std::vector<std::uint16_t> hardwareRamp(std::span<const float> table, std::size_t size);

// A hardware ramp as `count` float entries (entry / 65535, resampled).
std::vector<float> tableFromHardwareRamp(std::span<const std::uint16_t> ramp, std::size_t count);

// The identity ramp of `size` entries: entry i is i / (size - 1) of 65535.
std::vector<std::uint16_t> identityHardwareRamp(std::size_t size);

} // namespace ulvo::platform
