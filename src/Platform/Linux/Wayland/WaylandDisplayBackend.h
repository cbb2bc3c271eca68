#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/DisplayConfigurationBackend.h"
#include "Platform/Shared/WatchCallback.h"
#include "Platform/Linux/Wayland/WaylandOutputState.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"

namespace ulvo::platform {

class WaylandCompositorProbe;
class WaylandSharedConnection;

// A Wayland compositor's outputs as a display backend, over its output management
// (zwlr_output_manager_v1), with wl_output and xdg-output where the compositor lacks it. How heads
// become outputs is described in WaylandLayout.h. Further:
// - the EDID is read from the kernel's connector of the same name
//   (<sysfs>/class/drm/card*-<name>/edid), so vendor, model, serial number, the screen's name and
//   the UUID follow the same EDID rules as on X11; a head with no such connector (a virtual or
//   nested output) has none: 0, and the connector name;
// - a configuration is sent as one output configuration, tested by the compositor first and
//   applied only when the test succeeds. A compositor that refuses (DisplayErrorCode::failure), a
//   configuration overtaken by another change (cannotComplete, overtaken) and a lost connection
//   (invalidConnection) are failures with their reason in words (WaylandProblemTexts). Without
//   the output manager nothing can be changed (notImplemented);
// - Wayland tells no client where the pointer is outside its own windows: no cursor;
// - readings and changes go over `connection`, which the colour tables share
//   (WaylandGammaPlatform), so that a command connects once; a lost one is made again by the
//   next reading;
// - the watch is a thread with its own connection that wakes on the compositor's change events
//   (the output manager's `done`): it waits on its descriptor, where a reading must not take the
//   events it waits for.
class WaylandDisplayBackend final : public DisplayConfigurationBackend {
public:
    WaylandDisplayBackend(std::filesystem::path sysfsRoot, std::shared_ptr<WaylandSharedConnection> connection);
    ~WaylandDisplayBackend() override;

    DisplaySnapshotReading readSnapshot() override;
    DisplayApplyResult apply(const DesiredDisplayConfiguration& desired) override;
    bool startWatching(std::function<void()> changed) override;
    void stopWatching() override;

    // The compositor's heads as they are now; nothing when the connection is lost.
    std::optional<WaylandOutputSnapshot> heads();
    const std::shared_ptr<WaylandSharedConnection>& connection() const { return connection_; }

private:
    std::vector<std::uint8_t> edidOf(const std::string& headName) const;

    const std::filesystem::path sysfsRoot_;
    const std::shared_ptr<WaylandSharedConnection> connection_;
    WatchCallback changed_;
    class Watcher;
    std::unique_ptr<Watcher> watcher_;
};

// The display services over a Wayland compositor: the shared display list
// (SnapshotDisplayPlatform) over WaylandDisplayBackend. The colour space is "sRGB"; a screen is
// named by its EDID, else "Built-in Display" for a built-in panel, else by the head's name.
class WaylandDisplayPlatform final : public SnapshotDisplayPlatform {
public:
    // Connects to the compositor at `socketPath`, or goes on with the connection `probe` made
    // there while the desktop was chosen; nothing, with the reason in `error`, when none answers
    // there. `sysfsRoot` is where the kernel's sysfs is mounted (/sys).
    static std::shared_ptr<WaylandDisplayPlatform> open(const std::string& socketPath, std::filesystem::path sysfsRoot,
                                                        std::string* error, WaylandCompositorProbe* probe = nullptr);

    // Whether libwayland-client can be used; it is loaded for the process on the first call and
    // only then (no other backend maps it). False, with what is missing and what to install in
    // `error`, when the library or a function of it cannot be found.
    static bool clientLibraryLoads(std::string* error);
    // The global through which a compositor offers the wlroots output management.
    static const char* outputManagementInterface();

    // The compositor's outputs as they are now; nothing when the connection is lost.
    std::optional<WaylandOutputSnapshot> snapshot();
    // The connection the displays go over, for the colour tables to share.
    const std::shared_ptr<WaylandSharedConnection>& connection() const { return backend_->connection(); }

private:
    explicit WaylandDisplayPlatform(std::shared_ptr<WaylandDisplayBackend> backend);

    std::shared_ptr<WaylandDisplayBackend> backend_;
};

} // namespace ulvo::platform
