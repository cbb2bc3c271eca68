#include "Platform/PlatformServices.h"

#include "Platform/PlatformServicesChoice.h"

#include <filesystem>

#include "Platform/Desktop.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Linux/FileColorProfilePlatform.h"
#include "Platform/Linux/LcmsColorProfileEngine.h"
#include "Platform/Linux/LogindSessionBrightness.h"
#include "Platform/Linux/LogindSystemWakePlatform.h"
#include "Platform/Linux/LoginManagerPresence.h"
#include "Platform/Linux/Portal/PortalGlobalHotKeyPlatform.h"
#include "Platform/Linux/Portal/PortalGlobalShortcuts.h"
#include "Platform/Linux/ProfileFolderChangePlatform.h"
#include "Platform/Linux/SysfsBacklightPlatform.h"
#include "Platform/Linux/XdgAutostartService.h"
#include "Platform/Linux/Wayland/WaylandGammaPlatform.h"
#include "Platform/Linux/Wayland/WaylandSocket.h"
#include "Platform/Linux/WithheldColorTablesGammaPlatform.h"
#include "Platform/Linux/ColorTableKeeper.h"
#include "Platform/Linux/X11/RandRColorTableRestoration.h"
#include "Platform/Linux/X11/RandRGammaPlatform.h"
#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Linux/X11/X11Connection.h"
#include "Platform/Linux/X11/X11GlobalHotKeyPlatform.h"
#include "Platform/Linux/X11/X11MediaKeyPlatform.h"
#include "Platform/Linux/X11/X11TraySelection.h"
#include "Platform/Shared/FileSystemAtomicFileWriter.h"
#include "Platform/Shared/PosixProcessLauncher.h"
#include "Platform/Shared/SettingsFileChangePlatform.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Platform/Shared/UnavailableSystemEventPlatform.h"
#include "Platform/Simulated/SimulatedBacklightPlatform.h"
#include "Platform/Simulated/SimulatedColorProfileEngine.h"
#include "Platform/Simulated/SimulatedColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedGlobalHotKeyPlatform.h"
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
// backlight, the profile folder and Little CMS to check the profiles written there, autostart, the
// login manager's wake notices and the profile folder's changes. Activation is the interface's toolkit state, which the interface puts in
// place of the stand-in.
void useLinuxDesktopServices(PlatformServices& services, const PlatformServices::EnvironmentLookup& environment,
                             const std::filesystem::path& profiles,
                             const std::shared_ptr<SnapshotDisplayPlatform>& displays) {
    // The record of the modes is the desktop's: the session's own name for it tells runs on
    // different desktops apart.
    const auto session = environment("WAYLAND_DISPLAY").value_or("") + "|" + environment("DISPLAY").value_or("");
    services.displayModeRestoration = std::make_shared<SnapshotDisplayModeRestoration>(
        displays, std::string(platformBackendName(services.backend)) + "|" + session);
    services.backlight = linuxBacklight(environment);
    services.colorProfiles = std::make_shared<FileColorProfilePlatform>(profiles);
    services.colorProfileEngine = std::make_shared<LcmsColorProfileEngine>();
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

// The simulated world's services besides its displays and monitors: every one reads and writes the
// one world file, and the profiles are checked by an engine of our own.
void useSimulatedWorldServices(PlatformServices& services, const sim::SimulatedWorldFile& world) {
    services.backlight = std::make_shared<sim::SimulatedBacklightPlatform>(world);
    services.colorProfiles = std::make_shared<sim::SimulatedColorProfilePlatform>(world);
    services.colorProfileEngine = std::make_shared<sim::SimulatedColorProfileEngine>();
    services.makeAutostart = [] { return std::make_shared<sim::SimulatedAutostartService>(); };
    // `ulvo-sim wake`, `activate` and `profile-changed N` write these events into the world.
    const auto events = std::make_shared<sim::SimulatedSystemEventPlatform>(world);
    services.systemWake = events;
    services.applicationActivation = events;
    services.displayProfileChanges = events;
}

void useColorTables(PlatformServices& services, const Desktop& desktop, const backendChoice::OpenedDesktop& opened,
                    const std::shared_ptr<RandRConnection>& x11) {
    switch (desktop.colorTables) {
    case DesktopColorTables::simulatedWorld:
        services.gamma = std::make_shared<sim::SimulatedGammaPlatform>(*opened.world);
        break;
    case DesktopColorTables::randrRecordedAndGivenBack: {
        const auto colorTableKeeper = std::make_shared<ColorTableKeeper>();
        services.gamma = std::make_shared<RandRGammaPlatform>(x11, colorTableKeeper);
        services.colorTableRestoration = std::make_shared<RandRColorTableRestoration>(x11, colorTableKeeper);
        break;
    }
    case DesktopColorTables::wlrootsGammaControl: {
        // Over the displays' connection, so that a command that reads both connects once. The
        // compositor gives an output's tables back when the control goes away: there is nothing
        // to record, and giving back at the end only lets go of the controls.
        const auto gamma = std::make_shared<WaylandGammaPlatform>(opened.waylandConnection);
        services.gamma = gamma;
        services.colorTableRestoration = std::make_shared<WaylandColorTableRestoration>(gamma);
        break;
    }
    case DesktopColorTables::withheld:
        // None is ever loaded, so there is nothing to give back.
        services.gamma =
            std::make_shared<WithheldColorTablesGammaPlatform>(std::string(desktop.colorTablesWithheldBecause));
        break;
    }
}

// Keys are grabbed on the display the displays come from, each user over a connection of its
// own, made when it is first switched on.
void useX11KeyGrabs(PlatformServices& services, const std::optional<std::string>& displayName) {
    services.makeGlobalHotKeys = [displayName] { return std::make_shared<X11GlobalHotKeyPlatform>(displayName); };
    services.makeMediaKeys = [displayName] { return std::make_shared<X11MediaKeyPlatform>(displayName); };
}

void useKeys(PlatformServices& services, const Desktop& desktop, const PlatformServices::EnvironmentLookup& environment,
             const backendChoice::OpenedDesktop& opened, const backendChoice::ProductionBackendChoice& choice) {
    switch (desktop.keys) {
    case DesktopKeys::simulatedWorld: {
        // The keyboard of the simulated world is its file: `ulvo-sim` presses the keys.
        const auto world = *opened.world;
        services.makeGlobalHotKeys = [world] { return std::make_shared<sim::SimulatedGlobalHotKeyPlatform>(world); };
        services.makeMediaKeys = [world] { return std::make_shared<sim::SimulatedMediaKeyPlatform>(world); };
        break;
    }
    case DesktopKeys::x11Grabs: useX11KeyGrabs(services, choice.displayName); break;
    case DesktopKeys::desktopPortal: useDesktopPortalKeys(services, choice.busAddress); break;
    case DesktopKeys::desktopPortalInWaylandSessionElseX11Grabs:
        // On Wayland the desktop binds keys, through its portal where it offers that; on X11 it
        // lets them be grabbed.
        if (backendChoice::isWaylandSession(environment, choice))
            useDesktopPortalKeys(services, choice.busAddress);
        else
            useX11KeyGrabs(services, choice.displayName);
        break;
    }
}

// The application's own suite in the folder the environment names.
StandardSettingsSuiteResult openStandardSettingsSuite(const PlatformServices::EnvironmentLookup& environment) {
    const auto defaultsFolder = JSONFileSettingsSuite::defaultDirectory(environment);
    if (!defaultsFolder)
        return {nullptr, "no folder for the settings suites: set ULVO_DEFAULTS_DIR, XDG_CONFIG_HOME or HOME"};
    auto defaults = JSONFileSettingsSuite::open(std::string(JSONFileSettingsSuite::standardSuiteName), *defaultsFolder);
    if (!defaults.defaults)
        return {nullptr, "settings suite: " + (defaults.error ? defaults.error->message : std::string("unavailable"))};
    return {std::move(defaults.defaults), std::nullopt};
}

} // namespace

