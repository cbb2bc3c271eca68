#pragma once

#include <map>
#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Models/Components/AdjustSummaryRows.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplayID.h"
#include "Models/RecoveryJournal/RecoveryJournal.h"

namespace ulvo {

// The facts behind the Adjust page's one-line status: whether the display's monitor answers
// direct control, and when a change was last applied to it. Pure.
namespace AdjustStatusLineRules {

// True when the platform reads the display's own brightness (a built-in panel), or when the
// display's last DDC/CI probe holds a brightness value (VCP 0x10); false without a probe.
bool respondsToMonitorControls(const std::optional<double>& hardwareBrightness,
                               const std::map<DisplayID, DDCSnapshot>& ddcSnapshots, DisplayID displayID);

// The creation time of the newest applied journal entry (the journal is newest first) with a
// target for the display. A target that names a display identity matches by identity, so a
// display that came back under another number keeps its time and another display that took its
// number does not inherit it; a target without an identity matches by number. Partial, skipped,
// blocked and undone entries never count.
std::optional<Date> lastAppliedAt(const RecoveryJournal& journal, DisplayID displayID,
                                  const std::string& displayIdentityRawValue);

// The line's one text: the title, or the title, " · " and the detail.
std::string text(const AdjustStatusLine& line);

} // namespace AdjustStatusLineRules
} // namespace ulvo
