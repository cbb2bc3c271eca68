#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/ColorOutput/CursorDisplayTargetReason.h"
#include "Models/ColorOutput/DisplayPoint.h"
#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplaySnapshot.h"
#include "Models/HotKeys/BrightnessHotKeyDirection.h"
#include "Models/MediaKeys/BrightnessDirectionAccumulator.h"
#include "Services/MediaKeys/MediaKeyAdmissionRouterCore.h"

namespace ulvo {

// What brightness-key admission reads: a copy of the store's state, kept current by the store.
struct BrightnessMediaKeyAdmissionSnapshot {
    // Interception runs and the brightness media-key switch is on.
    bool isReady = false;
    std::vector<DisplaySnapshot> displays;
    std::optional<DisplayID> selectedDisplayID;

    bool operator==(const BrightnessMediaKeyAdmissionSnapshot&) const = default;
};

// The brightness presses taken for one display since the last delivery.
struct BrightnessMediaKeyCommand {
    DisplayID displayID = 0;
    // The display's key at admission; the store acts only while the display still has it.
    DDCCapabilityCacheKey displayKey;
    // The snapshot's name, with what tells it apart from another display of that name, and why the
    // display was chosen, both from the first press.
    std::string displayName;
    CursorDisplayTargetReason targetReason = CursorDisplayTargetReason::none;
    BrightnessDirectionAccumulator accumulator;

    bool operator==(const BrightnessMediaKeyCommand&) const = default;
};

// Decides on the key thread, without touching the main thread, whether a brightness key is taken
// for the display under the cursor, and folds the taken presses into one command per display.
class BrightnessMediaKeyAdmissionRouter final
    : public MediaKeyAdmissionRouterCore<BrightnessMediaKeyAdmissionSnapshot, BrightnessMediaKeyCommand> {
public:
    using Snapshot = BrightnessMediaKeyAdmissionSnapshot;
    using Command = BrightnessMediaKeyCommand;

    using MediaKeyAdmissionRouterCore::MediaKeyAdmissionRouterCore;

    // Key thread. Taken (true) when the snapshot is ready and the target display (under the
    // cursor, else the selected, main or first display) is not a built-in display without a
    // brightness reading; external monitors are taken whether or not they answer DDC. A press on
    // a display whose key changed replaces its queued command instead of adding to it.
    bool admit(BrightnessHotKeyDirection direction, const std::optional<DisplayPoint>& cursorLocation);
};

} // namespace ulvo
