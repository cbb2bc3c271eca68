#pragma once

#include <optional>

#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplayID.h"

namespace ulvo {

// What a monitor is known to answer, from one source for every place that shows it (the Display
// page's capability card and guidance, the panel, the Adjust page's status line), so that they
// never contradict each other. Pure.
namespace MonitorControlEvidence {

// The probe of this run of the application when there is one. Otherwise the saved check of the
// monitor, when the badge (resolved without the busy flag) still vouches for it: confirmed,
// unstable or unsupported, that is a check of the same monitor that is not stale. A saved check
// becomes a snapshot whose values are the last values read of the supported codes and whose
// unsupported codes are those refused (unsupported or unstable). Nothing before any check, and
// nothing when the saved check asks for a new one.
std::optional<DDCSnapshot> effectiveSnapshot(DisplayID displayID, const std::optional<DDCSnapshot>& session,
                                             const std::optional<DDCCapabilityEntry>& savedCheck,
                                             DDCCapabilityBadgeKind badgeKindWhenIdle);

// The display answers monitor controls: the platform reads its own brightness (a built-in
// panel), or the evidence holds the monitor's brightness (VCP 0x10).
bool answersBrightness(const std::optional<double>& hardwareBrightness, const std::optional<DDCSnapshot>& evidence);

// The "does not answer" guidance is due: the display answers no brightness, and that is known
// (a built-in panel whose brightness the platform does not read, or a monitor that was checked).
// An external monitor before its first check has said nothing yet: the capability card above
// asks for that check instead.
bool showsNoAnswerGuidance(bool isBuiltin, const std::optional<double>& hardwareBrightness,
                           const std::optional<DDCSnapshot>& evidence);

} // namespace MonitorControlEvidence
} // namespace ulvo
