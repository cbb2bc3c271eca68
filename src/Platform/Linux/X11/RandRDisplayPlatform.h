#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Platform/Shared/DisplayConfigurationTable.h"
#include "Platform/DisplayPlatform.h"
#include "Platform/Linux/LinuxDisplayConnection.h"
#include "Platform/Linux/X11/RandRLayout.h"
#include "Platform/Linux/X11/RandRScreenState.h"
#include "Platform/Linux/X11/X11Connection.h"

namespace ulvo::platform {

// The display services over X11 RandR (1.2 or later). How displays, their
// numbers, the main display and the global space are read from RandR is
// described in RandRLayout.h. Further:
// - vendor, model and serial number come from the output's EDID property
//   (manufacturer identifier, product code, and EdidInfo::identitySerialNumber:
//   placeholders are 0, a serial text stands in for them); 0 without one;
// - eDP, LVDS and DSI outputs are built in;
// - the UUID is derived from the EDID (StableDisplayUUID.h);
// - the colour space is "sRGB": X has no notion of a display's colour space;
// - each active output is a screen named by its EDID (EdidInfo::displayName:
//   the monitor name, else manufacturer and product code), else, without an
//   EDID, "Built-in Display" for a built-in panel, else the output's name; X has no
//   extended dynamic range, so the reading is always 1;
// - a mode switch or a completed origin configuration is one change of the
//   server's configuration (see applyRandRPlan), for the X session only;
// - reconfiguration notices compare the arrangement (bounds, mode, main, the
//   monitor's EDID) with the one last delivered; the watcher is a thread with
//   its own connection that listens for RandR screen, CRTC and output change
//   events and output property events (a new EDID on a port that stays on).
class RandRDisplayPlatform final : public DisplayPlatform {
public:
    explicit RandRDisplayPlatform(std::shared_ptr<X11Connection> connection);
    ~RandRDisplayPlatform() override;

    DisplayListResult activeDisplayList() override;
    std::uint32_t vendorNumber(DisplayID display) override;
    std::uint32_t modelNumber(DisplayID display) override;
    std::uint32_t serialNumber(DisplayID display) override;
    bool isMain(DisplayID display) override;
    bool isBuiltin(DisplayID display) override;
    PlatformRect bounds(DisplayID display) override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    std::optional<std::string> colorSpaceName(DisplayID display) override;
    // The output's name ("DP-1", "HDMI-1", "DUMMY0").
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

    const std::shared_ptr<X11Connection>& x11Connection() const { return connection_; }

private:
    std::optional<RandRScreenState> readState(bool withEdid);
    std::optional<std::vector<DisplayArrangement>> currentArrangement();
    // The active output's entry in a fresh state (with EDID), or nothing.
    struct ActiveOutput {
        RandRScreenState state;
        const RandROutput* output = nullptr;
    };
    std::optional<ActiveOutput> activeOutput(DisplayID display, bool withEdid);
    std::int32_t applyPlan(const std::function<RandRPlanResult(const RandRScreenState&)>& plan);

    std::shared_ptr<X11Connection> connection_;

    DisplayConfigurationTable configurations_;

    // Compares with the arrangement last delivered.
    ArrangementNotices notices_;

    class Watcher;
    std::unique_ptr<Watcher> watcher_;
};

} // namespace ulvo::platform
