#pragma once

#include <chrono>

namespace ulvo::test {

// Whether this build checks every memory access with AddressSanitizer (`scripts/test --sanitize`).
// GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool builtWithAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool builtWithAddressSanitizer = true;
#else
inline constexpr bool builtWithAddressSanitizer = false;
#endif
#else
inline constexpr bool builtWithAddressSanitizer = false;
#endif

// How many times slower a program of this build runs than one of the normal build, at most: the
// sanitized programs (every allocation, access and thread checked, and their children too) take
// two to four times as long, more on a loaded machine.
inline constexpr int sanitizerSlowdown = builtWithAddressSanitizer ? 5 : 1;

// A bound on how long Ulvo takes for something, measured in the normal build, for this build: the
// same in the normal build, where it measures Ulvo's speed, and `sanitizerSlowdown` times as long
// in a sanitized one. A test whose bound also tells one behaviour from another (a probe that was
// or was not made) must keep the other side of it beyond the scaled bound.
template <typename Rep, typename Period>
constexpr std::chrono::duration<Rep, Period> boundForThisBuild(std::chrono::duration<Rep, Period> bound) {
    return bound * sanitizerSlowdown;
}

} // namespace ulvo::test
