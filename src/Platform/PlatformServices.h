#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ApplicationActivationPlatform.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/BacklightPlatform.h"
#include "Platform/ColorTableRestoration.h"
#include "Platform/ColorProfileEngine.h"
#include "Platform/ColorProfilePlatform.h"
#include "Platform/CursorPlatform.h"
#include "Platform/DisplayModeRestoration.h"
#include "Platform/DisplayPlatform.h"
#include "Platform/DisplayProfileChangePlatform.h"
#include "Platform/GammaPlatform.h"
#include "Platform/GlobalHotKeyPlatform.h"
#include "Platform/GlobalShortcutGrants.h"
#include "Platform/I2CPlatform.h"
#include "Platform/PlatformBackend.h"
#include "Platform/AutostartService.h"
#include "Platform/MediaKeyPlatform.h"
#include "Platform/ProcessLauncher.h"
#include "Platform/SystemWakePlatform.h"
#include "Platform/SettingsChangePlatform.h"
#include "Platform/SettingsSuite.h"
#include "Platform/XEmbedTraySelection.h"

namespace ulvo::platform {

struct PlatformBackendChoice {
    std::optional<PlatformBackend> backend;
    // Why no backend could be chosen; set exactly when `backend` is not.
    std::optional<std::string> error;
    bool operator==(const PlatformBackendChoice&) const = default;
};

// Chooses by the value of ULVO_PLATFORM: "simulated"; "wayland" (whether a
// compositor answers is found out when the backend connects, with its own
// message); "linux", which needs `linuxAvailable` to say yes; "gnome", which
// needs `gnomeDisplayService` to say yes; "kde", which needs `kdeOutputManagement`
// to say yes; or unset (or empty), which in a Wayland session (`waylandSession`)
// takes GNOME when the session says it is GNOME's (`sessionDesktop`) and
// `gnomeDisplayService` says yes, else Wayland when `wlrootsOutputManagement` says
// yes, else GNOME when `gnomeDisplayService` says yes, else KDE when
// `kdeOutputManagement` says yes, else Wayland; outside one, Linux (X11) when `linuxAvailable` says yes (GNOME and KDE
// on X11 included: RandR gives colour tables), else the simulated world when
// `simulatedWorldNamed` says the user named one, else an error that no display is
// reachable (noReachableDisplayProblem): made-up displays are never passed off as
// the machine's. Any other value is an error, never a guess.
PlatformBackendChoice choosePlatformBackend(const std::optional<std::string>& requested,
                                            const PlatformBackendProbes& probes);

// Why `requested` (ULVO_PLATFORM's value) names no platform, in the words choosePlatformBackend
// uses; nothing for a platform's name and for an unset or empty value. Asks nothing of the machine.
std::optional<std::string> unknownPlatformBackendProblem(const std::optional<std::string>& requested);

// What an unset ULVO_PLATFORM fails with where no desktop answers and no simulated world was
// named: that no display is reachable, `why` (nothing known: no words of it), and what to do.
std::string noReachableDisplayProblem(const std::optional<std::string>& why);

// The choice without Wayland: `linuxAvailable` alone decides an unset value.
PlatformBackendChoice choosePlatformBackend(const std::optional<std::string>& requested,
                                            const std::function<bool()>& linuxAvailable);

// Whether the environment describes a Wayland session: XDG_SESSION_TYPE is
// "wayland", or WAYLAND_DISPLAY names a socket (see waylandSocketPath) at
// which `compositorAnswers` says a compositor accepts a connection.
bool isWaylandSession(const std::function<std::optional<std::string>(const char* name)>& environment,
                      const std::function<bool(const std::string& socketPath)>& compositorAnswers);

struct PlatformServicesResult;
struct DDCTransactionServicesResult;

struct StandardSettingsSuiteResult {
    std::shared_ptr<SettingsSuite> defaults;
    // Why the suite cannot be used; set exactly when `defaults` is not.
    std::optional<std::string> error;
};

// Every platform stand-in one process uses, and the one place that chooses
// them. The settings suite (the application's own) and the watch on it, the
// process launcher and the file writer are the real ones with either backend.
//
// A new desktop is a value of PlatformBackend and one row of the table of
// desktops (Desktop.h), which production() reads to fill every member below.
// Nothing above Platform changes: the layers above ask these members, never
// which backend was chosen.
struct PlatformServices {
    using EnvironmentLookup = platform::EnvironmentLookup;

