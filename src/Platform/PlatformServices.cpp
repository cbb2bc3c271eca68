#include "Platform/PlatformServices.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "Platform/DisplayProblemTexts.h"
#include "Platform/Shared/JSONFileUserDefaults.h"
#include "Platform/Linux/FileColorProfilePlatform.h"
#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Linux/Gnome/GnomeGammaPlatform.h"
#include "Platform/Linux/I2CBusAccess.h"
#include "Platform/Linux/Kde/KdeDisplayBackend.h"
#include "Platform/Linux/LinuxI2CPlatform.h"
#include "Platform/Linux/LogindSessionBrightness.h"
#include "Platform/Linux/LogindSystemWakePlatform.h"
#include "Platform/Linux/LoginManagerPresence.h"
#include "Platform/Linux/Portal/PortalGlobalHotKeyPlatform.h"
#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"
#include "Platform/Linux/ProfileFolderChangePlatform.h"
#include "Platform/Linux/SysfsBacklightPlatform.h"
#include "Platform/Linux/XdgAutostartLoginItemService.h"
#include "Platform/Linux/Wayland/WaylandDisplayPlatform.h"
#include "Platform/Linux/Wayland/WaylandGammaPlatform.h"
#include "Platform/Linux/Wayland/WaylandSocket.h"
#include "Platform/Linux/Wayland/WaylandUnavailableServices.h"
#include "Platform/Linux/X11/RandRDisplayPlatform.h"
#include "Platform/Linux/X11/RandRColorTableRestoration.h"
#include "Platform/Linux/X11/RandRGammaPlatform.h"
#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Linux/X11/X11GlobalHotKeyPlatform.h"
#include "Platform/Linux/X11/X11MediaKeyPlatform.h"
#include "Platform/Shared/FileSystemAtomicFileWriter.h"
#include "Platform/Shared/PosixProcessLauncher.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Platform/Shared/UnavailableSystemEventPlatform.h"
#include "Platform/Simulated/SimulatedBacklightPlatform.h"
#include "Platform/Simulated/SimulatedColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedGlobalHotKeyPlatform.h"
#include "Platform/Simulated/SimulatedI2CPlatform.h"
#include "Platform/Simulated/SimulatedSystemEventPlatform.h"
#include "Platform/Simulated/SimulatedLoginItemService.h"
#include "Platform/Simulated/SimulatedMediaKeyPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform {

const char* platformBackendName(PlatformBackend backend) {
    switch (backend) {
    case PlatformBackend::simulated: return "simulated";
    case PlatformBackend::linuxDesktop: return "linux";
    case PlatformBackend::wayland: return "wayland";
    case PlatformBackend::gnome: return "gnome";
    case PlatformBackend::kde: return "kde";
    }
    return "";
}

