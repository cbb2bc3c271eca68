#pragma once

#include <map>
#include <optional>

#include "Models/Navigation/MainWindowNavigation.h"
#include "Models/Support/MainWindowTarget.h"

namespace ulvo {

// The reading line of a display page: points below the top of the visible scroll area. While the
// user scrolls, the section whose header is nearest this line becomes the selected section.
inline constexpr double mainWindowSectionReadingLine = 96;

// The section of `route` whose header offset (its top edge in the visible scroll area, in points)
// is nearest the reading line, or nothing when no header of the route reported one. Offsets of
// other pages' sections are ignored. On a tie the section listed earlier in the page wins.
std::optional<MainWindowTarget> sectionNearestReadingLine(MainWindowTaskRoute route,
                                                          const std::map<MainWindowTarget, double>& headerOffsets);

// How long a section stays outlined after a request landed on it.
inline constexpr double mainWindowHighlightSeconds = 1.6;

} // namespace ulvo
