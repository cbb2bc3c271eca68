#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Platform/DesktopWords.h"
#include "Platform/PlatformBackend.h"

// The desktops Ulvo runs on, one row each (the table is in PlatformServicesChoice.cpp): how
// ULVO_PLATFORM names it, when the session's probes take it, how its displays are opened, and what
// it gives for colour tables and keys, and its words. Every choice that depends on the desktop
// reads its row; a new desktop is a value of PlatformBackend, one row and its folder under
// Platform/Linux, its words included.

namespace ulvo::platform {

namespace backendChoice {
struct ProductionBackendChoice;
struct OpenedDesktop;
} // namespace backendChoice

// The session in which an unset ULVO_PLATFORM may take a desktop.
enum class DesktopSession {
    // A Wayland session (XWayland's DISPLAY beside it does not count).
    wayland,
    // Anything else: X11, or no desktop at all.
    other,
};

// How a desktop lets Ulvo load colour tables.
enum class DesktopColorTables {
    // The simulated world's own tables.
    simulatedWorld,
    // X11 RandR: the server keeps what a client loaded, so the process records what each display
    // showed and gives it back.
    randrRecordedAndGivenBack,
    // The wlroots gamma control: the compositor gives an output's tables back when the control goes.
    wlrootsGammaControl,
    // None at all, for the reason in the row's `colorTablesWithheldBecause`.
    withheld,
};

// How global hot keys and media keys are taken.
enum class DesktopKeys {
    // `ulvo-sim` presses them in the world file.
    simulatedWorld,
    // X11 key grabs on the display the displays come from.
    x11Grabs,
    // The desktop portal's GlobalShortcuts, where the desktop offers it.
    desktopPortal,
    // The portal in a Wayland session; key grabs on the X11 display otherwise.
    desktopPortalInWaylandSessionElseX11Grabs,
};

// What the desktop gives besides displays, colour tables and keys.
enum class DesktopSharedServices {
    // The simulated world's backlight, profile registry, login item and events.
    simulatedWorld,
    // What every Linux desktop shares: sysfs backlight, profile files, XDG autostart, the login
    // manager's wake notices, /dev/i2c-N.
    linuxDesktop,
};

// Who holds the keys of the whole desktop, which decides what the settings advise about keys.
enum class DesktopKeysHolder {
    // Ulvo takes them itself (X11, the simulated world).
    ulvo,
    // A Wayland compositor lets no program take them.
    waylandCompositor,
    // GNOME Shell, on Wayland and X11 alike.
    gnomeShell,
};

// The session's probes, each asked at most once and only when a row needs its answer.
class DesktopProbes {
public:
    explicit DesktopProbes(const PlatformBackendProbes& probes) : probes_(probes) {}

    bool waylandSession() { return asked(waylandSession_, probes_.waylandSession); }
    bool x11Display() { return asked(x11Display_, probes_.linuxAvailable); }
    bool gnomeDisplayService() { return asked(gnomeDisplayService_, probes_.gnomeDisplayService); }
    bool wlrootsOutputManagement() { return asked(wlrootsOutputManagement_, probes_.wlrootsOutputManagement); }
    bool kdeOutputManagement() { return asked(kdeOutputManagement_, probes_.kdeOutputManagement); }
    bool simulatedWorldNamed() { return asked(simulatedWorldNamed_, probes_.simulatedWorldNamed); }
    // Whether the session says it runs the desktop its user knows as `name` (DesktopWords::name).
    bool sessionNames(std::string_view name) { return !name.empty() && sessionDesktop() == name; }
    // Whether the session names a desktop other than `name`: that desktop's displays are not
    // `name`'s, so what only `name` answers on is not asked.
    bool sessionNamesAnotherThan(std::string_view name) {
        return !sessionDesktop().empty() && sessionDesktop() != name;
    }

private:
    std::string_view sessionDesktop() {
        if (!sessionDesktop_) sessionDesktop_ = probes_.sessionDesktop ? probes_.sessionDesktop() : std::string_view();
        return *sessionDesktop_;
    }

    static bool asked(std::optional<bool>& answer, const std::function<bool()>& probe) {
        if (!answer) answer = probe && probe();
        return *answer;
    }

    const PlatformBackendProbes& probes_;
    std::optional<bool> waylandSession_;
    std::optional<bool> x11Display_;
    std::optional<bool> gnomeDisplayService_;
    std::optional<bool> wlrootsOutputManagement_;
    std::optional<bool> kdeOutputManagement_;
    std::optional<bool> simulatedWorldNamed_;
    std::optional<std::string_view> sessionDesktop_;
};

// One desktop, written with designated initialisers in the table: a member a row leaves out is
// what its default here says (no probe when named, no words or problems of its own).
struct Desktop {
    PlatformBackend backend;
    // As ULVO_PLATFORM spells it.
    std::string_view name;

    // An unset ULVO_PLATFORM takes the first row, in the table's order, whose session is the
    // running one and whose `takenWhenUnset` says yes.
    DesktopSession session;
    bool (*takenWhenUnset)(DesktopProbes& probes);
    // Named by ULVO_PLATFORM, the desktop must answer this probe, or the choice fails with
    // `notAnsweringWhenNamed`; without a probe, its backend finds out when it opens.
    bool (*answersWhenNamed)(DesktopProbes& probes) = nullptr;
    std::string_view notAnsweringWhenNamed = {};

    // Opens the displays and the I2C stand-in that goes with them (for every process, the DDC
    // helper included), or says why they cannot be used.
    backendChoice::OpenedDesktop (*open)(const EnvironmentLookup& environment,
                                         backendChoice::ProductionBackendChoice& choice);

    DesktopColorTables colorTables;
    // The reason a load is refused where colour tables are `withheld`.
    std::string_view colorTablesWithheldBecause = {};
    // Whether the tables a process loaded last only while it runs (the simulated world may say so
    // of itself as well).
    bool colorTablesEndWithProcess;
    DesktopKeys keys;
    DesktopSharedServices sharedServices;
    DesktopKeysHolder keysHolder;
    // The desktop's own words (its folder holds them); none where the row serves several
    // desktops, whose words the session then tells (RunningDesktop.h).
    DesktopWords (*words)() = nullptr;
    // One of the row's problem texts in Korean; nothing for another text, or no function where the
    // row has none of its own.
    std::optional<std::string> (*problemInKorean)(const std::string& reason) = nullptr;
    // The English interface's rows for those Korean texts; no function where the row has none.
    std::span<const DesktopEnglishRow> (*englishRows)() = nullptr;
};

// Every desktop, in the order an unset ULVO_PLATFORM tries them (the first that takes the session
// wins).
std::span<const Desktop> desktops();

// The row of `backend`.
const Desktop& desktopOf(PlatformBackend backend);

} // namespace ulvo::platform
