/*
 * Describes the X11 desktop as one constant record: how it is recognised, which key and colour
 * table handling goes with it, and how it is opened. Being taken by default and answering when
 * named both rest on the same X display probe. Opening then builds the RandR platform on
 * choice.x11, so it comes after the choice has been made.
 */
#include "Platform/Linux/X11/X11DesktopRow.h"

#include "Platform/Desktop.h"
#include "Platform/DesktopOpening.h"
#include "Platform/Linux/OpenedLinuxDesktop.h"
#include "Platform/Linux/X11/RandRDisplayBackend.h"

namespace ulvo::platform {

namespace {

// On the connection the choice's probe made.
backendChoice::OpenedDesktop openX11Desktop(const EnvironmentLookup& environment,
                                            backendChoice::ProductionBackendChoice& choice) {
    return backendChoice::openedLinuxDesktop(environment, std::make_shared<RandRDisplayPlatform>(choice.x11));
}

} // namespace

const Desktop& x11DesktopRow() {
    // Static, so the returned reference stays valid for later callers; the lambdas capture
    // nothing, which lets the whole row be a compile-time constant.
    static constexpr Desktop row{
        .backend = PlatformBackend::linuxDesktop,
        .name = "linux",
        .session = DesktopSession::other,
        .takenWhenUnset = [](DesktopProbes& probes) { return probes.x11Display(); },
        .answersWhenNamed = [](DesktopProbes& probes) { return probes.x11Display(); },
        .notAnsweringWhenNamed =
            "ULVO_PLATFORM is \"linux\", but no X11 display with RandR 1.2 or later can be reached (check DISPLAY), "
            "or use ULVO_PLATFORM=wayland or ULVO_PLATFORM=simulated",
        .open = openX11Desktop,
        .colorTables = DesktopColorTables::randrRecordedAndGivenBack,
        .colorTablesEndWithProcess = false,
        .keys = DesktopKeys::x11Grabs,
        .sharedServices = DesktopSharedServices::linuxDesktop,
        .keysHolder = DesktopKeysHolder::ulvo,
    };
    return row;
}

} // namespace ulvo::platform
