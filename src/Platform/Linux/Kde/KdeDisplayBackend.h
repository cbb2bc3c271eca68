#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/DisplayConfigurationBackend.h"
#include "Platform/Linux/Kde/KdeOutputState.h"
#include "Platform/Shared/WatchCallback.h"

namespace ulvo::platform {

class KdeOutputConnection;
class WaylandCompositorProbe;

// KDE Plasma's outputs as a display backend, through its compositor's own protocols (KdeLayout.h
// says how devices become outputs):
// - the EDID comes with each device; where KDE gives none, it is read from the kernel's connector
//   of the same name (<sysfs>/class/drm/card*-<name>/edid), so identities follow the same EDID
//   rules as on every other desktop;
// - the main display is KDE's primary output, the first of the desktop's order;
// - a configuration is sent as one kde_output_management_v2 configuration naming every device,
//   answered applied or failed: a refusal (failure), a configuration made from devices that
//   changed meanwhile (cannotComplete, overtaken), a KDE without output management
//   (notImplemented) and a lost connection (invalidConnection) come with their reason in words
//   (KdeProblemTexts);
// - Wayland tells no client where the pointer is outside its own windows: no cursor;
// - the watch is a thread with its own connection that wakes on KDE's `done` events of the
//   devices and the order.
class KdeDisplayBackend final : public DisplayConfigurationBackend {
public:
    KdeDisplayBackend(std::string socketPath, std::filesystem::path sysfsRoot,
                      std::unique_ptr<KdeOutputConnection> connection);
    ~KdeDisplayBackend() override;
    KdeDisplayBackend(const KdeDisplayBackend&) = delete;
    KdeDisplayBackend& operator=(const KdeDisplayBackend&) = delete;

    // Connects to the compositor at `socketPath`, or goes on with the connection `probe` made
    // there while the desktop was chosen; nothing, with the reason in `error`, when none answers
    // there. `sysfsRoot` is where the kernel's sysfs is mounted (/sys).
    static std::shared_ptr<KdeDisplayBackend> open(const std::string& socketPath, std::filesystem::path sysfsRoot,
                                                   std::string* error, WaylandCompositorProbe* probe = nullptr);
    // The global through which KDE's compositor offers its output management.
    static const char* outputManagementInterface();

    DisplaySnapshotReading readSnapshot() override;
    DisplayApplyResult apply(const DesiredDisplayConfiguration& desired) override;
    bool startWatching(std::function<void()> changed) override;
    void stopWatching() override;

    // KDE's devices and order as they are now; nothing when the connection is lost.
    std::optional<KdeOutputSnapshot> devices();

private:
    std::vector<std::uint8_t> edidOf(const std::string& name) const;

    const std::string socketPath_;
    const std::filesystem::path sysfsRoot_;
    std::mutex mutex_;
    std::unique_ptr<KdeOutputConnection> connection_;
    WatchCallback changed_;
    class Watcher;
    std::unique_ptr<Watcher> watcher_;
};

} // namespace ulvo::platform
