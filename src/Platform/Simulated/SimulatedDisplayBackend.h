#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/DisplayConfigurationBackend.h"
#include "Platform/Shared/WatchCallback.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Platform/Simulated/SimulatedWorldWatcher.h"

namespace ulvo::platform::sim {

// The simulated world's displays as a display backend. Every read looks at the world file afresh
// (SimulatedWorldFile parses it again only when it changed), so changes made by other processes
// are seen at once.
//
// A snapshot gives what the world holds of each display: its number, connector (none unless the
// world names one), UUID, name, vendor, model and serial number, built-in, online, main, modes
// (their sizes in points, low-resolution duplicates and flags as stored), current mode, bounds,
// colour space and HDR headroom. The world's bounds are in the global display space already
// (the layout is the global space). Its generation is the world's "reconfigurationCount", and what
// changed between two generations is read from the world's "reconfigurationLog"; when the log
// no longer holds every reconfiguration between them (or the world was reset), one
// reconfiguration touching every online display is told.
//
// Applying switches modes and moves displays as the world's changes do (each a reconfiguration
// of its own); a world that cannot be written fails with DisplayErrorCode::failure. Scripted
// faults, per display under "faults" in the world: "setModeError" fails a configuration that
// switches the display's mode, "completeConfigurationError" one that moves it, with that code.
// The world's displays are switched on and off and made main only by the world's own commands:
// a configuration that asks for that, or for another scale or transform, is refused
// (notImplemented).
class SimulatedDisplayBackend final : public DisplayConfigurationBackend {
public:
    explicit SimulatedDisplayBackend(SimulatedWorldFile world);
    ~SimulatedDisplayBackend() override;

    DisplaySnapshotReading readSnapshot() override;
    DisplayApplyResult apply(const DesiredDisplayConfiguration& desired) override;
    // The watch is a thread that wakes whenever any process replaces the world file.
    bool startWatching(std::function<void()> changed) override;
    void stopWatching() override;
    std::optional<std::vector<DisplayReconfiguration>> reconfigurationsBetween(
        const DisplayConfigurationSnapshot& before, const DisplayConfigurationSnapshot& after) override;
    std::optional<PlatformPoint> cursorLocation() override;

private:
    // Nothing when the world cannot be read.
    SimulatedWorldFile::Snapshot readWorld() const;

    SimulatedWorldFile world_;
    // The last snapshot read and the parsed world it was read from: a look at a world that has not
    // changed since (the same parsed document) is answered without reading every display again.
    std::mutex lastReadingMutex_;
    SimulatedWorldFile::Snapshot lastWorld_;
    DisplayConfigurationSnapshot lastSnapshot_;
    WatchCallback changed_;
    std::unique_ptr<SimulatedWorldWatcher> watcher_;
};

} // namespace ulvo::platform::sim
