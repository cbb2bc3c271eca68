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
#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Gnome/MutterDisplayConfigClient.h"

namespace ulvo::platform {

// GNOME's number for one of a monitor's modes, from its name ("1920x1080@60.000"): the same for
// the same mode in every read and every process, never 0.
std::int32_t gnomeModeNumber(const std::string& modeID);

// A number that changes with every change of GNOME's configuration. GNOME's serial moves on only
// when monitors come or go, not when a program applies a configuration, so the configuration
// itself (each monitor's mode, the logical monitors' places, scales, transforms and primary flag,
// the layout mode) is folded in: the serial in the upper half, a digest of the rest below.
std::uint64_t gnomeConfigurationGeneration(const MutterDisplayState& state);

// GNOME's state as a snapshot: every monitor GNOME lists, in its order. `drmConnectors` are the
// kernel's (readDrmConnectors), for the EDID of monitors GNOME shows on DRM. `applyAllowed` is
// what ApplyMonitorsConfigAllowed said (true where GNOME does not have it); where it is false the
// snapshot is read-only and says why. GNOME's layout starts at the top-left corner of the whole
// desktop, wherever its primary lies.
DisplayConfigurationSnapshot gnomeSnapshotFromState(const MutterDisplayState& state,
                                                    const std::vector<DrmConnector>& drmConnectors, bool applyAllowed);

// What ApplyMonitorsConfig is asked for `desired` on top of `state`: the configuration, or why
// there is none (a DisplayErrorCode and a sentence that says what to do).
struct GnomeConfigurationPlan {
    std::optional<MutterMonitorsConfig> config;
    std::int32_t error = 0; // DisplayErrorCode
    std::string problem;
};
// Every monitor `desired` names as it says, every other one as GNOME shows it now. Monitors in the
// same place with the same scale and transform share a logical monitor (they mirror); the main
// display is the one `desired` makes primary, else GNOME's primary while it stays on, else the
// one at the layout's origin, else the top-most, then left-most. The layout is moved so that it
// starts at 0, 0, as GNOME requires.
GnomeConfigurationPlan gnomeConfigurationPlan(const DesiredDisplayConfiguration& desired,
                                              const MutterDisplayState& state);

// The DisplayErrorCode for a call to GNOME's display service that did not go through.
std::int32_t gnomeDisplayError(MutterCallOutcome outcome);

// The display backend of a GNOME session, through GNOME's display service
// (org.gnome.Mutter.DisplayConfig). Changes are verified by GNOME before they are applied, so a
// refused one leaves nothing behind; one for the session is applied temporarily, one for good
// persistently, and a permanent configuration that changes nothing GNOME shows is stored alone
// (persistently, without a verify), which keeps a change tried for the session. While its watch
// listens, a reading is kept until GNOME says its monitors changed. It has no cursor (Wayland
// keeps it to the compositor) and never touches colour tables (GNOME's night light owns them).
class GnomeDisplayBackend final : public DisplayConfigurationBackend {
public:
    struct Options {
        // The bus to use instead of the user's session bus.
        std::optional<std::string> busAddress;
        std::filesystem::path drmClassFolder = "/sys/class/drm";
        std::uint64_t callTimeoutMicroseconds = MutterDisplayConfigClient::defaultCallTimeoutMicroseconds;
    };

    GnomeDisplayBackend();
    explicit GnomeDisplayBackend(Options options);
    ~GnomeDisplayBackend() override;
    GnomeDisplayBackend(const GnomeDisplayBackend&) = delete;
    GnomeDisplayBackend& operator=(const GnomeDisplayBackend&) = delete;

    DisplaySnapshotReading readSnapshot() override;
    DisplayApplyResult apply(const DesiredDisplayConfiguration& desired) override;
    bool startWatching(std::function<void()> changed) override;
    void stopWatching() override;

private:
    struct WatchTarget;
    struct RunningWatch {
        std::shared_ptr<WatchTarget> target;
        std::unique_ptr<MutterMonitorsChangedWatch> watch;
    };
    std::vector<RunningWatch> takeIdleRetiredWatchesLocked();
    DisplayApplyResult applyToGnome(const DesiredDisplayConfiguration& desired);
    bool watchListens();
    void forgetKeptReading();

    Options options_;
    MutterDisplayConfigClient client_;
    std::mutex watchMutex_;
    std::optional<RunningWatch> watch_;
    // Watches stopped from inside their own callback: their thread cannot wait for itself, so
    // they are let go from another call.
    std::vector<RunningWatch> retired_;
    // While the watch listens, GNOME says every change of its monitors: the last reading is kept
    // until it does (or this backend applies a change), so that every question between two
    // changes is answered by one GetCurrentState. `keptEpoch_` moves on with each change told, so
    // that a reading under way when one is told is not kept.
    std::mutex keptMutex_;
    std::optional<DisplaySnapshotReading> kept_;
    std::uint64_t keptEpoch_ = 0;
};

} // namespace ulvo::platform
