#include "Platform/PlatformServicesChoice.h"

#include <charconv>
#include <cstdlib>

#include "Platform/Desktop.h"
#include "Platform/Linux/Gnome/GnomeDesktopRow.h"
#include "Platform/Linux/Gnome/MutterDisplayConfigClient.h"
#include "Platform/Linux/Kde/KdeDesktopRow.h"
#include "Platform/Linux/Kde/KdeDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandCompositorProbe.h"
#include "Platform/Linux/Wayland/WaylandDesktopRow.h"
#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandSocket.h"
#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Linux/X11/X11Connection.h"
#include "Platform/Linux/X11/X11DesktopRow.h"
#include "Platform/RunningDesktop.h"
#include "Platform/Simulated/SimulatedDesktopRow.h"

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

std::optional<std::string> processEnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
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

bool isWaylandSession(const PlatformServices::EnvironmentLookup& environment, const ProductionBackendChoice& choice) {
    return platform::isWaylandSession(environment, [&choice](const std::string& socket) {
        if (choice.wayland && choice.wayland->socketPath() == socket) return choice.wayland->answers();
        return waylandCompositorAnswers(socket);
    });
}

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
    probes.waylandSession = [&] { return isWaylandSession(environment, chosen); };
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
    probes.sessionDesktop = [&] { return desktopWordsOfSession(environment).name; };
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

} // namespace backendChoice

// The order of the rows is the order in which an unset ULVO_PLATFORM tries them: the first row
// whose session is the running one and whose `takenWhenUnset` answers yes is chosen, and the rows
// after it are not asked. A row that is taken more generally than another (any Wayland compositor,
// any X11 display) goes after it, and a new desktop goes before the rows that would take its
// session too.
//
// On Wayland GNOME's service, or KDE's output management, answers for its own desktop's displays,
// unless the compositor offers the wlroots output management, which then serves them. The
// compositor is asked first: its connection is the one the displays then use, while GNOME's
// service would cost a connection to the session bus that a wlroots desktop never uses. Only a
// session that says it is GNOME's is asked GNOME's service first, on the bus alone, which is all
// GNOME's displays need. GNOME and KDE on X11 stay with RandR, which gives colour tables that
// neither desktop gives on Wayland.
std::span<const Desktop> desktops() {
    // Each desktop's folder holds its row; copied here once, when first asked.
    static const Desktop rows[] = {
        gnomeDesktopRow(),          // GNOME on Wayland
        kdeDesktopRow(),            // Plasma on Wayland
        waylandDesktopRow(),        // any other Wayland compositor, through the wlroots protocols
        x11DesktopRow(),            // any X server with RandR
        sim::simulatedDesktopRow(), // the simulated world
    };
    return rows;
}

const Desktop& desktopOf(PlatformBackend backend) {
    for (const auto& desktop : desktops()) {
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
