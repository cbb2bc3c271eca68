#pragma once

#include <cstddef>
#include <span>

#include "Models/GammaTransferTables.h"
#include "Platform/DisplayTypes.h"
#include "Platform/GammaPlatform.h"
#include "Models/GammaTransferTableEvidence.h"

namespace ulvo {

// How far a read-back entry may lie from the written curve, on the 0 to 1 scale. A difference
// exactly this large still matches, also when the entry is a 32-bit float: see gammaChannelsMatch.
inline constexpr double gammaReadBackTolerance = 0.02;
// Fewer samples than this say too little about the curve to judge it.
inline constexpr std::size_t gammaReadBackMinimumSampleCount = 8;
// A display whose hardware tables hold fewer entries cannot be read back.
inline constexpr std::uint32_t gammaMinimumTableCapacity = 2;

// Whether a channel read back from a display reproduces the written one. The written table is
// resampled at each read-back position by linear interpolation, so a display that keeps its own
// table size (say 1024 entries for a 256-entry write) is judged on the curve, not on the count.
// Never matches with fewer than 2 written entries or fewer than the minimum of read-back samples;
// a sample that is not a finite number never matches.
//
// Tables are 32-bit floats, so a sample the platform stored exactly `tolerance` away from the curve
// comes back rounded to the nearest float, up to half a float step further away. The comparison
// therefore allows `tolerance` plus one float step (FLT_EPSILON relative) of the larger of the two
// values: a sample exactly 0.02 away as a float matches, one a few float steps beyond does not.
bool gammaChannelsMatch(std::span<const float> expected, std::span<const float> actual, double tolerance);

// Reads the display's tables back and compares them with `written`, red, then green, then blue.
// Anything that prevents a judgement (no capacity, a read error, too few samples) is
// `unavailable`, never an error.
GammaTransferTableEvidence::ReadBackStatus gammaReadBackStatus(platform::GammaPlatform& platform,
                                                               platform::DisplayID display,
                                                               const GammaTransferTables& written);

} // namespace ulvo
