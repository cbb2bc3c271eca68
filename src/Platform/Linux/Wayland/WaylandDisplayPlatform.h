#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/DisplayPlatform.h"
#include "Platform/Linux/LinuxDisplayConnection.h"
#include "Platform/Linux/Wayland/WaylandOutputState.h"
#include "Platform/Linux/DisplayArrangement.h"
#include "Platform/Shared/DisplayConfigurationTable.h"

namespace ulvo::platform {

class WaylandOutputConnection;

// The display services over a Wayland compositor's output management (zwlr_output_manager_v1),
// with wl_output and xdg-output where the compositor lacks it. How heads become displays,
// numbers, the main display and the global space is described in WaylandLayout.h. Further:
// - the EDID is read from the kernel's connector of the same name
//   (<sysfs>/class/drm/card*-<name>/edid), so vendor, model, serial number, the screen's name and
//   the UUID follow the same EDID rules as on X11 (EdidInfo, StableDisplayUUID.h); a head with no
//   such connector (a virtual or nested output) has none: 0, and the connector name;
// - eDP, LVDS and DSI heads are built in; the colour space is "sRGB";
// - a mode switch or a completed origin configuration is sent as one output configuration, tested
//   by the compositor first and applied only when the test succeeds. A compositor that refuses
//   (DisplayErrorCode::failure), a configuration overtaken by another change (tried once more on
//   the fresh state, then DisplayErrorCode::cannotComplete) and a lost connection
//   (invalidConnection) are failures; lastConfigurationProblem() says which in words. Without the
//   output manager nothing can be changed (notImplemented);
// - Wayland tells no client where the pointer is outside its own windows: cursorLocation() is
//   nothing;
// - reconfiguration notices compare the arrangement with the one last delivered; the watcher is a
//   thread with its own connection that wakes on the compositor's change events (the output
//   manager's `done`).
class WaylandDisplayPlatform final : public DisplayPlatform {
public:
    // Connects to the compositor at `socketPath`; nothing, with the reason in `error`, when none
    // answers there. `sysfsRoot` is where the kernel's sysfs is mounted (/sys).
    static std::shared_ptr<WaylandDisplayPlatform> open(const std::string& socketPath, std::filesystem::path sysfsRoot,
                                                        std::string* error);

    // Whether libwayland-client can be used; it is loaded for the process on the first call and
    // only then (no other backend maps it). False, with what is missing and what to install in
    // `error`, when the library or a function of it cannot be found.
    static bool clientLibraryLoads(std::string* error);
    ~WaylandDisplayPlatform() override;

    DisplayListResult activeDisplayList() override;
    std::uint32_t vendorNumber(DisplayID display) override;
    std::uint32_t modelNumber(DisplayID display) override;
    std::uint32_t serialNumber(DisplayID display) override;
    bool isMain(DisplayID display) override;
    bool isBuiltin(DisplayID display) override;
    PlatformRect bounds(DisplayID display) override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    std::optional<std::string> colorSpaceName(DisplayID display) override;
    // The head's name ("DP-1", "HDMI-A-2").
    std::optional<std::string> connectorName(DisplayID display) override;

    std::optional<DisplayMode> currentMode(DisplayID display) override;
    std::optional<std::vector<DisplayMode>> allModes(DisplayID display,
                                                     bool includeDuplicateLowResolutionModes) override;
    std::int32_t setMode(DisplayID display, const DisplayMode& mode) override;

    std::int32_t beginConfiguration(DisplayConfigurationRef* configuration) override;
    std::int32_t configureOrigin(DisplayConfigurationRef configuration, DisplayID display, std::int32_t x,
                                 std::int32_t y) override;
    std::int32_t completeConfiguration(DisplayConfigurationRef configuration, DisplayConfigureOption option) override;
    std::int32_t cancelConfiguration(DisplayConfigurationRef configuration) override;

    std::vector<ScreenDescription> screens() override;
    std::optional<PlatformPoint> cursorLocation() override;

    ReconfigurationRegistration registerReconfigurationCallback(ReconfigurationCallback callback) override;
    std::int32_t removeReconfigurationCallback(ReconfigurationCallbackToken token) override;
    void checkForReconfiguration() override;
    bool startReconfigurationWatcher() override;
    void stopReconfigurationWatcher() override;

    // Where an active display is plugged in, for the I2C stand-in.
    std::optional<LinuxDisplayConnection> connection(DisplayID display);

    // The compositor's outputs as they are now; nothing when the connection is lost.
    std::optional<WaylandOutputSnapshot> snapshot();

    // Why the last mode switch or origin configuration failed, in a sentence; empty after one
    // that succeeded.
    std::string lastConfigurationProblem() const override;

private:
    WaylandDisplayPlatform(std::string socketPath, std::filesystem::path sysfsRoot,
                           std::unique_ptr<WaylandOutputConnection> connection);

    const WaylandHead* activeHead(const WaylandOutputSnapshot& snapshot, DisplayID display) const;
    std::vector<std::uint8_t> edidOf(const std::string& headName) const;
    std::int32_t applyPlan(
        const std::function<std::variant<std::vector<WaylandHeadSetting>, std::int32_t>(const WaylandOutputSnapshot&)>&
            plan);
    std::optional<std::vector<DisplayArrangement>> currentArrangement();

    const std::string socketPath_;
    const std::filesystem::path sysfsRoot_;
    mutable std::mutex mutex_;
    std::unique_ptr<WaylandOutputConnection> connection_;
    std::string lastProblem_;

    DisplayConfigurationTable configurations_;
    ArrangementNotices notices_;

    class Watcher;
    std::unique_ptr<Watcher> watcher_;
};

} // namespace ulvo::platform
