#include "Services/MediaKeys/BrightnessMediaKeyAdmissionRouter.h"

#include "Models/DisplayNameDistinction.h"
#include "Models/MediaKeys/MediaKeyDisplayKey.h"

namespace ulvo {

bool BrightnessMediaKeyAdmissionRouter::admit(BrightnessHotKeyDirection direction,
                                              const std::optional<DisplayPoint>& cursorLocation) {
    return admitForTargetDisplay(cursorLocation, [&](const DisplaySnapshot& target, CursorDisplayTargetReason reason,
                                                     const Snapshot& snapshot,
                                                     std::map<DisplayID, Command>& pendingCommands) {
        // The system keeps its own keys for a built-in panel it can dim but we cannot read.
        if (target.isBuiltin && !target.hardwareBrightness) return false;

        auto displayKey = mediaKeyDisplayKey(target);
        auto pending = pendingCommands.find(target.id);
        if (pending != pendingCommands.end() && pending->second.displayKey == displayKey) {
            pending->second.accumulator.append(direction);
        } else {
            // The name goes with what tells it apart from a look-alike: feedback given after the
            // display is gone still names the one whose keys were pressed.
            pendingCommands.insert_or_assign(target.id,
                                             Command{target.id, std::move(displayKey),
                                                     DisplayNameDistinction::distinctName(target, snapshot.displays),
                                                     reason, BrightnessDirectionAccumulator::startingWith(direction)});
        }
        return true;
    });
}

} // namespace ulvo
