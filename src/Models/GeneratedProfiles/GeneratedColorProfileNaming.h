#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/AdvancedColor/AdvancedColorAdjustment.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// The names of generated profile files, which tie each file to its display and values:
//   ulvo-advanced-<identity>-s<S>-v<V>-h<H>-g<G>.icc
// with the display's identity (every character outside A-Z, a-z, 0-9, ".", "_" and "-" turned
// into "-"), and the clamped values as whole numbers: saturation, vibrance and grayscale in
// percent, hue in degrees, each rounded half away from zero.
namespace GeneratedColorProfileNaming {

inline constexpr std::string_view fileNamePrefix = "ulvo-advanced-";
inline constexpr std::string_view fileNameExtension = ".icc";

std::string fileName(const AdvancedColorAdjustment& adjustment, const DisplaySnapshot& display);

// The identity part of a file name for `display`.
std::string identityComponent(const DisplaySnapshot& display);

// Whether a name is one that may be listed or deleted: it begins with "ulvo-advanced-", ends with
// ".icc", holds no "/", "\" or "..", does not begin with "." and is a single path component.
bool isGeneratedProfileFileName(std::string_view name);

struct ValueSuffixedBody {
    // The name without "ulvo-advanced-" and ".icc".
    std::string text;
    // The byte offset in `text` where the value suffix begins: what comes before is the display's
    // identity part.
    std::size_t valuesStart = 0;

    bool operator==(const ValueSuffixedBody&) const = default;
};

// Nothing when the name is not a generated name or carries no value suffix.
std::optional<ValueSuffixedBody> valueSuffixedBody(std::string_view fileName);

struct AdjustmentValues {
    // Percent, percent, degrees, percent.
    std::int64_t saturation = 0;
    std::int64_t vibrance = 0;
    std::int64_t hue = 0;
    std::int64_t grayscale = 0;

    bool operator==(const AdjustmentValues&) const = default;
};

// The values written in a generated name; nothing when there are none or one does not parse.
std::optional<AdjustmentValues> adjustmentValues(std::string_view fileName);

// The position in `displays` of the first display a generated file was made for: the one whose
// identity part (identityComponent) equals the part of the name before its value suffix. Nothing
// for a name that is not a generated name with values, or whose identity part is empty.
std::optional<std::size_t> madeForDisplayIndex(std::string_view fileName, const std::vector<DisplaySnapshot>& displays);

} // namespace GeneratedColorProfileNaming
} // namespace ulvo
