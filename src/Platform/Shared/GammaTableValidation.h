#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ulvo::platform {

// Largest table a gamma write may load.
inline constexpr std::size_t maximumGammaTableSize = 65536;

// The check every gamma platform makes before it loads tables, so that every
// backend refuses the same input with the same code: DisplayErrorCode's
// illegalArgument for tables of unequal length, fewer than 2 entries or a
// value that is not finite; rangeCheck for tables longer than
// maximumGammaTableSize; success otherwise.
std::int32_t validateGammaTransferTables(std::span<const float> red, std::span<const float> green,
                                         std::span<const float> blue);

} // namespace ulvo::platform
