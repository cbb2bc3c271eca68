#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/DDCConnectionToken.h"
#include "Models/DisplayID.h"

namespace ulvo {

// What the store holds about one display's pending media-key work: whether a drain is scheduled
// and the display key each pending adjustment was admitted for (a pending adjustment without a
// key is represented by an empty optional inside the outer one).
struct DisplayMediaKeyPendingWork {
    bool hasDrainTask = false;
    std::optional<std::optional<DDCCapabilityCacheKey>> pendingNativeDisplayKey;
    std::optional<std::optional<DDCCapabilityCacheKey>> pendingDDCDisplayKey;

    bool operator==(const DisplayMediaKeyPendingWork&) const = default;
};

// Everything the decision needs, copied out of the store after a refresh published `displays`.
struct DisplayHardwareChangeInput {
    // The display numbers of the displays now visible.
    std::set<DisplayID> visibleDisplayIDs;
    // The current hardware key (identity and connection fingerprint) of every visible display.
    std::map<DisplayID, DDCCapabilityCacheKey> currentKeys;
    // The keys and connection tokens recorded at the previous reconciliation.
    std::map<DisplayID, DDCCapabilityCacheKey> recordedKeys;
    std::map<DisplayID, DDCConnectionToken> recordedTokens;
    // The display key each running probe was started for (absent when none was recorded).
    std::map<DisplayID, std::optional<DDCCapabilityCacheKey>> probeRequestKeys;
    std::map<DisplayID, DisplayMediaKeyPendingWork> mediaKeyWork;
    // Whether the DDC controller pins writes to connection tokens; only then are tokens checked.
    bool connectionAware = false;
    // Whether a token still names a live connection (epoch not 0 and current). Asked only when
    // `connectionAware` is set.
    std::function<bool(const DDCConnectionToken&)> isTokenCurrent;
};

// One display whose hardware state the store forgets.
struct DisplayHardwareInvalidation {
    DisplayID displayID = 0;
    // Also advance the hot-plug epoch and drop the display's cached backlight service.
    bool invalidatePhysicalConnection = false;

    bool operator==(const DisplayHardwareInvalidation&) const = default;
};

struct DisplayHardwareChangeDecision {
    // Numbers whose recorded key, token, probe or media-key work no longer matches.
    std::set<DisplayID> changedDisplayIDs;
    // Numbers whose recorded token did not survive the check.
    std::set<DisplayID> changedTokenDisplayIDs;
    // The tokens that stay recorded.
    std::map<DisplayID, DDCConnectionToken> survivingTokens;
    // In ascending display-number order.
    std::vector<DisplayHardwareInvalidation> invalidations;
    // Numbers whose physical connection is reset once each (hot-plug epoch advanced, cached
    // backlight service dropped) after the invalidations; set only when a token went stale.
    std::vector<DisplayID> connectionResets;

    bool operator==(const DisplayHardwareChangeDecision&) const = default;
};

// Decides, after a refresh, which displays' DDC and media-key state of this run no longer
// belongs to the monitor and connection now under their number. A stale connection token on a
// connection-aware controller means the whole I2C topology may have moved, so then every known
// display is forgotten (without touching the physical connection per display) and only the
// displays with a stale token have their connection reset. Otherwise each changed display is
// forgotten on its own, resetting its physical connection when the controller has no tokens to
// tell a reconnection apart. Pure.
DisplayHardwareChangeDecision decideDisplayHardwareChanges(const DisplayHardwareChangeInput& input);

// Whether a recorded display key still names the display's current key; a missing recorded key
// and a missing current key count as equal.
bool displayKeyMatches(const std::optional<DDCCapabilityCacheKey>& recorded,
                       const std::optional<DDCCapabilityCacheKey>& current);

} // namespace ulvo
