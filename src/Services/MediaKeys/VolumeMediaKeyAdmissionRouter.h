#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/ColorOutput/DisplayPoint.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplaySnapshot.h"
#include "Models/MediaKeys/VolumeMediaKeyAction.h"
#include "Services/MediaKeys/MediaKeyAdmissionRouterCore.h"

namespace ulvo {

// What sound-key admission reads: a copy of the store's state, kept current by the store.
struct VolumeMediaKeyAdmissionSnapshot {
    // Interception runs and the volume media-key switch is on.
    bool isReady = false;
    std::vector<DisplaySnapshot> displays;
    std::optional<DisplayID> selectedDisplayID;
    // Only displays with at least one action their monitor has proven in this run.
    std::map<DisplayID, std::set<VolumeMediaKeyAction>> eligibleActionsByDisplayID;

    bool operator==(const VolumeMediaKeyAdmissionSnapshot&) const = default;
};

// The sound presses taken for one display since the last delivery.
struct VolumeMediaKeyCommand {
    DisplayID displayID = 0;
    DDCCapabilityCacheKey displayKey;
    // The snapshot's name, with what tells it apart from another display of that name.
    std::string displayName;
    CursorDisplayTargetReason targetReason = CursorDisplayTargetReason::none;
    // Up presses minus down presses.
    std::int64_t deltaSteps = 0;
    // Mute presses (an even number toggles nothing).
    std::int64_t muteToggleCount = 0;
    // Every press.
    std::int64_t pressCount = 0;

    bool operator==(const VolumeMediaKeyCommand&) const = default;
};

// Decides on the key thread whether a sound key is taken for the display under the cursor: only
// when that display's monitor answered a DDC probe of this run for the control, so that on every
// other display the system's own volume keys keep working.
class VolumeMediaKeyAdmissionRouter final
    : public MediaKeyAdmissionRouterCore<VolumeMediaKeyAdmissionSnapshot, VolumeMediaKeyCommand> {
public:
    using Snapshot = VolumeMediaKeyAdmissionSnapshot;
    using Command = VolumeMediaKeyCommand;

    using MediaKeyAdmissionRouterCore::MediaKeyAdmissionRouterCore;

    // Key thread: true when the key is taken.
    bool admit(VolumeMediaKeyAction action, const std::optional<DisplayPoint>& cursorLocation);
};

} // namespace ulvo
