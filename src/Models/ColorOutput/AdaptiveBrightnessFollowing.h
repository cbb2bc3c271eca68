#pragma once

#include <optional>
#include <vector>

#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// Which display adaptive brightness reads and which ones follow it.
namespace AdaptiveBrightnessFollowing {

// The built-in display that reports its brightness, the main one first: the first display that
// is main, built-in and has a reading, else the first built-in one with a reading; nothing when
// no built-in display reports brightness.
std::optional<DisplaySnapshot> source(const std::vector<DisplaySnapshot>& displays);

// The displays that follow the source, in order: every display that is not built-in, other than
// the source.
std::vector<DisplaySnapshot> followers(const std::vector<DisplaySnapshot>& displays, DisplayID sourceDisplayID);

} // namespace AdaptiveBrightnessFollowing
} // namespace ulvo
