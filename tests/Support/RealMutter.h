#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Support/RunCommand.h"

namespace ulvo::test {

class BackgroundProcess;
class PrivateSessionBus;
class XvfbKeyboardServer;

// GNOME's compositor for tests, with its display service on a private session bus of its own.
// mutter refuses nothing as root, but the tests keep the desktop's rule: as root it runs as
// "nobody" (through setpriv) in a runtime folder that user owns; the bus lets both meet.
//   headless: `mutter --headless` with two virtual monitors (1920x1080 and 1280x1024), one mode
//             each, the first with scales 1 and 2.
//   nested:   `mutter --nested` inside a private Xvfb with two dummy monitors (LVDS1, LVDS2) of
//             several modes each, for mode switches.
// Starting takes a few seconds: a test suite shares one.
class RealMutter {
public:
    enum class Kind { headless, nested };

    // Why mutter cannot be run here (it, setpriv, gdbus or Xvfb is missing); nothing when it can.
    static std::optional<std::string> unavailableReason(Kind kind);

    // `environment` is added to mutter's own (MUTTER_DEBUG_DUMMY_MONITOR_SCALES, for instance).
    RealMutter(const std::filesystem::path& folder, Kind kind, const std::map<std::string, std::string>& environment = {});
    ~RealMutter();
    RealMutter(const RealMutter&) = delete;
    RealMutter& operator=(const RealMutter&) = delete;

    const std::optional<std::string>& failure() const { return failure_; }
    const std::string& busAddress() const;
    // Its runtime folder (XDG_RUNTIME_DIR) and the name of its Wayland socket there
    // (WAYLAND_DISPLAY); the name is empty while it has made none.
    std::filesystem::path runtimeFolder() const { return folder_ / "mutter-runtime"; }
    std::string waylandDisplay() const;
    // Options for Ulvo's GNOME backend that reach this mutter, with an empty folder of DRM
    // connectors below `folder` (its virtual monitors have none).
    platform::GnomeDisplayBackend::Options backendOptions(const std::filesystem::path& folder) const {
        platform::GnomeDisplayBackend::Options options;
        options.busAddress = busAddress();
        options.drmClassFolder = folder / "no-drm";
        return options;
    }

    // GetCurrentState as `gdbus call` prints it, turned into JSON (python3-gi parses GVariant
    // text): [serial, monitors, logical monitors, properties], tuples as arrays.
    nlohmann::json currentStateFromGdbus() const;
    // ApplyMonitorsConfig through `gdbus call`, as another program would; `logicalMonitors` in
    // GVariant text, e.g. "[(0, 0, 1.0, 0, true, [('Meta-0', '1920x1080@60.000', @a{sv} {})])]".
    CommandResult applyFromOutside(std::uint32_t serial, std::uint32_t method,
                                   const std::string& logicalMonitors) const;
    // What GNOME stored for the next login (monitors.xml, written by a persistent apply, never by
    // a temporary one); empty while it has stored nothing.
    std::string storedConfiguration() const;
    // The same once it holds `text`: GNOME writes it in the background after the apply has
    // answered. Waits at most 20 s (then gives what it holds).
    std::string storedConfigurationHolding(const std::string& text) const;

private:
    std::filesystem::path folder_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<XvfbKeyboardServer> xServer_;
    std::unique_ptr<BackgroundProcess> process_;
    std::optional<std::string> failure_;
};

} // namespace ulvo::test
