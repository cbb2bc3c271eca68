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
#include "Platform/Linux/Gnome/MutterDisplayConfigClient.h"

namespace ulvo::platform {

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
