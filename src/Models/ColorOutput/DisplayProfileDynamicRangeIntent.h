#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Models/DisplayColorProfile.h"
#include "Models/RawValue.h"

namespace ulvo {

// What a colour profile appears to be made for, guessed from its texts.
enum class DisplayProfileDynamicRangeIntent {
    sdr,
    hdr,
    unknown,
};

inline constexpr std::array<DisplayProfileDynamicRangeIntent, 3> displayProfileDynamicRangeIntentAllCases{
    DisplayProfileDynamicRangeIntent::sdr,
    DisplayProfileDynamicRangeIntent::hdr,
    DisplayProfileDynamicRangeIntent::unknown,
};

std::string rawValue(DisplayProfileDynamicRangeIntent intent);
template <>
std::optional<DisplayProfileDynamicRangeIntent> fromRawValue<DisplayProfileDynamicRangeIntent>(
    std::string_view rawValue);

// The intent of texts joined with single spaces, folded for case and accents: `hdr` when they
// contain "hdr", "high dynamic range", "pq", "hlg", "rec.2100", "rec2100", "bt.2100" or "bt2100"
// anywhere (inside longer words and across the joins too); otherwise `sdr` when they contain
// "sdr", "standard dynamic range", "srgb", "rec.709", "rec709", "bt.709" or "bt709"; otherwise
// `unknown`. HDR wins when both occur. Spaces and dots are not folded: "Rec. 709" is no token.
DisplayProfileDynamicRangeIntent classifyDynamicRangeIntent(const std::vector<std::string>& tokens);

// The intent of a profile's name, mode description, file name (with extension) and id, in that
// order; `unknown` without a profile.
DisplayProfileDynamicRangeIntent classifyDynamicRangeIntent(const std::optional<DisplayColorProfile>& profile);

} // namespace ulvo