    PlatformBackend backend = PlatformBackend::simulated;
    std::shared_ptr<DisplayPlatform> displays;
    std::shared_ptr<GammaPlatform> gamma;
    // Gives the displays back the colour tables `gamma` changed (X11 keeps what a client loaded).
    // Records nothing until the process that owns the record says where to keep it, so a process
    // that never asks (the command line) loads tables that last. None in the simulated world,
    // which is no real screen.
    std::shared_ptr<ColorTableRestoration> colorTableRestoration;
    // Whether colour tables last only while the process that loaded them runs. A Wayland
    // compositor gives an output's tables back as soon as the client that set them goes away, so
    // a process that ends at once (the command line) cannot leave a change of them behind and
    // hands it to the running interface instead. False on X11, which keeps what a client loaded,
    // and in the simulated world unless the world says so (`ulvo-sim color-tables end-with-process`).
    bool colorTablesEndWithProcess = false;
    // Gives the displays back the modes `displays` switched, as colourTableRestoration gives back
    // their tables: records nothing until the process that owns the record says where to keep it.
    // None in the simulated world.
    std::shared_ptr<DisplayModeRestoration> displayModeRestoration;
    std::shared_ptr<BacklightPlatform> backlight;
    std::shared_ptr<ColorProfilePlatform> colorProfiles;
    // What opens and converts through the profiles Ulvo writes, to check one before any other
    // program is given it: Little CMS on a desktop, an engine of our own in the simulated world,
    // whose runs then need no colour library of the system's. Thread-safe.
    std::shared_ptr<const ColorProfileEngine> colorProfileEngine;
    std::shared_ptr<I2CPlatform> i2c;
    std::shared_ptr<SettingsSuite> settingsSuite;
    // Changes of the file `settingsSuite` keeps, by any process: a watch on the settings folder,
    // which starts with its first subscription (only the interface subscribes).
    std::shared_ptr<SettingsChangePlatform> settingsChanges;
    std::shared_ptr<ProcessLauncher> processLauncher;
    // What the files the user chooses (a settings export, a report, a dump) are saved through:
    // the file system's, whole or not at all. Those are real files in the simulated world too.
    std::shared_ptr<AtomicFileWriter> fileWriter;
    // The pointer, in the displays' global space.
    std::shared_ptr<CursorPlatform> cursor;
    // Made when asked, each call a new object: the interface asks once per run;
    // the command line and the DDC helper never ask, so they grab no key and open
    // no connection for them. None grabs a key or connects before it is first
    // switched on.
    std::function<std::shared_ptr<GlobalHotKeyPlatform>()> makeGlobalHotKeys;
    std::function<std::shared_ptr<MediaKeyPlatform>()> makeMediaKeys;
    // Where the desktop binds the keys for programs (a Wayland session, through the desktop's
    // shortcut portal): what it granted the keys the two above made, for the interface to show.
    // None where Ulvo grabs its own keys (X11, the simulated world).
    std::shared_ptr<GlobalShortcutGrants> globalShortcutGrants;
    // The application's login item: the user's XDG autostart entry (found by
    // XDG_CONFIG_HOME, HOME and XDG_CONFIG_DIRS when it is made) on the desktop,
    // one that lives in the process in the simulated world, so that runs
    // against it never change the user's real session.
    std::function<std::shared_ptr<AutostartService>()> makeAutostart;
    // The system's wake, the application's activation and display profile changes. The simulated
    // world reports all three (one object behind the three members). The Linux backend hears
    // wakes from the login manager on the system bus (DBUS_SYSTEM_BUS_ADDRESS, else the system's
    // own) and profile changes in the profile folder; activation is the interface toolkit's, so
    // its member here says it is unavailable and the interface replaces it. Building them starts
    // nothing: a watcher starts with the first subscription.
    std::shared_ptr<SystemWakePlatform> systemWake;
    std::shared_ptr<ApplicationActivationPlatform> applicationActivation;
    std::shared_ptr<DisplayProfileChangePlatform> displayProfileChanges;
    // The X11 system tray's selection asked over a connection the interface's toolkit opened (its
    // own), for the interface to tell whether a tray is there to show its icon in; nothing when
    // the X client library cannot be loaded or `display` is null. The same with every backend: the
    // tray is the session's that shows the interface's windows, also beside simulated displays.
    std::function<std::shared_ptr<XEmbedTraySelection>(_XDisplay* display)> openXEmbedTraySelection;

    // Builds the stand-ins that ULVO_PLATFORM chooses (see
    // choosePlatformBackend) and installs the chosen I2C stand-in behind the
    // C interface (installI2CPlatform). On failure nothing is installed and
    // the error says why. Whether X11 is reachable is decided within a bound
    // (X11ConnectionLimits; ULVO_X11_TIMEOUT_MS shortens it for tests), so a
    // server that never answers cannot hold the process. Reads ULVO_PLATFORM,
    // DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, XDG_SESSION_TYPE, ULVO_X11_TIMEOUT_MS,
    // ULVO_SIMULATION, ULVO_DEFAULTS_DIR, XDG_CONFIG_HOME, XDG_DATA_HOME, HOME,
    // DBUS_SYSTEM_BUS_ADDRESS, XDG_SESSION_ID (whose backlight the login manager sets) and
    // ULVO_SYSFS_ROOT (an absolute folder read in place of /sys by the backlight, DRM connector
    // and Wayland connector code; a test hook).
    static PlatformServicesResult production();
    static PlatformServicesResult production(const EnvironmentLookup& environment);

