#pragma once

#include <cstddef>
#include <functional>

namespace ulvo {

// Mixes the hash of `value` into `seed` (the well-known golden-ratio mix), so records can hash
// every field they compare.
template <typename T>
void hashCombine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace ulvo
