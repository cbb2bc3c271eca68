/*
 * Describes the KDE Plasma desktop as one constant record of probes, texts and settings, together
 * with the function that opens it. Opening resolves the Wayland socket, opens KdeDisplayBackend on
 * it and wraps that in a SnapshotDisplayPlatform. A failure travels back as text in the returned
 * OpenedDesktop.
 */
#include "Platform/Linux/Kde/KdeDesktopRow.h"

#include <string>

#include "Platform/Desktop.h"
#include "Platform/DesktopOpening.h"
#include "Platform/Linux/Kde/KdeDisplayBackend.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/Linux/Kde/KdeWords.h"
#include "Platform/Linux/OpenedLinuxDesktop.h"
#include "Platform/Linux/Wayland/WaylandSocket.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"

namespace ulvo::platform {

namespace {

// KWin's output devices, over the connection the choice's probes made where they made one.
backendChoice::OpenedDesktop openKdeDesktop(const EnvironmentLookup& environment,
                                            backendChoice::ProductionBackendChoice& choice) {
    const auto socket = waylandSocketPath(environment, std::string("wayland-0"));
    std::string kdeError;
    // Without a socket path the backend stays null and takes the same refusal branch as a failed
    // open. The probes' connection is passed as a plain pointer.
    auto backend = socket ? KdeDisplayBackend::open(*socket, backendChoice::sysfsRoot(environment), &kdeError,
                                                    choice.wayland.get())
                          : nullptr;
    if (!backend) {
        backendChoice::OpenedDesktop refused;
        refused.problem = "cannot use the Plasma session: " + kdeError +
                          " (check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or choose another ULVO_PLATFORM)";
        return refused;
    }
    // The move hands the backend to the platform object, so the local pointer must not be used
    // afterwards.
    return backendChoice::openedLinuxDesktop(environment,
                                             std::make_shared<SnapshotDisplayPlatform>(std::move(backend)));
}

} // namespace

const Desktop& kdeDesktopRow() {
    // The record is static, so the reference returned stays valid after the call, and constexpr
    // requires each initializer to be a constant. With no platform named, wlroots output
    // management is asked about first: a compositor offering it is not taken as KDE, and the KDE
    // probe is then skipped. When "kde" is named, only the KDE probe counts, so a compositor
    // offering both is accepted.
    static constexpr Desktop row{
        .backend = PlatformBackend::kde,
        .name = "kde",
        .session = DesktopSession::wayland,
        .takenWhenUnset =
            [](DesktopProbes& probes) { return !probes.wlrootsOutputManagement() && probes.kdeOutputManagement(); },
        .answersWhenNamed = [](DesktopProbes& probes) { return probes.kdeOutputManagement(); },
        .notAnsweringWhenNamed =
            "ULVO_PLATFORM is \"kde\", but no Wayland compositor offering KDE's output management "
            "(kde_output_management_v2) answers (check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or start Ulvo in the "
            "running Plasma session), or use another ULVO_PLATFORM",
        .open = openKdeDesktop,
        .colorTables = DesktopColorTables::withheld,
        .colorTablesWithheldBecause = KdeProblemTexts::colourTablesWithheld,
        .colorTablesEndWithProcess = false,
        .keys = DesktopKeys::desktopPortal,
        .sharedServices = DesktopSharedServices::linuxDesktop,
        .keysHolder = DesktopKeysHolder::waylandCompositor,
        .words = kdeWords,
        .problemInKorean = kdeProblemInKorean,
        .englishRows = kdeEnglishRows,
    };
    return row;
}

} // namespace ulvo::platform
