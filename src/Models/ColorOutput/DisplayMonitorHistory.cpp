#include "Models/ColorOutput/DisplayMonitorHistory.h"

#include <utility>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayIdentity.h"

namespace ulvo {

void DisplayMonitorHistory::noteTablesLoaded(DisplayID displayID, bool neutral) {
    // Once loaded, tables other than neutral count as possibly shown until the monitor changes: a
    // later neutral write of this run may have been overtaken by another program's tables or by a
    // temporary write no tracker follows, and a needless neutral write costs nothing.
    if (neutral) {
        return;
    }
    if (const auto found = monitorsByDisplayID.find(displayID); found != monitorsByDisplayID.end()) {
        found->second.mayShowTablesOfThisRun = true;
    }
}

void DisplayMonitorHistory::observe(const std::vector<DisplaySnapshot>& visibleDisplays,
                                    const AutoApplyTracker& tracker) {
    const std::string neutralSignature = stableApplySignature(ColorAdjustment());
    for (auto& [displayID, monitor] : monitorsByDisplayID) {
        const auto written = tracker.appliedSignatures.find(displayInstanceKey(monitor.identityRawValue, displayID));
        if (written != tracker.appliedSignatures.end() && written->second != neutralSignature) {
            monitor.mayShowTablesOfThisRun = true;
        }
    }
    for (const auto& display : visibleDisplays) {
        std::string rawValue = DisplayIdentity::of(display).rawValue;
        const auto seen = monitorsByDisplayID.find(display.id);
        if (seen == monitorsByDisplayID.end()) {
            monitorsByDisplayID.emplace(display.id, Monitor{std::move(rawValue), false});
            continue;
        }
        if (seen->second.identityRawValue == rawValue) {
            continue;
        }
        changedDisplayIDs[display.id] = changedDisplayIDs[display.id] || seen->second.mayShowTablesOfThisRun;
        seen->second = Monitor{std::move(rawValue), false};
    }
}

std::map<DisplayID, bool> DisplayMonitorHistory::takeChanges() {
    return std::exchange(changedDisplayIDs, {});
}

} // namespace ulvo
