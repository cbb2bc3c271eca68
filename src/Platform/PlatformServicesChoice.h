#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/PlatformServices.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

// What PlatformServices::production() and productionDDCTransaction() share: the choice of the
// backend by ULVO_PLATFORM and the session's probes, and how each backend's displays and I2C are
// opened. For those two alone; nothing else includes this header.

namespace ulvo::platform {

class KdeDisplayBackend;
struct X11ConnectionLimits;
class RandRConnection;
class SnapshotDisplayPlatform;
class WaylandCompositorProbe;
class WaylandDisplayPlatform;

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
    std::optional<sim::SimulatedWorldFile> world;
    // Whether the simulated world says that colour tables end with the process.
    bool worldColorTablesEndWithProcess = false;
    // The compositor's socket, where its gamma control needs a connection of its own.
    std::string waylandSocket;
    std::optional<std::string> problem;
};

// Chooses as choosePlatformBackend does, with probes that ask the machine the environment
// describes, each at most once.
ProductionBackendChoice chooseProductionBackend(const PlatformServices::EnvironmentLookup& environment);

// The Wayland compositor, once the choice took it; nothing and why in `problem` when it cannot be
// used. `socketPath` is set to its socket.
// It goes on with the connection in `choice` where the probes made one.
std::shared_ptr<WaylandDisplayPlatform> openWaylandDisplays(const PlatformServices::EnvironmentLookup& environment,
                                                            ProductionBackendChoice& choice, std::string& socketPath,
                                                            std::string& problem);

// KWin's output devices, or nothing and why in `problem`; over the connection in `choice` where the
// probes made one.
std::shared_ptr<KdeDisplayBackend> openKdeBackend(const PlatformServices::EnvironmentLookup& environment,
                                                  ProductionBackendChoice& choice, std::string& problem);

// GNOME's display service on the session bus (connected when first asked).
std::shared_ptr<SnapshotDisplayPlatform> gnomeDisplays(const PlatformServices::EnvironmentLookup& environment,
                                                       const std::optional<std::string>& busAddress);

// DDC/CI over the connectors' own buses: `displays` says which connector a display is on.
std::shared_ptr<I2CPlatform> linuxI2C(const PlatformServices::EnvironmentLookup& environment,
                                      const std::shared_ptr<SnapshotDisplayPlatform>& displays);

// The world file ULVO_SIMULATION names, else the default one.
sim::SimulatedWorldFile chosenSimulatedWorld(const PlatformServices::EnvironmentLookup& environment);

// An absolute path, or nothing for an unset, empty or relative value.
std::optional<std::filesystem::path> absolutePath(const std::optional<std::string>& value);

// The connect bound from ULVO_X11_TIMEOUT_MS (1 to 60000 milliseconds); anything else keeps the
// default.
X11ConnectionLimits x11Limits(const PlatformServices::EnvironmentLookup& environment);

// The root of the kernel's sysfs, ULVO_SYSFS_ROOT when it names an absolute folder: a fake tree
// for tests and for diagnosing another machine's layout.
std::filesystem::path sysfsRoot(const PlatformServices::EnvironmentLookup& environment);

// The session bus as the environment given names it: DBUS_SESSION_BUS_ADDRESS, else the
// per-user bus in XDG_RUNTIME_DIR; nothing when neither is given (sd-bus would read the
// process's own environment instead).
std::optional<std::string> sessionBusAddress(const PlatformServices::EnvironmentLookup& environment);

// The process's own environment.
std::optional<std::string> processEnvironmentValue(const char* name);

} // namespace backendChoice
} // namespace ulvo::platform