PlatformBackendChoice choosePlatformBackend(const std::optional<std::string>& requested,
                                            const PlatformBackendProbes& probes) {
    const auto linuxAvailable = [&] { return probes.linuxAvailable && probes.linuxAvailable(); };
    const auto gnomeAvailable = [&] { return probes.gnomeDisplayService && probes.gnomeDisplayService(); };
    const auto kdeAvailable = [&] { return probes.kdeOutputManagement && probes.kdeOutputManagement(); };
    if (!requested || requested->empty()) {
        if (probes.waylandSession && probes.waylandSession()) {
            // On Wayland GNOME's service, or KDE's output management, answers for its own desktop's
            // displays, unless the compositor offers the wlroots output management, which then
            // serves them. GNOME and KDE on X11 stay with RandR, which gives colour tables that
            // neither desktop gives on Wayland.
            std::optional<bool> wlroots;
            const auto wlrootsOffered = [&] {
                if (!wlroots) wlroots = probes.wlrootsOutputManagement && probes.wlrootsOutputManagement();
                return *wlroots;
            };
            if (gnomeAvailable() && !wlrootsOffered()) return {PlatformBackend::gnome, std::nullopt};
            if (kdeAvailable() && !wlrootsOffered()) return {PlatformBackend::kde, std::nullopt};
            return {PlatformBackend::wayland, std::nullopt};
        }
        return {linuxAvailable() ? PlatformBackend::linuxDesktop : PlatformBackend::simulated, std::nullopt};
    }
    if (*requested == platformBackendName(PlatformBackend::simulated))
        return {PlatformBackend::simulated, std::nullopt};
    if (*requested == platformBackendName(PlatformBackend::wayland)) return {PlatformBackend::wayland, std::nullopt};
    if (*requested == platformBackendName(PlatformBackend::linuxDesktop)) {
        if (linuxAvailable()) return {PlatformBackend::linuxDesktop, std::nullopt};
        return {std::nullopt,
                std::string("ULVO_PLATFORM is \"linux\", but no X11 display with RandR 1.2 or later can be "
                            "reached (check DISPLAY), or use ULVO_PLATFORM=wayland or ULVO_PLATFORM=simulated")};
    }
    if (*requested == platformBackendName(PlatformBackend::gnome)) {
        if (gnomeAvailable()) return {PlatformBackend::gnome, std::nullopt};
        return {std::nullopt,
                std::string("ULVO_PLATFORM is \"gnome\", but GNOME's display service (org.gnome.Mutter.DisplayConfig) "
                            "is not on the session bus (check DBUS_SESSION_BUS_ADDRESS, or start Ulvo in the running "
                            "GNOME session), or use another ULVO_PLATFORM")};
    }
    if (*requested == platformBackendName(PlatformBackend::kde)) {
        if (kdeAvailable()) return {PlatformBackend::kde, std::nullopt};
        return {std::nullopt,
                std::string("ULVO_PLATFORM is \"kde\", but no Wayland compositor offering KDE's output management "
                            "(kde_output_management_v2) answers (check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or start "
                            "Ulvo in the running Plasma session), or use another ULVO_PLATFORM")};
    }
    return {std::nullopt, unknownPlatformBackendProblem(requested)};
}

