#include "Platform/PlatformServices.h"

#include "Platform/PlatformServicesChoice.h"

#include <filesystem>

#include "Platform/DisplayProblemTexts.h"
#include "Platform/Shared/JSONFileUserDefaults.h"
#include "Platform/Linux/FileColorProfilePlatform.h"
#include "Platform/Linux/Gnome/GnomeGammaPlatform.h"
#include "Platform/Linux/Kde/KdeDisplayBackend.h"
#include "Platform/Linux/LogindSessionBrightness.h"
#include "Platform/Linux/LogindSystemWakePlatform.h"
#include "Platform/Linux/LoginManagerPresence.h"
#include "Platform/Linux/Portal/PortalGlobalHotKeyPlatform.h"
#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"
#include "Platform/Linux/ProfileFolderChangePlatform.h"
#include "Platform/Linux/SysfsBacklightPlatform.h"
#include "Platform/Linux/XdgAutostartService.h"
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
#include "Platform/Simulated/SimulatedAutostartService.h"
#include "Platform/Simulated/SimulatedMediaKeyPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform {

namespace {
std::optional<std::filesystem::path> profilesRoot(const PlatformServices::EnvironmentLookup& environment) {
    if (auto data = backendChoice::absolutePath(environment("XDG_DATA_HOME"))) return *data / "ulvo" / "profiles";
    if (auto home = backendChoice::absolutePath(environment("HOME")))
        return *home / ".local" / "share" / "ulvo" / "profiles";
    return std::nullopt;
}

// The built-in panel's brightness through sysfs, and through the login manager where the file is
// not writable; when neither can write it, whether a login manager answers at all decides what the
// user is told to do.
std::shared_ptr<SysfsBacklightPlatform> linuxBacklight(const PlatformServices::EnvironmentLookup& environment) {
    const auto sysfs = backendChoice::sysfsRoot(environment);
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
    // The record of the modes is the desktop's: the session's own name for it tells runs on
    // different desktops apart.
    const auto session = environment("WAYLAND_DISPLAY").value_or("") + "|" + environment("DISPLAY").value_or("");
    services.displayModeRestoration = std::make_shared<SnapshotDisplayModeRestoration>(
        displays, std::string(platformBackendName(services.backend)) + "|" + session);
    services.backlight = linuxBacklight(environment);
    services.colorProfiles = std::make_shared<FileColorProfilePlatform>(profiles);
    services.i2c = backendChoice::linuxI2C(environment, displays);
    services.makeAutostart = [] { return std::make_shared<XdgAutostartService>(XdgAutostartService::production()); };
    services.systemWake = std::make_shared<LogindSystemWakePlatform>(environment("DBUS_SYSTEM_BUS_ADDRESS"));
    services.displayProfileChanges = std::make_shared<ProfileFolderChangePlatform>(profiles, displays);
    services.applicationActivation =
        std::make_shared<UnavailableSystemEventPlatform>(UnavailableSystemEventPlatform::linuxDesktopReasons());
}

} // namespace

PlatformServicesResult PlatformServices::production() {
    return production(backendChoice::processEnvironmentValue);
}