StandardSettingsSuiteResult PlatformServices::productionSettingsSuite() {
    return productionSettingsSuite(backendChoice::processEnvironmentValue);
}

StandardSettingsSuiteResult PlatformServices::productionSettingsSuite(const EnvironmentLookup& environment) {
    if (auto problem = unknownPlatformBackendProblem(environment("ULVO_PLATFORM")))
        return {nullptr, std::move(problem)};
    return openStandardSettingsSuite(environment);
}

PlatformServicesResult PlatformServices::production(const EnvironmentLookup& environment) {
    auto choice = backendChoice::chooseProductionBackend(environment);
    if (!choice.backend) return {std::nullopt, std::move(choice.error), std::nullopt};
    const auto& desktop = desktopOf(*choice.backend);

    PlatformServices services;
    services.backend = *choice.backend;

    auto defaults = openStandardSettingsSuite(environment);
    if (!defaults.defaults) return {std::nullopt, std::move(defaults.error), std::nullopt};
    services.settingsSuite = std::move(defaults.defaults);
    if (const auto* file = dynamic_cast<const JSONFileSettingsSuite*>(services.settingsSuite.get()))
        services.settingsChanges = std::make_shared<SettingsFileChangePlatform>(file->filePath());
    services.processLauncher = std::make_shared<PosixProcessLauncher>();
    services.fileWriter = std::make_shared<FileSystemAtomicFileWriter>();
    services.openXEmbedTraySelection = [](_XDisplay* display) -> std::shared_ptr<XEmbedTraySelection> {
        return X11TraySelection::openDefaultScreen(display);
    };

    std::optional<std::string> notice;
    if (choice.choseForTheUser && services.backend == PlatformBackend::simulated) notice = simulatedFallbackNotice;

    std::optional<std::filesystem::path> profiles;
    if (desktop.sharedServices == DesktopSharedServices::linuxDesktop) {
        profiles = profilesRoot(environment);
        if (!profiles) return {std::nullopt, "no folder for colour profiles: set XDG_DATA_HOME or HOME", std::nullopt};
    }
    auto opened = desktop.open(environment, choice);
    if (opened.problem) return {std::nullopt, std::move(opened.problem), std::move(notice)};
    services.displays = opened.displays;
    services.cursor = opened.displays;
    services.i2c = opened.i2c;
    useColorTables(services, desktop, opened, choice.x11);
    useKeys(services, desktop, environment, opened, choice);
    switch (desktop.sharedServices) {
    case DesktopSharedServices::simulatedWorld: useSimulatedWorldServices(services, *opened.world); break;
    case DesktopSharedServices::linuxDesktop:
        useLinuxDesktopServices(services, environment, *profiles, opened.displays);
        break;
    }
    services.colorTablesEndWithProcess = desktop.colorTablesEndWithProcess || opened.worldColorTablesEndWithProcess;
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
    std::string why;
    auto held = holdX11Connection(display, backendChoice::x11Limits(environment).connect, &why);
    // Why, as the command line says it: no server there, a refusal, or one that never answers.
    if (!held) return {"cannot connect to the X display " + display + (why.empty() ? "" : ": " + why) + ".", nullptr};
    return {std::nullopt, std::move(held)};
}

} // namespace ulvo::platform