std::optional<std::string> unknownPlatformBackendProblem(const std::optional<std::string>& requested) {
    if (!requested || requested->empty()) return std::nullopt;
    for (const auto backend : {PlatformBackend::simulated, PlatformBackend::linuxDesktop, PlatformBackend::wayland,
                               PlatformBackend::gnome, PlatformBackend::kde}) {
        if (*requested == platformBackendName(backend)) return std::nullopt;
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

namespace {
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

std::optional<std::filesystem::path> profilesRoot(const PlatformServices::EnvironmentLookup& environment) {
    if (auto data = absolutePath(environment("XDG_DATA_HOME"))) return *data / "ulvo" / "profiles";
    if (auto home = absolutePath(environment("HOME"))) return *home / ".local" / "share" / "ulvo" / "profiles";
    return std::nullopt;
}

// The root of the kernel's sysfs, ULVO_SYSFS_ROOT when it names an absolute folder: a fake tree
// for tests and for diagnosing another machine's layout.
std::filesystem::path sysfsRoot(const PlatformServices::EnvironmentLookup& environment) {
    return absolutePath(environment("ULVO_SYSFS_ROOT")).value_or("/sys");
}

// The built-in panel's brightness through sysfs, and through the login manager where the file is
// not writable; when neither can write it, whether a login manager answers at all decides what the
// user is told to do.
std::shared_ptr<SysfsBacklightPlatform> linuxBacklight(const PlatformServices::EnvironmentLookup& environment) {
    const auto sysfs = sysfsRoot(environment);
    const auto busAddress = environment("DBUS_SYSTEM_BUS_ADDRESS");
    const auto loginManager = std::make_shared<LogindSessionBrightness>(busAddress, environment("XDG_SESSION_ID"));
    return std::make_shared<SysfsBacklightPlatform>(
        SysfsBacklightPlatform::Folders{sysfs / "class" / "backlight", sysfs / "class" / "drm"},
        SysfsBacklightPlatform::writeExistingFile,
        [loginManager](const std::string& device, std::uint32_t raw) {
            return loginManager->setBrightness(device, raw);
        },
        [busAddress] { return loginManagerAnswers(busAddress); });
}

// The session bus as the environment given names it: DBUS_SESSION_BUS_ADDRESS, else the
// per-user bus in XDG_RUNTIME_DIR; nothing when neither is given (sd-bus would read the
// process's own environment instead).
std::optional<std::string> sessionBusAddress(const PlatformServices::EnvironmentLookup& environment) {
    if (auto address = environment("DBUS_SESSION_BUS_ADDRESS"); address && !address->empty()) return address;
    if (auto runtime = absolutePath(environment("XDG_RUNTIME_DIR"))) return "unix:path=" + (*runtime / "bus").string();
    return std::nullopt;
}

// On Wayland no program grabs keys for the whole desktop; the desktop binds them. Where its portal
// offers GlobalShortcuts (KDE's does), the hot keys and the media keys are bound through one
// session of it; where it does not, every grab and take-over is unavailable, as without it, and
// the desktop's own settings must run the command. Whether it offers them is asked when the keys
// are first switched on, so a process that never uses keys (the command line) never asks.
void useDesktopPortalKeys(PlatformServices& services, const std::optional<std::string>& busAddress) {
    PortalGlobalShortcuts::Options options;
    options.busAddress = busAddress;
    const auto portal = std::make_shared<PortalGlobalShortcuts>(options);
    services.globalShortcutGrants = portal;
    services.makeGlobalHotKeys = [portal] { return std::make_shared<PortalGlobalHotKeyPlatform>(portal); };
    services.makeMediaKeys = [portal] { return std::make_shared<PortalMediaKeyPlatform>(portal); };
}

// Asking whether GNOME's service is on the bus waits no longer than this.
constexpr std::uint64_t gnomeProbeTimeoutMicroseconds = 1'000'000;

// What every Linux desktop shares beside its display backend, colour tables and keys: the
// backlight, the profile folder, DDC/CI over the connectors' own buses (the display backend says
// which connector a display is on), autostart, the login manager's wake notices and the profile
// folder's changes. Activation is the interface's toolkit state, which the interface puts in
// place of the stand-in.
template <typename Displays>
void useLinuxDesktopServices(PlatformServices& services, const PlatformServices::EnvironmentLookup& environment,
                             const std::filesystem::path& profiles, const std::shared_ptr<Displays>& displays) {
    services.displays = displays;
    services.cursor = displays;
    services.backlight = linuxBacklight(environment);
    services.colorProfiles = std::make_shared<FileColorProfilePlatform>(profiles);
    services.i2c =
        std::make_shared<LinuxI2CPlatform>([displays](std::uint32_t display) { return displays->connection(display); },
                                           std::make_shared<DevI2CBusAccess>(), std::make_shared<SystemSleeper>(),
                                           LinuxI2CPlatform::Folders{sysfsRoot(environment), "/dev"});
    services.makeLoginItems = [] {
        return std::make_shared<XdgAutostartLoginItemService>(XdgAutostartLoginItemService::production());
    };
    services.systemWake = std::make_shared<LogindSystemWakePlatform>(environment("DBUS_SYSTEM_BUS_ADDRESS"));
    services.displayProfileChanges = std::make_shared<ProfileFolderChangePlatform>(profiles, displays);
    services.applicationActivation =
        std::make_shared<UnavailableSystemEventPlatform>(UnavailableSystemEventPlatform::linuxDesktopReasons());
}

std::optional<std::string> processEnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}
} // namespace

PlatformServicesResult PlatformServices::production() {
    return production(processEnvironmentValue);
}

namespace {

// The simulated world: every service reads and writes the one world file. Answers why it cannot be
// used, or nothing.
std::optional<std::string> useSimulatedWorld(PlatformServices& services,
                                             const PlatformServices::EnvironmentLookup& environment) {
    const auto worldPath = absolutePath(environment("ULVO_SIMULATION"));
    const sim::SimulatedWorldFile world(worldPath ? *worldPath : sim::SimulatedWorldFile::defaultPath());
    // A damaged world must end the process's work with its own message, not read as a world
    // without displays. Reading it here costs nothing later: the process keeps the world it
    // parsed until the file changes.
    try {
        services.colorTablesEndWithProcess = sim::simulatedColorTablesEndWithProcess(*world.snapshot());
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    services.displays = std::make_shared<sim::SimulatedDisplayPlatform>(world);
    services.gamma = std::make_shared<sim::SimulatedGammaPlatform>(world);
    services.backlight = std::make_shared<sim::SimulatedBacklightPlatform>(world);
    services.colorProfiles = std::make_shared<sim::SimulatedColorProfilePlatform>(world);
    services.i2c = std::make_shared<sim::SimulatedI2CPlatform>(world);
    services.cursor = services.displays;
    // The keyboard of the simulated world is its file: `ulvo-sim` presses the keys.
    services.makeGlobalHotKeys = [world] { return std::make_shared<sim::SimulatedGlobalHotKeyPlatform>(world); };
    services.makeMediaKeys = [world] { return std::make_shared<sim::SimulatedMediaKeyPlatform>(world); };
    services.makeLoginItems = [] { return std::make_shared<sim::SimulatedLoginItemService>(); };
    // `ulvo-sim wake`, `activate` and `profile-changed N` write these events into the world.
    const auto events = std::make_shared<sim::SimulatedSystemEventPlatform>(world);
    services.systemWake = events;
    services.applicationActivation = events;
    services.displayProfileChanges = events;
    return std::nullopt;
}

// A wlroots compositor: its output management for the displays, its gamma control for the tables.
void useWlrootsDesktop(PlatformServices& services, const PlatformServices::EnvironmentLookup& environment,
                       const std::filesystem::path& profiles, std::shared_ptr<WaylandDisplayPlatform> wayland,
                       const std::string& socket, const std::optional<std::string>& busAddress) {
    // Colour tables through the compositor's gamma control, on a connection of their own. The
    // compositor gives an output's tables back when the control goes away: there is nothing to
    // record, and giving back at the end only lets go of the controls.
    const auto gamma = std::make_shared<WaylandGammaPlatform>(socket);
    services.gamma = gamma;
    services.colorTableRestoration = std::make_shared<WaylandColorTableRestoration>(gamma);
    useDesktopPortalKeys(services, busAddress);
    useLinuxDesktopServices(services, environment, profiles, wayland);
}

// KDE Plasma: KWin's output devices and management. Answers why it cannot be used, or nothing.
std::optional<std::string> useKdeDesktop(PlatformServices& services,
                                         const PlatformServices::EnvironmentLookup& environment,
                                         const std::filesystem::path& profiles,
                                         const std::optional<std::string>& busAddress) {
    const auto socket = waylandSocketPath(environment, std::string("wayland-0"));
    std::string kdeError;
    auto backend = socket ? KdeDisplayBackend::open(*socket, sysfsRoot(environment), &kdeError) : nullptr;
    if (!backend)
        return "cannot use the Plasma session: " + kdeError +
               " (check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or choose another ULVO_PLATFORM)";
    // KDE gives no colour tables: none is ever loaded, so there is nothing to give back.
    services.gamma =
        std::make_shared<WithheldColorTablesGammaPlatform>(std::string(DisplayProblemTexts::colourTablesWithheldByKde));
    // KWin binds keys for programs through its shortcut portal.
    useDesktopPortalKeys(services, busAddress);
    useLinuxDesktopServices(services, environment, profiles,
                            std::make_shared<SnapshotDisplayPlatform>(std::move(backend)));
    return std::nullopt;
}

// GNOME: its display service on the session bus.
void useGnomeDesktop(PlatformServices& services, const PlatformServices::EnvironmentLookup& environment,
                     const std::filesystem::path& profiles, const std::optional<std::string>& busAddress,
                     bool waylandSession, const std::optional<std::string>& displayName) {
    GnomeDisplayBackend::Options options;
    options.busAddress = busAddress;
    options.drmClassFolder = sysfsRoot(environment) / "class" / "drm";
    // GNOME gives no colour tables: none is ever loaded, so there is nothing to give back.
    services.gamma = std::make_shared<GnomeGammaPlatform>();
    // On Wayland the desktop binds keys, through its portal where it offers that; GNOME on X11
    // lets them be grabbed.
    if (waylandSession) {
        useDesktopPortalKeys(services, busAddress);
    } else {
        services.makeGlobalHotKeys = [displayName] { return std::make_shared<X11GlobalHotKeyPlatform>(displayName); };
        services.makeMediaKeys = [displayName] { return std::make_shared<X11MediaKeyPlatform>(displayName); };
    }
    useLinuxDesktopServices(services, environment, profiles,
                            std::make_shared<SnapshotDisplayPlatform>(std::make_shared<GnomeDisplayBackend>(options)));
}

// An X11 session: RandR for the displays and the tables, key grabs on the same display.
void useX11Desktop(PlatformServices& services, const PlatformServices::EnvironmentLookup& environment,
                   const std::filesystem::path& profiles, std::shared_ptr<RandRConnection> x11,
                   const std::optional<std::string>& displayName) {
    const auto colorTableKeeper = std::make_shared<ColorTableKeeper>();
    services.gamma = std::make_shared<RandRGammaPlatform>(x11, colorTableKeeper);
    services.colorTableRestoration = std::make_shared<RandRColorTableRestoration>(x11, colorTableKeeper);
    // Keys are grabbed on the display the displays come from, each user over a connection of
    // its own, made when it is first switched on.
    services.makeGlobalHotKeys = [displayName] { return std::make_shared<X11GlobalHotKeyPlatform>(displayName); };
    services.makeMediaKeys = [displayName] { return std::make_shared<X11MediaKeyPlatform>(displayName); };
    useLinuxDesktopServices(services, environment, profiles, std::make_shared<RandRDisplayPlatform>(x11));
}

// The application's own suite in the folder the environment names.
StandardUserDefaultsResult openStandardUserDefaults(const PlatformServices::EnvironmentLookup& environment) {
    const auto defaultsFolder = JSONFileUserDefaults::defaultDirectory(environment);
    if (!defaultsFolder)
        return {nullptr, "no folder for user defaults: set ULVO_DEFAULTS_DIR, XDG_CONFIG_HOME or HOME"};
    auto defaults = JSONFileUserDefaults::open(std::string(JSONFileUserDefaults::standardSuiteName), *defaultsFolder);
    if (!defaults.defaults)
        return {nullptr, "user defaults: " + (defaults.error ? defaults.error->message : std::string("unavailable"))};
    return {std::move(defaults.defaults), std::nullopt};
}

} // namespace

StandardUserDefaultsResult PlatformServices::productionUserDefaults() {
    return productionUserDefaults(processEnvironmentValue);
}

StandardUserDefaultsResult PlatformServices::productionUserDefaults(const EnvironmentLookup& environment) {
    if (auto problem = unknownPlatformBackendProblem(environment("ULVO_PLATFORM")))
        return {nullptr, std::move(problem)};
    return openStandardUserDefaults(environment);
}

PlatformServicesResult PlatformServices::production(const EnvironmentLookup& environment) {
    std::shared_ptr<RandRConnection> x11;
    std::string x11Error;
    const auto displayName = environment("DISPLAY");
    const auto requested = environment("ULVO_PLATFORM");
    PlatformBackendProbes probes;
    probes.waylandSession = [&] { return isWaylandSession(environment, waylandCompositorAnswers); };
    probes.linuxAvailable = [&] {
        // Without DISPLAY nothing is tried: Xlib would read the real
        // environment instead of the one given here.
        if (!displayName || displayName->empty()) return false;
        x11 = RandRConnection::open(displayName, &x11Error, x11Limits(environment));
        return x11 != nullptr;
    };
    const auto busAddress = sessionBusAddress(environment);
    probes.gnomeDisplayService = [&] {
        if (!busAddress) return false;
        const MutterDisplayConfigClient client(busAddress, gnomeProbeTimeoutMicroseconds);
        return client.servicePresence().outcome == MutterCallOutcome::done;
    };
    probes.wlrootsOutputManagement = [&] {
        if (!probes.waylandSession()) return false;
        std::string ignored;
        if (!WaylandDisplayPlatform::clientLibraryLoads(&ignored)) return false;
        const auto socket = waylandSocketPath(environment, std::string("wayland-0"));
        const auto compositor =
            socket ? WaylandDisplayPlatform::open(*socket, sysfsRoot(environment), &ignored) : nullptr;
        const auto outputs = compositor ? compositor->snapshot() : std::nullopt;
        return outputs && outputs->configurable;
    };
    probes.kdeOutputManagement = [&] {
        std::string ignored;
        if (!WaylandDisplayPlatform::clientLibraryLoads(&ignored)) return false;
        const auto socket = waylandSocketPath(environment, std::string("wayland-0"));
        return socket && KdeDisplayBackend::compositorOffersOutputManagement(*socket);
    };
    const auto choice = choosePlatformBackend(requested, probes);
    if (!choice.backend)
        return {std::nullopt, *choice.error + (x11Error.empty() ? "" : " (" + x11Error + ")"), std::nullopt};

    std::shared_ptr<WaylandDisplayPlatform> wayland;
    std::optional<std::string> waylandSocket;
    if (*choice.backend == PlatformBackend::wayland) {
        // Its own advice: a missing library is not a matter of WAYLAND_DISPLAY.
        std::string libraryError;
        if (!WaylandDisplayPlatform::clientLibraryLoads(&libraryError))
            return {std::nullopt, "cannot use the Wayland session: " + libraryError, std::nullopt};
        // As libwayland does, an unset WAYLAND_DISPLAY means "wayland-0".
        const auto socket = waylandSocketPath(environment, std::string("wayland-0"));
        if (!socket)
            return {std::nullopt,
                    "cannot find the Wayland compositor's socket: set WAYLAND_DISPLAY, and XDG_RUNTIME_DIR when "
                    "WAYLAND_DISPLAY is not a full path (or choose another ULVO_PLATFORM)",
                    std::nullopt};
        std::string waylandError;
        waylandSocket = socket;
        wayland = WaylandDisplayPlatform::open(*socket, sysfsRoot(environment), &waylandError);
        if (!wayland)
            return {std::nullopt,
                    "cannot use the Wayland session: " + waylandError +
                        " (check WAYLAND_DISPLAY and XDG_RUNTIME_DIR, or choose another ULVO_PLATFORM)",
                    std::nullopt};
    }

    PlatformServices services;
    services.backend = *choice.backend;

    auto defaults = openStandardUserDefaults(environment);
    if (!defaults.defaults) return {std::nullopt, std::move(defaults.error), std::nullopt};
    services.userDefaults = std::move(defaults.defaults);
    services.processLauncher = std::make_shared<PosixProcessLauncher>();
    services.fileWriter = std::make_shared<FileSystemAtomicFileWriter>();

    const bool choseForTheUser = !requested || requested->empty();
    std::optional<std::string> notice;
    if (choseForTheUser && services.backend == PlatformBackend::simulated) notice = simulatedFallbackNotice;

    std::optional<std::string> problem;
    if (services.backend == PlatformBackend::simulated) {
        problem = useSimulatedWorld(services, environment);
        if (problem) return {std::nullopt, *problem, std::move(notice)};
    } else {
        const auto root = profilesRoot(environment);
        if (!root) return {std::nullopt, "no folder for colour profiles: set XDG_DATA_HOME or HOME", std::nullopt};
        switch (services.backend) {
        case PlatformBackend::wayland:
            useWlrootsDesktop(services, environment, *root, std::move(wayland), *waylandSocket, busAddress);
            break;
        case PlatformBackend::kde: problem = useKdeDesktop(services, environment, *root, busAddress); break;
        case PlatformBackend::gnome:
            useGnomeDesktop(services, environment, *root, busAddress, probes.waylandSession(), displayName);
            break;
        default: useX11Desktop(services, environment, *root, std::move(x11), displayName); break;
        }
        if (problem) return {std::nullopt, *problem, std::nullopt};
    }

    // The compositor gives an output's tables back when the client that set them goes away.
    if (services.backend == PlatformBackend::wayland) services.colorTablesEndWithProcess = true;
    installI2CPlatform(services.i2c);
    return {std::move(services), std::nullopt, std::move(notice)};
}

std::optional<std::string> PlatformServices::interfaceDisplayProblem() {
    return interfaceDisplayProblem(processEnvironmentValue);
}

std::optional<std::string> PlatformServices::interfaceDisplayProblem(const EnvironmentLookup& environment) {
    const auto valueOf = [&environment](const char* name) { return environment(name).value_or(""); };
    const auto toolkitWindowSystem = valueOf("QT_QPA_PLATFORM");
    if (!toolkitWindowSystem.empty() && toolkitWindowSystem != "xcb") return std::nullopt;
    if (toolkitWindowSystem.empty() && !valueOf("WAYLAND_DISPLAY").empty()) return std::nullopt;
    const auto display = valueOf("DISPLAY");
    if (display.empty()) return "no graphical display to show the interface on (DISPLAY is not set).";
    if (!X11Connection::accepts(display, x11Limits(environment)))
        return "cannot connect to the X display " + display + ".";
    return std::nullopt;
}

} // namespace ulvo::platform