    // The settings suite production() would give, for a process that reads and changes only saved
    // state: no display platform is chosen, probed or connected to, and nothing is installed.
    // Fails with production()'s words where production() would fail before it reaches the
    // displays (ULVO_PLATFORM names no platform, no folder for the defaults, a suite that cannot
    // be opened), and nowhere else. Reads ULVO_PLATFORM, ULVO_DEFAULTS_DIR, XDG_CONFIG_HOME and HOME.
    static StandardSettingsSuiteResult productionSettingsSuite();
    static StandardSettingsSuiteResult productionSettingsSuite(const EnvironmentLookup& environment);

    // What one DDC/CI transaction needs, for a process that runs one and ends (the DDC helper):
    // the backend production() would choose, by the same rule and the same probes, so that the
    // helper and the application never talk to different platforms, and of it only the I2C
    // stand-in, installed behind the C interface as production() installs it, and the display
    // platform whose reconfiguration notices and connectors that stand-in relies on. Nothing else
    // is built or touched: no settings suite (nor its lock), profile folder, backlight, gamma,
    // key or login-item platform; the simulated world is parsed once, for its displays and
    // monitors. Fails with production()'s words where production() fails in choosing or opening
    // the backend (an unknown ULVO_PLATFORM, a requested desktop that does not answer, a damaged
    // simulated world), and nowhere else. Reads ULVO_PLATFORM, DISPLAY, WAYLAND_DISPLAY,
    // XDG_RUNTIME_DIR, XDG_SESSION_TYPE, DBUS_SESSION_BUS_ADDRESS, ULVO_X11_TIMEOUT_MS,
    // ULVO_SIMULATION (else XDG_STATE_HOME or HOME for the default world) and ULVO_SYSFS_ROOT.
    static DDCTransactionServicesResult productionDDCTransaction();
    static DDCTransactionServicesResult productionDDCTransaction(const EnvironmentLookup& environment);

    // Why the interface cannot show a window, in a sentence for the user; nothing
    // when it can. The interface asks before its toolkit starts, since the toolkit
    // ends the process when it cannot reach a display. Reads QT_QPA_PLATFORM (the
    // toolkit's window system: only X11, "xcb" or unset, is checked), WAYLAND_DISPLAY,
    // DISPLAY and ULVO_X11_TIMEOUT_MS; an X display must accept a connection, within
    // the connect bound, to count.
    static std::optional<std::string> interfaceDisplayProblem();
    static std::optional<std::string> interfaceDisplayProblem(const EnvironmentLookup& environment);

    // As interfaceDisplayProblem, and where an X display was asked, the connection that answered,
    // held open (`heldConnection`) until the caller lets it go: the interface holds it until its
    // toolkit has connected, so that an X server that resets when its last client leaves (plain
    // Xvfb, xvfb-run) is not reset between the check and the toolkit's connection.
    struct InterfaceDisplayCheck {
        std::optional<std::string> problem;
        std::shared_ptr<const void> heldConnection;
    };
    static InterfaceDisplayCheck checkInterfaceDisplay();
    static InterfaceDisplayCheck checkInterfaceDisplay(const EnvironmentLookup& environment);
};

struct PlatformServicesResult {
    std::optional<PlatformServices> services;
    std::optional<std::string> error;
    // Set when the simulated world was taken because ULVO_PLATFORM is unset, no
    // desktop is reachable and ULVO_SIMULATION names a world, also when that world then
    // cannot be read (a damaged world file gives `error`): the line a process that talks
    // to the user (the command line) prints on standard error, so that changes to
    // displays that do not exist are never mistaken for real ones.
    std::optional<std::string> fallbackNotice;
};

// What a DDC/CI transaction uses of the platform (PlatformServices::productionDDCTransaction).
struct DDCTransactionServices {
    PlatformBackend backend = PlatformBackend::simulated;
    // Tells the transaction that the displays changed under it; on a desktop also where the I2C
    // stand-in learns which connector and EDID a display has.
    std::shared_ptr<DisplayPlatform> displays;
    std::shared_ptr<I2CPlatform> i2c;
};

struct DDCTransactionServicesResult {
    std::optional<DDCTransactionServices> services;
    // Why no platform could be set up; set exactly when `services` is not.
    std::optional<std::string> error;
};

// The fallbackNotice text.
inline constexpr const char* simulatedFallbackNotice =
    "No display is reachable; using the simulated displays of the world ULVO_SIMULATION names (set ULVO_PLATFORM "
    "to choose).";

} // namespace ulvo::platform
