#include "Platform/RunningDesktop.h"

#include <string>
#include <string_view>

#include "Platform/Linux/Gnome/GnomeWords.h"
#include "Platform/Linux/Kde/KdeWords.h"
#include "Platform/Linux/Sway/SwayWords.h"
#include "Platform/Linux/Xfce/XfceWords.h"

namespace ulvo::platform {

namespace {

// A desktop the session may name. Those whose displays have a row of their own (GNOME, KDE) are
// here as well: under X11 their row is X11's, and only the session tells them apart.
struct SessionDesktop {
    // As XDG_CURRENT_DESKTOP names it, in lower case.
    std::string_view currentDesktopName;
    // Set where the desktop is also known by a socket its session sets. Such a desktop yields to
    // any other the session names: a program started from it carries its socket into whatever it
    // starts.
    const char* socketVariable;
    DesktopWords (*words)();
};

constexpr SessionDesktop sessionDesktops[] = {
    {"gnome", nullptr, gnomeWords},
    {"kde", nullptr, kdeWords},
    {"xfce", nullptr, xfceWords},
    {"sway", "SWAYSOCK", swayWords},
};

const SessionDesktop* sessionDesktopNamed(std::string_view name) {
    std::string lowered(name);
    for (auto& character : lowered)
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    for (const auto& desktop : sessionDesktops)
        if (desktop.currentDesktopName == lowered) return &desktop;
    return nullptr;
}

} // namespace

DesktopWords desktopWordsOfSession(const PlatformServices::EnvironmentLookup& environment) {
    const SessionDesktop* yielding = nullptr;
    for (const auto& desktop : sessionDesktops) {
        if (!desktop.socketVariable) continue;
        const auto socket = environment(desktop.socketVariable);
        if (socket && !socket->empty()) {
            yielding = &desktop;
            break;
        }
    }
    const auto currentDesktop = environment("XDG_CURRENT_DESKTOP").value_or("");
    std::string_view names = currentDesktop;
    while (!names.empty()) {
        const auto colon = names.find(':');
        if (const auto* desktop = sessionDesktopNamed(names.substr(0, colon))) {
            if (!desktop->socketVariable) return desktop->words();
            yielding = desktop;
        }
        names = colon == std::string_view::npos ? std::string_view() : names.substr(colon + 1);
    }
    return yielding ? yielding->words() : DesktopWords{};
}

DesktopWords runningDesktopWords(const Desktop& chosen, const PlatformServices::EnvironmentLookup& environment) {
    if (chosen.words) return chosen.words();
    return desktopWordsOfSession(environment);
}

} // namespace ulvo::platform
