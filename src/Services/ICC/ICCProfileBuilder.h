#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Models/AdvancedColor/ColorMatrix3x3.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"

namespace ulvo {

using ICCProfileBytes = std::vector<std::uint8_t>;

// Builds version 2.1 RGB display profiles: sRGB primaries in the D50 connection space, multiplied
// by an adjustment matrix, with a plain 2.2 gamma curve on every channel. Every byte of the result
// is fixed by the inputs except the creation date (bytes 24 to 35). All numbers are big-endian.
namespace ICCProfileBuilder {

// The D50 white point as XYZ.
inline constexpr std::array<double, 3> d50White{0.9642, 1.0, 0.8249};

// sRGB's RGB-to-XYZ matrix, already adapted to D50: rows X, Y, Z; columns R, G, B.
const ColorMatrix3x3& srgbD50RGBToXYZ();

inline constexpr std::size_t headerSize = 128;
inline constexpr std::size_t tagCount = 8;
// Header, tag count and tag table: where the first tag's data starts.
inline constexpr std::size_t tagDataStart = headerSize + 4 + tagCount * 12;
// Where the creation date sits in the header, and its length.
inline constexpr std::size_t creationDateOffset = 24;
inline constexpr std::size_t creationDateSize = 12;

// A display profile is used in both directions: content is converted into it, which inverts its
// colorant matrix. Colour engines refuse a matrix whose determinant is near zero (Little CMS below
// 1e-4), and an adjustment that leaves no colour at all (saturation 0, grayscale 100 %) gives one
// of exactly zero: no matrix profile can map every colour to grey and still be reversed. So the
// colorants keep at least this determinant (four times that limit, for the rounding of the
// stored numbers).
inline constexpr double minimumColorantDeterminant = 4e-4;

// The colorants (rows X, Y, Z; columns R, G, B) of `rgbAdjustmentMatrix`: sRGB's times the
// matrix. When their determinant is below minimumColorantDeterminant, the matrix is first blended
// towards the identity in steps of 1/200 until it is not: for a full grayscale that keeps 5 % of
// the colour, the least a usable profile can keep. Matrices far enough from singular are used
// unchanged, so their profiles' bytes are what they always were.
ColorMatrix3x3 invertibleColorants(const ColorMatrix3x3& rgbAdjustmentMatrix);
// How far invertibleColorants blends `rgbAdjustmentMatrix` towards the identity: 0 for a matrix
// used unchanged, else a multiple of 1/200 (0.05 for a full grayscale). The profile then holds the
// adjustment at 1 - blend of its strength, with that much of the original colour.
double identityBlend(const ColorMatrix3x3& rgbAdjustmentMatrix);

// The profile of `rgbAdjustmentMatrix` (its colorants made invertible, above) described by
// `description`, created at `clock`'s now.
// Nothing when a matrix entry is not finite (such a matrix describes no colours, and is never
// written into a profile) or when the profile would not fit the format's 32-bit sizes.
std::optional<ICCProfileBytes> makeDisplayProfileData(std::string_view description,
                                                      const ColorMatrix3x3& rgbAdjustmentMatrix, const Clock& clock);

// --- Encoders ---------------------------------------------------------------------------------

// The first four bytes of `text`, padded on the right with spaces.
ICCProfileBytes signatureData(std::string_view text);
// v x 65536 rounded half away from zero, saturated to the signed 32-bit range (NaN as 0).
ICCProfileBytes s15Fixed16Number(double value);
// Three s15Fixed16Numbers: X, Y, Z.
ICCProfileBytes xyzNumber(const std::array<double, 3>& xyz);
// An "XYZ " tag with one entry: 20 bytes.
ICCProfileBytes xyzTag(const std::array<double, 3>& xyz);
// A "curv" tag with one gamma entry (x 256, half away from zero, clamped to 1...65535): 16 bytes.
ICCProfileBytes curveTag(double gamma);
// A version 2 text description: the text as ASCII (each scalar without an ASCII form becomes
// "?"; text that is not UTF-8 gives way to "Ulvo Advanced Color"), terminated, with empty
// Unicode and ScriptCode parts and no Macintosh part, padded with zeros to a multiple of 4.
ICCProfileBytes textDescriptionTag(std::string_view text);
// Year, month, day, hour, minute and second of `date` in UTC, six unsigned 16-bit numbers.
ICCProfileBytes dateTimeData(Date date);
ICCProfileBytes currentDateTimeData(const Clock& clock);

} // namespace ICCProfileBuilder
} // namespace ulvo
