#pragma once

#include <optional>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityEntry.h"
#include "Models/DDC/DDCCapabilityBadge.h"
#include "Models/DDC/DDCReliabilitySummary.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplayColorProfileState.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Language.h"

namespace ulvo {

// What the store knows about one display when it is asked for the display's support summary.
struct DisplaySupportSummaryInput {
    DisplaySnapshot display;
    // The connected displays, `display` among them: where another of them has its name, the
    // summary's title and details name it with what tells it apart. Empty reads as `display` alone.
    std::vector<DisplaySnapshot> displays;
    // The display's identity diagnosis; none when the store has none for it.
    std::optional<DisplayIdentityDescriptor> identityDescriptor;
    // The monitor-control badge, resolved with the display's busy state and a freshness limit
    // of seven days, in the interface language.
    DDCCapabilityBadge ddcBadge;
    // The latest check of the display since start-up.
    std::optional<DDCSnapshot> ddcSnapshot;
    // The saved check evidence of the display.
    std::optional<DDCCapabilityEntry> capabilityEntry;
    // True while any monitor traffic holds the display: a check running or settling, a write,
    // a physical connection lease, a value dump.
    bool isDDCBusy = false;
    // The colour profiles as last read; none when never read.
    std::optional<DisplayColorProfileState> colorProfileState;
    // What this run has learned about talking to the monitor; the empty summary (not run, no
    // write recorded) when nothing has been recorded.
    DDCReliabilitySummary ddcReliability;
    // The interface language.
    Language language = Language::korean;

    bool operator==(const DisplaySupportSummaryInput&) const = default;
};

} // namespace ulvo
