// Which desktop's words advice about keys says: the chosen row's own, else the session's.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "Platform/Desktop.h"
#include "Platform/Linux/Gnome/GnomeWords.h"
#include "Platform/Linux/Kde/KdeWords.h"
#include "Platform/Linux/Sway/SwayWords.h"
#include "Platform/Linux/Xfce/XfceWords.h"
#include "Platform/RunningDesktop.h"

namespace ulvo::platform {
namespace {

PlatformServices::EnvironmentLookup environmentOf(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

TEST(RunningDesktopTest, TheSessionNamesTheDesktopWhoseWordsAreSaid) {
    struct SessionCase {
        const char* currentDesktop;
        const char* swaySocket;
        DesktopWords desktop;
    };
    const SessionCase cases[] = {
        {"GNOME", nullptr, gnomeWords()},
        {"ubuntu:GNOME", nullptr, gnomeWords()},
        {"KDE", nullptr, kdeWords()},
        {"XFCE", nullptr, xfceWords()},
        {"sway", nullptr, swayWords()},
        {nullptr, "/run/user/1000/sway-ipc.sock", swayWords()},
        // sway's socket, or its name, is carried into whatever a sway session starts: a desktop the
        // session names otherwise wins.
        {"KDE", "/run/user/1000/sway-ipc.sock", kdeWords()},
        {"sway:GNOME", nullptr, gnomeWords()},
        // An empty socket variable is no socket.
        {"", "", DesktopWords{}},
        {nullptr, nullptr, DesktopWords{}},
        {"Hyprland", nullptr, DesktopWords{}},
        {"openbox", nullptr, DesktopWords{}},
        {"X-Cinnamon", nullptr, DesktopWords{}},
        // A name is the whole entry, not a part of one.
        {"GNOME-Classic:kdeish", nullptr, DesktopWords{}},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> values;
        if (c.currentDesktop) values["XDG_CURRENT_DESKTOP"] = c.currentDesktop;
        if (c.swaySocket) values["SWAYSOCK"] = c.swaySocket;
        const auto words = desktopWordsOfSession(environmentOf(values));
        EXPECT_EQ(words, c.desktop) << (c.currentDesktop ? c.currentDesktop : "(unset)") << " "
                                    << (c.swaySocket ? c.swaySocket : "(unset)") << ": " << words.name;
    }
}

// A row that is one desktop says its own words whatever the session's variables claim; a row that
// serves several (X11, any wlroots compositor) says the session's.
TEST(RunningDesktopTest, ARowThatIsOneDesktopSaysItsOwnWords) {
    struct RowCase {
        PlatformBackend backend;
        const char* currentDesktop;
        DesktopWords desktop;
    };
    const RowCase cases[] = {
        {PlatformBackend::kde, "GNOME", kdeWords()},          {PlatformBackend::gnome, "", gnomeWords()},
        {PlatformBackend::linuxDesktop, "XFCE", xfceWords()}, {PlatformBackend::linuxDesktop, "KDE", kdeWords()},
        {PlatformBackend::wayland, "sway", swayWords()},      {PlatformBackend::wayland, "Hyprland", DesktopWords{}},
        {PlatformBackend::simulated, "", DesktopWords{}},
    };
    for (const auto& c : cases) {
        const auto words =
            runningDesktopWords(desktopOf(c.backend), environmentOf({{"XDG_CURRENT_DESKTOP", c.currentDesktop}}));
        EXPECT_EQ(words, c.desktop) << platformBackendName(c.backend) << " in " << c.currentDesktop << ": "
                                    << words.name;
    }
}

} // namespace
} // namespace ulvo::platform