namespace {

// The simulated world: every service reads and writes the one world file. Answers why it cannot be
// used, or nothing.
std::optional<std::string> useSimulatedWorld(PlatformServices& services,
                                             const PlatformServices::EnvironmentLookup& environment) {
    const auto world = backendChoice::chosenSimulatedWorld(environment);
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
    services.makeAutostart = [] { return std::make_shared<sim::SimulatedAutostartService>(); };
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
    std::string problem;
    auto backend = backendChoice::openKdeBackend(environment, problem);
    if (!backend) return problem;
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
    useLinuxDesktopServices(services, environment, profiles, backendChoice::gnomeDisplays(environment, busAddress));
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
    return productionUserDefaults(backendChoice::processEnvironmentValue);
}

StandardUserDefaultsResult PlatformServices::productionUserDefaults(const EnvironmentLookup& environment) {
    if (auto problem = unknownPlatformBackendProblem(environment("ULVO_PLATFORM")))
        return {nullptr, std::move(problem)};
    return openStandardUserDefaults(environment);
}

PlatformServicesResult PlatformServices::production(const EnvironmentLookup& environment) {
    auto choice = backendChoice::chooseProductionBackend(environment);
    if (!choice.backend) return {std::nullopt, std::move(choice.error), std::nullopt};
    const auto& displayName = choice.displayName;
    const auto& busAddress = choice.busAddress;

    std::shared_ptr<WaylandDisplayPlatform> wayland;
    std::string waylandSocket;
    if (*choice.backend == PlatformBackend::wayland) {
        std::string problem;
        wayland = backendChoice::openWaylandDisplays(environment, waylandSocket, problem);
        if (!wayland) return {std::nullopt, std::move(problem), std::nullopt};
    }

    PlatformServices services;
    services.backend = *choice.backend;

    auto defaults = openStandardUserDefaults(environment);
    if (!defaults.defaults) return {std::nullopt, std::move(defaults.error), std::nullopt};
    services.userDefaults = std::move(defaults.defaults);
    services.processLauncher = std::make_shared<PosixProcessLauncher>();
    services.fileWriter = std::make_shared<FileSystemAtomicFileWriter>();

    std::optional<std::string> notice;
    if (choice.choseForTheUser && services.backend == PlatformBackend::simulated) notice = simulatedFallbackNotice;

    std::optional<std::string> problem;
    if (services.backend == PlatformBackend::simulated) {
        problem = useSimulatedWorld(services, environment);
        if (problem) return {std::nullopt, *problem, std::move(notice)};
    } else {
        const auto root = profilesRoot(environment);
        if (!root) return {std::nullopt, "no folder for colour profiles: set XDG_DATA_HOME or HOME", std::nullopt};
        switch (services.backend) {
        case PlatformBackend::wayland:
            useWlrootsDesktop(services, environment, *root, std::move(wayland), waylandSocket, busAddress);
            break;
        case PlatformBackend::kde: problem = useKdeDesktop(services, environment, *root, busAddress); break;
        case PlatformBackend::gnome:
            useGnomeDesktop(services, environment, *root, busAddress,
                            isWaylandSession(environment, waylandCompositorAnswers), displayName);
            break;
        default: useX11Desktop(services, environment, *root, std::move(choice.x11), displayName); break;
        }
        if (problem) return {std::nullopt, *problem, std::nullopt};
    }

    // The compositor gives an output's tables back when the client that set them goes away.
    if (services.backend == PlatformBackend::wayland) services.colorTablesEndWithProcess = true;
    installI2CPlatform(services.i2c);
    return {std::move(services), std::nullopt, std::move(notice)};
}

std::optional<std::string> PlatformServices::interfaceDisplayProblem() {
    return interfaceDisplayProblem(backendChoice::processEnvironmentValue);
}

std::optional<std::string> PlatformServices::interfaceDisplayProblem(const EnvironmentLookup& environment) {
    return checkInterfaceDisplay(environment).problem;
}

PlatformServices::InterfaceDisplayCheck PlatformServices::checkInterfaceDisplay() {
    return checkInterfaceDisplay(backendChoice::processEnvironmentValue);
}

PlatformServices::InterfaceDisplayCheck PlatformServices::checkInterfaceDisplay(const EnvironmentLookup& environment) {
    const auto valueOf = [&environment](const char* name) { return environment(name).value_or(""); };
    const auto toolkitWindowSystem = valueOf("QT_QPA_PLATFORM");
    if (!toolkitWindowSystem.empty() && toolkitWindowSystem != "xcb") return {};
    if (toolkitWindowSystem.empty() && !valueOf("WAYLAND_DISPLAY").empty()) return {};
    const auto display = valueOf("DISPLAY");
    if (display.empty()) return {"no graphical display to show the interface on (DISPLAY is not set).", nullptr};
    // The connection that answers is the one kept: a probe that closed its own would let a
    // server that resets when its last client leaves reset under the toolkit's connect.
    auto held = holdX11Connection(display, backendChoice::x11Limits(environment).connect);
    if (!held) return {"cannot connect to the X display " + display + ".", nullptr};
    return {std::nullopt, std::move(held)};
}

} // namespace ulvo::platform
