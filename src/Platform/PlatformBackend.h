#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Which desktop a process runs on and what the choice of it asks of the machine: the words the
// table of desktops (Desktop.h), the opening of a desktop (DesktopOpening.h) and the assembly of its
// services (PlatformServices.h) share, without naming any service.

namespace ulvo::platform {

// Reads one environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Which implementation of the platform stand-ins a process uses.
enum class PlatformBackend {
    // The simulated display world ($ULVO_SIMULATION), its keyboard and an in-process login item.
    simulated,
    // X11 RandR and key grabs, /sys/class/backlight, /dev/i2c-N, profile files and XDG autostart.
    linuxDesktop,
    // A Wayland compositor's output management (the wlroots protocols), with what every Linux
    // desktop shares (backlight, /dev/i2c-N, profile files, XDG autostart).
    wayland,
    // GNOME's display service (org.gnome.Mutter.DisplayConfig on the session bus), without colour
    // tables, with what every Linux desktop shares.
    gnome,
    // KDE Plasma's compositor (KWin) through its own output protocols (kde_output_device_v2,
    // kde_output_order_v1, kde_output_management_v2), without colour tables, with what every
    // Linux desktop shares.
    kde,
};

// "simulated", "linux", "wayland", "gnome" or "kde", as ULVO_PLATFORM spells them.
const char* platformBackendName(PlatformBackend backend);

// What the choice asks of the machine, each asked at most once and only when it matters.
struct PlatformBackendProbes {
    // Whether the session is a Wayland one: a compositor answers at WAYLAND_DISPLAY, or
    // XDG_SESSION_TYPE says "wayland". XWayland's DISPLAY beside it does not make it an X11 one.
    std::function<bool()> waylandSession;
    // Whether an X11 display with RandR 1.2 or later is reachable.
    std::function<bool()> linuxAvailable;
    // Whether GNOME's display service (org.gnome.Mutter.DisplayConfig) is on the session bus.
    std::function<bool()> gnomeDisplayService = nullptr;
    // Whether a Wayland compositor offers the wlroots output management, which then serves the
    // displays even beside GNOME's service (unless the session says it is GNOME's).
    std::function<bool()> wlrootsOutputManagement = nullptr;
    // Whether the Wayland compositor offers KDE's output management (kde_output_management_v2).
    std::function<bool()> kdeOutputManagement = nullptr;
    // Whether the user named a simulated world (ULVO_SIMULATION), which an unset value then takes
    // where no desktop answers.
    std::function<bool()> simulatedWorldNamed = nullptr;
    // The desktop the session says it runs, as its user knows it ("GNOME"; DesktopWords::name of
    // the desktop RunningDesktop.h tells from the session's own words); empty where it names none.
    std::function<std::string_view()> sessionDesktop = nullptr;
};

} // namespace ulvo::platform
