#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/DisplayConfigurationBackend.h"
#include "Platform/Shared/WatchCallback.h"
#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"

namespace ulvo::platform {

// The displays of an X screen over RandR (1.2 or later), as a display backend. How outputs,
// their numbers, the main display and the layout are read from RandR is described in
// RandRLayout.h. Further:
// - a snapshot is read with every output's EDID, and read again (up to three times) when the
//   configuration changes under the read; a server that cannot be reached is invalidConnection;
// - the connection listens for the same RandR events as the watch, so the last snapshot is
//   kept while the server reports no change: a later read makes one round trip, after which
//   every change the server made before it has been reported, and answers from the kept
//   snapshot when none was (any RandR event, an apply through this backend, a change the watch
//   reports and a new connection each drop it);
// - applying is one change of the server's configuration (applyRandRPlan), for the X session
//   only; outputs are not switched on or off here, so an output that was switched on or off (or
//   made primary) since the snapshot makes the configuration overtaken;
// - the cursor comes from the core protocol's QueryPointer, relative to the main display's corner;
// - the watch is a thread with its own connection that listens for RandR screen, CRTC and output
//   change events and output property events (a new EDID on a port that stays on).
class RandRDisplayBackend final : public DisplayConfigurationBackend {
public:
    explicit RandRDisplayBackend(std::shared_ptr<RandRConnection> connection);
    ~RandRDisplayBackend() override;

    DisplaySnapshotReading readSnapshot() override;
    DisplayApplyResult apply(const DesiredDisplayConfiguration& desired) override;
    bool startWatching(std::function<void()> changed) override;
    void stopWatching() override;
    std::optional<PlatformPoint> cursorLocation() override;

private:
    // The snapshot kept while the server reports no change (see above).
    struct KeptSnapshot {
        std::uint64_t connectionGeneration = 0;
        DisplayConfigurationSnapshot snapshot;
    };
    void forgetKeptSnapshot();

    std::shared_ptr<RandRConnection> connection_;
    // Under keptMutex_: the watch drops the kept snapshot from its own thread.
    std::mutex keptMutex_;
    std::optional<KeptSnapshot> kept_;
    // The connection on which the RandR events were asked for; used only inside use(), under the
    // connection's lock.
    std::uint64_t listeningGeneration_ = 0;
    WatchCallback changed_;
    class Watcher;
    std::unique_ptr<Watcher> watcher_;
};

// The display services over X11 RandR: the shared display list (SnapshotDisplayPlatform) over
// RandRDisplayBackend. X has no notion of a display's colour space, so it is "sRGB"; each active
// output is a screen named by its EDID, else "Built-in Display" for a built-in panel, else by the
// output's name; X has no extended dynamic range.
class RandRDisplayPlatform final : public SnapshotDisplayPlatform {
public:
    explicit RandRDisplayPlatform(std::shared_ptr<RandRConnection> connection);
};

} // namespace ulvo::platform
