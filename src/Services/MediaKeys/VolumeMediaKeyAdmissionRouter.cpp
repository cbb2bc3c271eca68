/*
 * Turns one sound-key press into either a refusal or a change to the pending command of the
 * display it is meant for. The core calls back with the target, the snapshot and the pending
 * commands; the callback checks eligibility first, then adds the press to that display's command
 * or starts a new one. Its result tells whether the press was taken.
 */
#include "Services/MediaKeys/VolumeMediaKeyAdmissionRouter.h"

#include "Models/DisplayNameDistinction.h"
#include "Models/MediaKeys/MediaKeyDisplayKey.h"

namespace ulvo {

bool VolumeMediaKeyAdmissionRouter::admit(VolumeMediaKeyAction action,
                                          const std::optional<DisplayPoint>& cursorLocation) {
    return admitForTargetDisplay(cursorLocation, [&](const DisplaySnapshot& target, CursorDisplayTargetReason reason,
                                                     const Snapshot& snapshot,
                                                     std::map<DisplayID, Command>& pendingCommands) {
        const auto eligible = snapshot.eligibleActionsByDisplayID.find(target.id);
        // A display with no entry and one whose entry lacks this action are refused alike, before
        // any command is touched.
        if (eligible == snapshot.eligibleActionsByDisplayID.end() || !eligible->second.contains(action)) return false;

        const std::int64_t step =
            action == VolumeMediaKeyAction::up ? 1 : (action == VolumeMediaKeyAction::down ? -1 : 0);
        const std::int64_t mutePress = action == VolumeMediaKeyAction::mute ? 1 : 0;
        auto displayKey = mediaKeyDisplayKey(target);
        auto pending = pendingCommands.find(target.id);
        // The ID alone does not decide: if it now belongs to a display with another key, the
        // command is replaced, so presses for two monitors are never summed. Up, up, down, mute on
        // one display give deltaSteps 1, muteToggleCount 1 and pressCount 4.
        if (pending != pendingCommands.end() && pending->second.displayKey == displayKey) {
            pending->second.deltaSteps += step;
            pending->second.muteToggleCount += mutePress;
            pending->second.pressCount += 1;
        } else {
            // The name goes with what tells it apart from a look-alike: feedback given after the
            // display is gone still names the one whose keys were pressed.
            pendingCommands.insert_or_assign(target.id,
                                             Command{target.id, std::move(displayKey),
                                                     DisplayNameDistinction::distinctName(target, snapshot.displays),
                                                     reason, step, mutePress, 1});
        }
        return true;
    });
}

} // namespace ulvo
