#include "Platform/PlatformServicesChoice.h"

#include <charconv>
#include <cstdlib>

#include "Platform/Desktop.h"
#include "Platform/Linux/Kde/KdeProblemTexts.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Linux/Gnome/GnomeWords.h"
#include "Platform/Linux/Gnome/MutterDisplayConfigClient.h"
#include "Platform/Linux/I2CBusAccess.h"
#include "Platform/Linux/Kde/KdeDisplayBackend.h"
#include "Platform/Linux/Kde/KdeWords.h"
#include "Platform/Linux/LinuxI2CPlatform.h"
#include "Platform/Linux/Wayland/WaylandCompositorProbe.h"
#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandProblemWords.h"
#include "Platform/Linux/Wayland/WaylandSocket.h"
#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Linux/X11/X11Connection.h"
#include "Platform/Linux/X11/RandRDisplayBackend.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedI2CPlatform.h"

// The choice of the backend, and what a DDC/CI transaction builds of it, apart from the rest of
// PlatformServices: the DDC helper's library links only what it calls, and so carries none of the
// services a transaction never uses (settings suites, backlight, keys, login items, profiles).

namespace ulvo::platform {

const char* platformBackendName(PlatformBackend backend) {
    return desktopOf(backend).name.data();
}

PlatformBackendChoice choosePlatformBackend(const std::optional<std::string>& requested,
                                            const PlatformBackendProbes& probes) {
    DesktopProbes asked(probes);
    if (!requested || requested->empty()) {
        const auto running = asked.waylandSession() ? DesktopSession::wayland : DesktopSession::other;
        for (const auto& desktop : desktops()) {
            if (desktop.session == running && desktop.takenWhenUnset(asked)) return {desktop.backend, std::nullopt};
        }
        return {std::nullopt, noReachableDisplayProblem(std::nullopt)};
    }
    for (const auto& desktop : desktops()) {
        if (*requested != desktop.name) continue;
        if (!desktop.answersWhenNamed || desktop.answersWhenNamed(asked)) return {desktop.backend, std::nullopt};
        return {std::nullopt, std::string(desktop.notAnsweringWhenNamed)};
    }
    return {std::nullopt, unknownPlatformBackendProblem(requested)};
}

std::string noReachableDisplayProblem(const std::optional<std::string>& why) {
    return "no display is reachable" + (why ? ": " + *why : std::string()) +
           ". Run Ulvo inside a desktop session (X11 or Wayland), or set ULVO_PLATFORM=simulated to use the "
           "simulated displays";
}

std::optional<std::string> unknownPlatformBackendProblem(const std::optional<std::string>& requested) {
    if (!requested || requested->empty()) return std::nullopt;
    for (const auto& desktop : desktops()) {
        if (*requested == desktop.name) return std::nullopt;
    }
    return "ULVO_PLATFORM has the unknown value \"" + *requested +
           "\"; use \"gnome\", \"kde\", \"wayland\", \"linux\" (X11) or \"simulated\", or leave it unset to choose by "
           "the session";
}

PlatformBackendChoice choosePlatformBackend(const std::optional<std::string>& requested,
                                            const std::function<bool()>& linuxAvailable) {
    return choosePlatformBackend(requested, PlatformBackendProbes{nullptr, linuxAvailable});
}

bool isWaylandSession(const std::function<std::optional<std::string>(const char* name)>& environment,
                      const std::function<bool(const std::string& socketPath)>& compositorAnswers) {
    if (environment("XDG_SESSION_TYPE").value_or("") == "wayland") return true;
    // Only a WAYLAND_DISPLAY that is set counts: the default socket name alone says nothing about
    // the session.
    const auto socket = waylandSocketPath(environment, std::nullopt);
    return socket && compositorAnswers && compositorAnswers(*socket);
}

namespace backendChoice {

namespace {
// Asking whether GNOME's service is on the bus waits no longer than this.
constexpr std::uint64_t gnomeProbeTimeoutMicroseconds = 1'000'000;
} // namespace

std::optional<std::filesystem::path> absolutePath(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::nullopt;
    std::filesystem::path path(*value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// The connect bound from ULVO_X11_TIMEOUT_MS (1 to 60000 milliseconds);
// anything else keeps the default.
X11ConnectionLimits x11Limits(const PlatformServices::EnvironmentLookup& environment) {
    X11ConnectionLimits limits;
    const auto text = environment("ULVO_X11_TIMEOUT_MS");
    int milliseconds = 0;
    if (text && !text->empty()) {
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), milliseconds);
        if (error == std::errc() && end == text->data() + text->size() && milliseconds >= 1 && milliseconds <= 60000)
            limits.connect = std::chrono::milliseconds(milliseconds);
    }
    return limits;
}

// The root of the kernel's sysfs, ULVO_SYSFS_ROOT when it names an absolute folder: a fake tree
// for tests and for diagnosing another machine's layout.
std::filesystem::path sysfsRoot(const PlatformServices::EnvironmentLookup& environment) {
    return absolutePath(environment("ULVO_SYSFS_ROOT")).value_or("/sys");
}

// The session bus as the environment given names it: DBUS_SESSION_BUS_ADDRESS, else the
// per-user bus in XDG_RUNTIME_DIR; nothing when neither is given (sd-bus would read the
// process's own environment instead).
std::optional<std::string> sessionBusAddress(const PlatformServices::EnvironmentLookup& environment) {
    if (auto address = environment("DBUS_SESSION_BUS_ADDRESS"); address && !address->empty()) return address;
    if (auto runtime = absolutePath(environment("XDG_RUNTIME_DIR"))) return "unix:path=" + (*runtime / "bus").string();
    return std::nullopt;
}

// DDC/CI over the connectors' own buses: the display backend says which connector a display is on.
std::shared_ptr<I2CPlatform> linuxI2C(const PlatformServices::EnvironmentLookup& environment,
                                      const std::shared_ptr<SnapshotDisplayPlatform>& displays) {
    return std::make_shared<LinuxI2CPlatform>(
        [displays](std::uint32_t display) { return displays->connection(display); },
        std::make_shared<DevI2CBusAccess>(), std::make_shared<SystemSleeper>(),
        LinuxI2CPlatform::Folders{sysfsRoot(environment), "/dev"});
}

std::optional<std::string> processEnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// The world file ULVO_SIMULATION names, else the default one.
sim::SimulatedWorldFile chosenSimulatedWorld(const PlatformServices::EnvironmentLookup& environment) {
    const auto worldPath = absolutePath(environment("ULVO_SIMULATION"));
    return sim::SimulatedWorldFile(worldPath ? *worldPath : sim::SimulatedWorldFile::defaultPath());
}

// KWin's output devices, or nothing and why in `problem`.
std::shared_ptr<KdeDisplayBackend> openKdeBackend(const PlatformServices::EnvironmentLookup& environment,
                                                  ProductionBackendChoice& choice, std::string& problem) {
    const auto socket = waylandSocketPath(environment, std::string("wayland-0"));
    std::string kdeError;
    auto backend =
        socket ? KdeDisplayBackend::open(*socket, sysfsRoot(environment), &kdeError, choice.wayland.get()) : nullptr;
    if (!backend)
        problem = "cannot use the Plasma session: " + kdeError +
                  " (check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or choose another ULVO_PLATFORM)";
    return backend;
}

// GNOME's display service on the session bus.
std::shared_ptr<SnapshotDisplayPlatform> gnomeDisplays(const PlatformServices::EnvironmentLookup& environment,
                                                       const std::optional<std::string>& busAddress) {
    GnomeDisplayBackend::Options options;
    options.busAddress = busAddress;
    options.drmClassFolder = sysfsRoot(environment) / "class" / "drm";
    return std::make_shared<SnapshotDisplayPlatform>(std::make_shared<GnomeDisplayBackend>(options));
}

namespace {
// Why the session offers no display, from what it names: no display server at all (an SSH
// session, a headless server, a chroot), or the ones it names and what became of each.
std::string whyNoDisplayIsReachable(const PlatformServices::EnvironmentLookup& environment,
                                    const std::string& x11Error) {
    const auto display = environment("DISPLAY").value_or("");
    const auto wayland = environment("WAYLAND_DISPLAY").value_or("");
    if (display.empty() && wayland.empty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set (as in an SSH session, on a headless server or in a "
               "chroot)";
    std::string why;
    if (!wayland.empty()) {
        const auto socket = waylandSocketPath(environment, std::nullopt);
        why = "no Wayland compositor answers at WAYLAND_DISPLAY \"" + wayland + "\"" +
              (socket && *socket != wayland ? " (" + *socket + ")" : "");
    }
    if (!display.empty()) {
        if (!why.empty()) why += ", and ";
        why += x11Error.empty() ? "the X server at DISPLAY \"" + display + "\" cannot be used" : x11Error;
    }
    if (display.empty()) why += ", and DISPLAY is not set";
    return why;
}
} // namespace

ProductionBackendChoice chooseProductionBackend(const PlatformServices::EnvironmentLookup& environment) {
    ProductionBackendChoice chosen;
    std::string x11Error;
    chosen.displayName = environment("DISPLAY");
    const auto requested = environment("ULVO_PLATFORM");
    chosen.choseForTheUser = !requested || requested->empty();
    PlatformBackendProbes probes;
    // One connection to the compositor for every Wayland probe, which the backend chosen goes on
    // with: a command connects once.
    if (const auto socket = waylandSocketPath(environment, std::string("wayland-0")))
        chosen.wayland = std::make_shared<WaylandCompositorProbe>(*socket);
    const auto compositorAnswers = [&](const std::string& socket) {
        if (chosen.wayland && chosen.wayland->socketPath() == socket) return chosen.wayland->answers();
        return waylandCompositorAnswers(socket);
    };
    probes.waylandSession = [&] { return isWaylandSession(environment, compositorAnswers); };
    probes.linuxAvailable = [&] {
        // Without DISPLAY nothing is tried: Xlib would read the real
        // environment instead of the one given here.
        if (!chosen.displayName || chosen.displayName->empty()) return false;
        chosen.x11 = RandRConnection::open(chosen.displayName, &x11Error, x11Limits(environment));
        return chosen.x11 != nullptr;
    };
    chosen.busAddress = sessionBusAddress(environment);
    probes.gnomeDisplayService = [&] {
        if (!chosen.busAddress) return false;
        const MutterDisplayConfigClient client(chosen.busAddress, gnomeProbeTimeoutMicroseconds);
        return client.servicePresence().outcome == MutterCallOutcome::done;
    };
    probes.wlrootsOutputManagement = [&] {
        if (!probes.waylandSession()) return false;
        std::string ignored;
        if (!WaylandDisplayPlatform::clientLibraryLoads(&ignored)) return false;
        return chosen.wayland && chosen.wayland->offers(WaylandDisplayPlatform::outputManagementInterface());
    };
    probes.kdeOutputManagement = [&] {
        std::string ignored;
        if (!WaylandDisplayPlatform::clientLibraryLoads(&ignored)) return false;
        return chosen.wayland && chosen.wayland->offers(KdeDisplayBackend::outputManagementInterface());
    };
    // Only a world the user named is taken where no desktop answers: the default world's
    // made-up monitors would read as the machine's own.
    probes.simulatedWorldNamed = [&] { return absolutePath(environment("ULVO_SIMULATION")).has_value(); };
    const auto choice = choosePlatformBackend(requested, probes);
    chosen.backend = choice.backend;
    if (choice.backend) return chosen;
    if (chosen.choseForTheUser)
        chosen.error = noReachableDisplayProblem(whyNoDisplayIsReachable(environment, x11Error));
    else
        chosen.error = *choice.error + (x11Error.empty() ? "" : " (" + x11Error + ")");
    return chosen;
}

// The Wayland compositor, once the choice took it; nothing and why in `problem` when it cannot be
// used.
std::shared_ptr<WaylandDisplayPlatform> openWaylandDisplays(const PlatformServices::EnvironmentLookup& environment,
                                                            ProductionBackendChoice& choice, std::string& socketPath,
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
    socketPath = *socket;
    auto wayland = WaylandDisplayPlatform::open(*socket, sysfsRoot(environment), &waylandError, choice.wayland.get());
    if (!wayland)
        problem = "cannot use the Wayland session: " + waylandError +
                  " (check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or choose another ULVO_PLATFORM)";
    return wayland;
}

namespace {

OpenedDesktop openSimulatedDesktop(const PlatformServices::EnvironmentLookup& environment, ProductionBackendChoice&) {
    OpenedDesktop opened;
    const auto world = chosenSimulatedWorld(environment);
    // A damaged world must end the process's work with its own message, not read as a world
    // without displays. Reading it here costs nothing later: the process keeps the world it
    // parsed until the file changes.
    try {
        opened.worldColorTablesEndWithProcess = sim::simulatedColorTablesEndWithProcess(*world.snapshot());
    } catch (const std::exception& error) {
        opened.problem = std::string(error.what());
        return opened;
    }
    opened.world = world;
    opened.displays = std::make_shared<sim::SimulatedDisplayPlatform>(world);
    opened.i2c = std::make_shared<sim::SimulatedI2CPlatform>(world);
    return opened;
}

// DDC/CI over the connectors' own buses: the display backend says which connector a display is on.
OpenedDesktop openedLinuxDesktop(const PlatformServices::EnvironmentLookup& environment,
                                 std::shared_ptr<SnapshotDisplayPlatform> displays) {
    OpenedDesktop opened;
    opened.i2c = linuxI2C(environment, displays);
    opened.displays = std::move(displays);
    return opened;
}

OpenedDesktop openX11Desktop(const PlatformServices::EnvironmentLookup& environment, ProductionBackendChoice& choice) {
    return openedLinuxDesktop(environment, std::make_shared<RandRDisplayPlatform>(choice.x11));
}

OpenedDesktop openWlrootsDesktop(const PlatformServices::EnvironmentLookup& environment,
                                 ProductionBackendChoice& choice) {
    std::string socket;
    std::string problem;
    auto displays = openWaylandDisplays(environment, choice, socket, problem);
    if (!displays) {
        OpenedDesktop refused;
        refused.problem = std::move(problem);
        return refused;
    }
    auto opened = openedLinuxDesktop(environment, std::move(displays));
    opened.waylandSocket = std::move(socket);
    return opened;
}

OpenedDesktop openGnomeDesktop(const PlatformServices::EnvironmentLookup& environment,
                               ProductionBackendChoice& choice) {
    return openedLinuxDesktop(environment, gnomeDisplays(environment, choice.busAddress));
}

OpenedDesktop openKdeDesktop(const PlatformServices::EnvironmentLookup& environment, ProductionBackendChoice& choice) {
    std::string problem;
    auto backend = openKdeBackend(environment, choice, problem);
    if (!backend) {
        OpenedDesktop refused;
        refused.problem = std::move(problem);
        return refused;
    }
    return openedLinuxDesktop(environment, std::make_shared<SnapshotDisplayPlatform>(std::move(backend)));
}

// The order of the rows is the order in which an unset ULVO_PLATFORM tries them: the first row
// whose session is the running one and whose `takenWhenUnset` answers yes is chosen, and the rows
// after it are not asked. A row that is taken more generally than another (any Wayland compositor,
// any X11 display) goes after it, and a new desktop goes before the rows that would take its
// session too.
//
// On Wayland GNOME's service, or KDE's output management, answers for its own desktop's displays,
// unless the compositor offers the wlroots output management, which then serves them. The
// compositor is asked first: its connection is the one the displays then use, while GNOME's
// service would cost a connection to the session bus that a wlroots desktop never uses. GNOME and
// KDE on X11 stay with RandR, which gives colour tables that neither desktop gives on Wayland.
constexpr Desktop desktopRows[] = {
    {
        .backend = PlatformBackend::gnome,
        .name = "gnome",
        .session = DesktopSession::wayland,
        .takenWhenUnset = [](DesktopProbes& probes) {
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
    },
    {
        .backend = PlatformBackend::kde,
        .name = "kde",
        .session = DesktopSession::wayland,
        .takenWhenUnset = [](DesktopProbes& probes) {
            return !probes.wlrootsOutputManagement() && probes.kdeOutputManagement();
        },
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
    },
    // Whether a compositor answers is found out when its displays are opened, with their own words.
    // The row serves several compositors (sway among them), whose words the session tells.
    {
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
    },
    {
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
    },
    // Only a world the user named is taken where no desktop answers: made-up displays are never
    // passed off as the machine's.
    {
        .backend = PlatformBackend::simulated,
        .name = "simulated",
        .session = DesktopSession::other,
        .takenWhenUnset = [](DesktopProbes& probes) { return probes.simulatedWorldNamed(); },
        .open = openSimulatedDesktop,
        .colorTables = DesktopColorTables::simulatedWorld,
        .colorTablesEndWithProcess = false,
        .keys = DesktopKeys::simulatedWorld,
        .sharedServices = DesktopSharedServices::simulatedWorld,
        .keysHolder = DesktopKeysHolder::ulvo,
    },
};

} // namespace

} // namespace backendChoice

std::span<const Desktop> desktops() {
    return backendChoice::desktopRows;
}

const Desktop& desktopOf(PlatformBackend backend) {
    for (const auto& desktop : backendChoice::desktopRows) {
        if (desktop.backend == backend) return desktop;
    }
    // Every value of PlatformBackend has its row (the table's test holds it).
    std::abort();
}

DDCTransactionServicesResult PlatformServices::productionDDCTransaction() {
    return productionDDCTransaction(backendChoice::processEnvironmentValue);
}

DDCTransactionServicesResult PlatformServices::productionDDCTransaction(const EnvironmentLookup& environment) {
    auto choice = backendChoice::chooseProductionBackend(environment);
    if (!choice.backend) return {std::nullopt, std::move(choice.error)};

    // Only the displays and the I2C stand-in: the simulated world is parsed once, for its displays
    // and monitors.
    auto opened = desktopOf(*choice.backend).open(environment, choice);
    if (opened.problem) return {std::nullopt, std::move(opened.problem)};
    DDCTransactionServices services;
    services.backend = *choice.backend;
    services.displays = std::move(opened.displays);
    services.i2c = std::move(opened.i2c);
    installI2CPlatform(services.i2c);
    return {std::move(services), std::nullopt};
}

} // namespace ulvo::platform
