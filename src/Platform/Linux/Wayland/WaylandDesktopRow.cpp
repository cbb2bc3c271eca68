#include "Platform/Linux/Wayland/WaylandDesktopRow.h"

#include <string>

#include "Platform/Desktop.h"
#include "Platform/DesktopOpening.h"
#include "Platform/Linux/OpenedLinuxDesktop.h"
#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandProblemWords.h"
#include "Platform/Linux/Wayland/WaylandSocket.h"

namespace ulvo::platform {

namespace {

// The compositor's displays, once the choice took it; nothing and why in `problem` when it cannot
// be used. It goes on with the connection in `choice` where the probes made one.
std::shared_ptr<WaylandDisplayPlatform> openWlrootsDisplays(const EnvironmentLookup& environment,
                                                            backendChoice::ProductionBackendChoice& choice,
                                                            std::string& problem) {
    // Its own advice: a missing library is not a matter of WAYLAND_DISPLAY.
    std::string libraryError;
    if (!WaylandDisplayPlatform::clientLibraryLoads(&libraryError)) {
        problem = "cannot use the Wayland session: " + libraryError;
        return nullptr;
    }
    // As libwayland does, an unset WAYLAND_DISPLAY means "wayland-0".
    const auto socket = waylandSocketPath(environment, std::string("wayland-0"));
    if (!socket) {
        problem = "cannot find the Wayland compositor's socket: set WAYLAND_DISPLAY, and XDG_RUNTIME_DIR when "
                  "WAYLAND_DISPLAY is not a full path (or choose another ULVO_PLATFORM)";
        return nullptr;
    }
    std::string waylandError;
    auto wayland = WaylandDisplayPlatform::open(*socket, backendChoice::sysfsRoot(environment), &waylandError,
                                                choice.wayland.get());
    if (!wayland)
        problem = "cannot use the Wayland session: " + waylandError +
                  " (check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or choose another ULVO_PLATFORM)";
    return wayland;
}

backendChoice::OpenedDesktop openWlrootsDesktop(const EnvironmentLookup& environment,
                                                backendChoice::ProductionBackendChoice& choice) {
    std::string problem;
    auto displays = openWlrootsDisplays(environment, choice, problem);
    if (!displays) {
        backendChoice::OpenedDesktop refused;
        refused.problem = std::move(problem);
        return refused;
    }
    auto connection = displays->connection();
    auto opened = backendChoice::openedLinuxDesktop(environment, std::move(displays));
    opened.waylandConnection = std::move(connection);
    return opened;
}

} // namespace

// Whether a compositor answers is found out when its displays are opened, with their own words.
// The row serves several compositors (sway among them), whose words the session tells.
const Desktop& waylandDesktopRow() {
    static constexpr Desktop row{
        .backend = PlatformBackend::wayland,
        .name = "wayland",
        .session = DesktopSession::wayland,
        .takenWhenUnset = [](DesktopProbes&) { return true; },
        .open = openWlrootsDesktop,
        .colorTables = DesktopColorTables::wlrootsGammaControl,
        .colorTablesEndWithProcess = true,
        .keys = DesktopKeys::desktopPortal,
        .sharedServices = DesktopSharedServices::linuxDesktop,
        .keysHolder = DesktopKeysHolder::waylandCompositor,
        .problemInKorean = waylandProblemInKorean,
        .englishRows = waylandEnglishRows,
    };
    return row;
}

} // namespace ulvo::platform
