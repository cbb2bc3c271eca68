#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/PlatformBackend.h"

// What a desktop's row is given when it opens its displays, and what it gives back
// (Desktop::open). Each desktop's folder defines its own row and opening; the choice of the desktop
// (PlatformServicesChoice.h) fills in what its probes opened on the way, so that the desktop chosen
// goes on with the connections they made rather than making its own.

namespace ulvo::platform {

class I2CPlatform;
class RandRConnection;
class SnapshotDisplayPlatform;
class WaylandCompositorProbe;
class WaylandSharedConnection;
namespace sim {
class SimulatedWorldFile;
}

namespace backendChoice {

// The backend ULVO_PLATFORM and the session choose, and what its probes opened on the way, which
// that backend then goes on using.
struct ProductionBackendChoice {
    std::optional<PlatformBackend> backend;
    // Why no backend could be chosen; set exactly when `backend` is not.
    std::optional<std::string> error;
    // ULVO_PLATFORM is unset or empty: the session decided.
    bool choseForTheUser = false;
    // The X11 probe's connection, when it made one.
    std::shared_ptr<RandRConnection> x11;
    std::optional<std::string> displayName;
    std::optional<std::string> busAddress;
    // The Wayland probes' connection to the compositor, when they made one: the Wayland backend
    // chosen goes on with it.
    std::shared_ptr<WaylandCompositorProbe> wayland;
};

// A desktop's displays and the I2C stand-in that goes with them, opened by its row, or why they
// cannot be used.
struct OpenedDesktop {
    std::shared_ptr<SnapshotDisplayPlatform> displays;
    std::shared_ptr<I2CPlatform> i2c;
    // The simulated world every other service of the process then reads.
    std::shared_ptr<const sim::SimulatedWorldFile> world;
    // Whether the simulated world says that colour tables end with the process.
    bool worldColorTablesEndWithProcess = false;
    // The compositor's connection the displays go over, which its gamma control shares.
    std::shared_ptr<WaylandSharedConnection> waylandConnection;
    std::optional<std::string> problem;
};

// An absolute path, or nothing for an unset, empty or relative value.
std::optional<std::filesystem::path> absolutePath(const std::optional<std::string>& value);

// The root of the kernel's sysfs, ULVO_SYSFS_ROOT when it names an absolute folder: a fake tree
// for tests and for diagnosing another machine's layout.
std::filesystem::path sysfsRoot(const EnvironmentLookup& environment);

} // namespace backendChoice
} // namespace ulvo::platform
