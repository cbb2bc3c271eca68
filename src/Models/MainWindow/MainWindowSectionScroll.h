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

// How far down the page scrolls to show `target`, whose header's top edge lies `headerTop` points
// below the top of the page's content: the header `topMargin` below the top of the visible area,
// never above the page's top. The first section of a page, which the page's tab asks for, is shown
// from the page's very top instead, so what stands above its header (the capability card an
// external monitor's Display page opens with) is seen too.
double sectionScrollOffset(MainWindowTarget target, double headerTop, double topMargin);

// How long a section stays outlined after a request landed on it.
inline constexpr double mainWindowHighlightSeconds = 1.6;

} // namespace ulvo
