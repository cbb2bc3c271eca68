#include "Platform/Linux/Gnome/GnomeDesktopRow.h"

#include "Platform/Desktop.h"
#include "Platform/DesktopOpening.h"
#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/Linux/Gnome/GnomeWords.h"
#include "Platform/Linux/OpenedLinuxDesktop.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"

namespace ulvo::platform {

namespace {

// GNOME's display service on the session bus the choice found (connected when first asked).
backendChoice::OpenedDesktop openGnomeDesktop(const EnvironmentLookup& environment,
                                              backendChoice::ProductionBackendChoice& choice) {
    GnomeDisplayBackend::Options options;
    options.busAddress = choice.busAddress;
    options.drmClassFolder = backendChoice::sysfsRoot(environment) / "class" / "drm";
    return backendChoice::openedLinuxDesktop(
        environment, std::make_shared<SnapshotDisplayPlatform>(std::make_shared<GnomeDisplayBackend>(options)));
}

} // namespace

const Desktop& gnomeDesktopRow() {
    static constexpr Desktop row{
        .backend = PlatformBackend::gnome,
        .name = "gnome",
        .session = DesktopSession::wayland,
        // A session that says it is GNOME's is asked GNOME's service alone: the compositor's globals
        // would cost a connection and a round trip that GNOME's displays never use. Where the service
        // does not answer, the compositor is asked as in any other session. A session that names
        // another desktop (KDE, sway) is never asked: its displays are the compositor's, and the
        // question would cost a connection to the session bus for nothing.
        .takenWhenUnset =
            [](DesktopProbes& probes) {
                if (probes.sessionNames(gnomeWords().name) && probes.gnomeDisplayService()) return true;
                if (probes.sessionNamesAnotherThan(gnomeWords().name)) return false;
                return !probes.wlrootsOutputManagement() && probes.gnomeDisplayService();
            },
        .answersWhenNamed = [](DesktopProbes& probes) { return probes.gnomeDisplayService(); },
        .notAnsweringWhenNamed =
            "ULVO_PLATFORM is \"gnome\", but GNOME's display service (org.gnome.Mutter.DisplayConfig) is not on the "
            "session bus (check DBUS_SESSION_BUS_ADDRESS, or start Ulvo in the running GNOME session), or use another "
            "ULVO_PLATFORM",
        .open = openGnomeDesktop,
        .colorTables = DesktopColorTables::withheld,
        .colorTablesWithheldBecause = GnomeProblemTexts::colourTablesWithheld,
        .colorTablesEndWithProcess = false,
        .keys = DesktopKeys::desktopPortalInWaylandSessionElseX11Grabs,
        .sharedServices = DesktopSharedServices::linuxDesktop,
        .keysHolder = DesktopKeysHolder::gnomeShell,
        .words = gnomeWords,
        .problemInKorean = gnomeProblemInKorean,
        .englishRows = gnomeEnglishRows,
    };
    return row;
}

} // namespace ulvo::platform
