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
// How long the outline takes to appear and to go (easing out), and how opaque it is when shown.
inline constexpr double mainWindowOutlineFadeSeconds = 0.2;
inline constexpr double mainWindowOutlineOpacity = 0.85;
// How far the outline reaches outside the header it is drawn around.
inline constexpr double mainWindowOutlineReach = 6;

// Whether a request that asked for an outline outlines `target`'s header: the Modes page's section
// headers carry one; on the other pages a request scrolls and focuses without one.
bool sectionHeaderCarriesOutline(MainWindowTarget target);

// Where a request scrolls `target`'s section: the points between the top of the visible area and
// the section's top edge. The section's top edge goes to the top, but a header that carries an
// outline stops lower, so that the outline, which reaches above it, is drawn whole.
double sectionScrollTopMargin(MainWindowTarget target);

} // namespace ulvo
