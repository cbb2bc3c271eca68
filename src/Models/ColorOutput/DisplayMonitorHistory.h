#pragma once

#include <map>
#include <string>
#include <vector>

#include "Models/ColorOutput/AutoApplyTracker.h"
#include "Models/DisplayID.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// Which monitor each display number showed during a run. A display number belongs to a port (an
// output, a compositor's head), not to a monitor: another monitor plugged into the same port comes
// back under the same number, where the colour tables this run loaded for the monitor before may
// still be shown (X keeps a CRTC's tables across a monitor change). This history recognises such
// a change, also across the time the port was empty, and says whether those tables may be there.
// Held by the store for the run; never saved.
struct DisplayMonitorHistory {
    struct Monitor {
        std::string identityRawValue;
        // This run loaded tables other than neutral into the port while this monitor was on it.
        bool mayShowTablesOfThisRun = false;

        bool operator==(const Monitor&) const = default;
    };

    // The monitor last seen under each display number; kept while the display is away.
    std::map<DisplayID, Monitor> monitorsByDisplayID;
    // Display numbers under which another monitor appeared since the changes were last taken,
    // each with whether the monitor before may have left this run's tables on the port.
    std::map<DisplayID, bool> changedDisplayIDs;

    // Notes that this run loaded tables into the display now: neutral ones or others.
    void noteTablesLoaded(DisplayID displayID, bool neutral);

    // Brings the history in line with the displays visible now, first taking from `tracker` what
    // this run wrote to each instance it still knows (call it before the tracker forgets the
    // instances that are gone). A number that shows another monitor than the one last seen under
    // it is recorded as changed; a number seen for the first time is not.
    void observe(const std::vector<DisplaySnapshot>& visibleDisplays, const AutoApplyTracker& tracker);

    // The changes recorded since the last call, which are then forgotten.
    std::map<DisplayID, bool> takeChanges();

    bool operator==(const DisplayMonitorHistory&) const = default;
};

} // namespace ulvo
