#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Platform/DisplayConfigurationSnapshot.h"
#include "Platform/DisplayTypes.h"

namespace ulvo::platform {

// The display part of a desktop backend, in whole configurations: it reads every output at once,
// applies a whole desired configuration, and says when the configuration changed. Everything
// callers ask one display at a time (DisplayPlatform: numbers, identity, main display, bounds,
// modes, mode switches, origin configurations, screens, reconfiguration notices) is answered from
// its snapshots in one shared place (SnapshotDisplayPlatform), so a backend holds no such glue.
//
// Calls may come from any thread, several at once; a backend serialises what its connection
// needs. Nothing is cached between calls: each read asks the desktop afresh (a backend may keep
// what the desktop itself keeps up to date, such as the state its event queue delivers).
class DisplayConfigurationBackend {
public:
    virtual ~DisplayConfigurationBackend() = default;

    // Every output as the desktop describes it now, or the DisplayErrorCode that says why it
    // cannot be read (invalidConnection when the desktop is gone).
    virtual DisplaySnapshotReading readSnapshot() = 0;

    // Applies `desired` as one change of the desktop's configuration and answers once the desktop
    // has applied it or refused it: applied, or failed with a DisplayErrorCode and, where the
    // backend can say more, the reason in a sentence that says what to do (a desktop that refuses
    // every change answers notImplemented). Nothing of a refused configuration stays applied.
    // Outputs that `desired` does not name stay as they are, and so does every output that it names
    // as it is.
    virtual DisplayApplyResult apply(const DesiredDisplayConfiguration& desired) = 0;

    // Starts watching the desktop for changes of its configuration: `changed` is called, on a
    // thread of the backend's, after each change the desktop has finished (a burst of changes
    // may be told once). It may read a snapshot, and it may stop the watch. False when no watch
    // can run; the configuration can still be read then. Starting a watch that runs keeps it.
    virtual bool startWatching(std::function<void()> changed) = 0;
    // Stops the watch; once this returns, `changed` is not called again (a call under way from
    // inside `changed` itself excepted).
    virtual void stopWatching() = 0;

    // What changed between two of this backend's snapshots, told by a desktop that keeps its own
    // account of every reconfiguration (in the order they happened, each with the flags of what
    // changed); nothing, the default, where the desktop keeps none: the snapshots are then
    // compared. Called only when both snapshots carry a generation and they differ.
    virtual std::optional<std::vector<DisplayReconfiguration>> reconfigurationsBetween(
        const DisplayConfigurationSnapshot& before, const DisplayConfigurationSnapshot& after) {
        (void)before;
        (void)after;
        return std::nullopt;
    }

    // The pointer's position in the global display space (origin at the top-left corner of the
    // display the snapshot makes main); nothing where the desktop keeps it to itself (Wayland) or
    // it cannot be read (the default).
    virtual std::optional<PlatformPoint> cursorLocation() { return std::nullopt; }
};

} // namespace ulvo::platform
