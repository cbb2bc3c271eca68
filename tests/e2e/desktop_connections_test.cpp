// Every command of the command line against the real desktops (sway, KWin, GNOME's mutter) with
// every connection it makes counted, the session bus's included: a command that reaches the
// displays connects once, to what its desktop answers on, and nowhere else; one that reads saved
// state alone connects nowhere. Where the session names its desktop, KDE and sway are asked on the
// compositor alone, GNOME on its session bus alone. Each desktop is skipped where it is not
// installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "e2e/InterfaceURLAutomation.h"
#include "Support/HeadlessSway.h"
#include "Support/RealKwin.h"
#include "Support/RealMutter.h"
#include "Support/RunCommand.h"
#include "Support/SocketConnections.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// One command as a run that does its work on a desktop.
struct CommandRun {
    std::vector<std::string> arguments;
    // It reaches the displays, so it connects to the desktop; otherwise it reads saved state alone.
    bool reachesDisplays;
    // It only reads, and so succeeds on every desktop; a command that changes something may be
    // refused by the desktop (colour tables withheld, or handed to an interface that is not running).
    bool onlyReads;
};

// Every command, with what it reads: a settings document and a desired state naming `displayID`,
// written into `folder`.
std::vector<CommandRun> everyCommand(const std::filesystem::path& folder, std::uint32_t displayID) {
    const auto document = folder / "Ulvo-Settings.json";
    const auto encoded = SettingsDocumentCoder().encode(
        SettingsDocument::exporting(Preferences::defaults(), Date(std::chrono::seconds(1'800'000'000))));
    std::ofstream(document, std::ios::binary) << encoded.text;
    const auto desired = folder / "display.toml";
    std::ofstream(desired, std::ios::binary)
        << "[[display]]\ndisplayID = " << displayID << "\nwarmth = 0.2\ngamma = 1.1\n";
    const std::string file = desired.string();
    return {
        {{"list", "presets", "--json"}, false, true},
        {{"list", "scenes", "--json"}, false, true},
        {{"read", "settings", "--json"}, false, true},
        {{"list", "displays", "--json"}, true, true},
        {{"read", "displays", "--json"}, true, true},
        {{"read", "diagnostics", "--json"}, true, true},
        {{"preview", "import-plan", "--file", document.string(), "--json"}, true, true},
        {{"display-config", "plan", "--file", file, "--json"}, true, true},
        {{"display-config", "drift", "--file", file, "--json"}, true, true},
        {{"apply-safe-preset", "night", "--all-visible", "--json"}, true, false},
        {{"apply-safe-scene", "work", "--all-visible", "--json"}, true, false},
        {{"display-config", "apply", "--file", file, "--json"}, true, false},
        {{"display-config", "rollback", "--json"}, true, false},
    };
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// A new command is counted too: every command the usage names has its row.
TEST(EveryCommandLineCommand, TheTableHasARowForEveryCommandTheUsageNames) {
    test::TempDir dir;
    std::set<std::string> rows;
    for (const auto& run : everyCommand(dir.path(), 1)) rows.insert(joined(run.arguments));
    const auto help = test::runCommand({ULVO_EXECUTABLE, "cli", "--help"}, {{"ULVO_PLATFORM", "simulated"}});
    ASSERT_EQ(help.exitStatus, 0) << help.standardError;
    std::istringstream usage(help.standardOutput);
    std::size_t named = 0;
    for (std::string line; std::getline(usage, line);) {
        const std::string prefix = "  ulvo cli ";
        if (line.rfind(prefix, 0) != 0) continue;
        // The command's words end where its options and placeholders begin.
        std::istringstream words(line.substr(prefix.size()));
        std::vector<std::string> command;
        for (std::string word; words >> word && word.find_first_of("-<([") != 0;) command.push_back(word);
        ASSERT_FALSE(command.empty()) << line;
        ++named;
        const auto name = joined(command);
        const bool hasRow = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.rfind(name + " ", 0) == 0 || row == name;
        });
        EXPECT_TRUE(hasRow) << "no row for \"" << name << "\"";
    }
    EXPECT_EQ(named, rows.size()) << "one row per command the usage names";
}

// The first display of a `list displays --json` answer.
std::optional<std::uint32_t> firstDisplayID(const std::string& printed) {
    std::optional<std::uint32_t> found;
    const auto look = [&](const nlohmann::json& value, auto&& self) -> void {
        if (found) return;
        if (value.is_object() && value.contains("id") && value.contains("isMain") && value.at("id").is_number()) {
            found = value.at("id").get<std::uint32_t>();
            return;
        }
        if (value.is_structured())
            for (const auto& child : value) self(child, self);
    };
    look(nlohmann::json::parse(printed, nullptr, false), look);
    return found;
}

// A desktop's sockets and how many connections each run may make to them; a run connects to no
// other address at all.
struct DesktopSockets {
    // The socket of the desktop that a command reaching the displays connects to once.
    std::string desktop;
    // Other sockets of the desktop, each with the connections a command that reaches the displays
    // may make to it (the compositor's, where the desktop answers on the bus: none, or the one that
    // tells the desktop apart; the session bus, where the desktop answers on the compositor: none).
    // A command of saved state alone connects to none.
    std::vector<std::pair<std::string, std::size_t>> others;
};

// The socket's path of a session bus's address ("unix:path=PATH", perhaps with the bus's guid
// after it).
std::string busSocketPath(const std::string& address) {
    const std::string prefix = "unix:path=";
    EXPECT_EQ(address.rfind(prefix, 0), 0u) << address;
    const auto path = address.substr(std::min(prefix.size(), address.size()));
    return path.substr(0, path.find(','));
}

// Runs every command in `environment` (its own settings folder in `dir`) and counts its connections.
void expectOneConnectionPerCommand(const test::TempDir& dir, std::map<std::string, std::string> environment,
                                   const DesktopSockets& sockets) {
    environment.insert({{"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                        {"ULVO_SYSFS_ROOT", (dir / "no-sysfs").string()},
                        {"XDG_CONFIG_HOME", (dir / "config").string()},
                        {"XDG_DATA_HOME", (dir / "data").string()},
                        {"XDG_STATE_HOME", (dir / "state").string()},
                        {"HOME", dir.path().string()},
                        {"TMPDIR", dir.path().string()},
                        {"DISPLAY", ""}});
    // The safe presets and scenes are applied only with automation on.
    ASSERT_NO_FATAL_FAILURE(test::enableInterfaceURLAutomation(dir / "defaults"));
    const auto listed = test::runCommand({ULVO_EXECUTABLE, "cli", "list", "displays", "--json"}, environment);
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    const auto display = firstDisplayID(listed.standardOutput);
    ASSERT_TRUE(display) << listed.standardOutput;

    std::vector<std::string> counted{sockets.desktop};
    for (const auto& [socket, most] : sockets.others) counted.push_back(socket);
    for (const auto& run : everyCommand(dir.path(), *display)) {
        SCOPED_TRACE(joined(run.arguments));
        std::vector<std::string> argv{ULVO_EXECUTABLE, "cli"};
        argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
        const auto result = test::countConnections(counted, argv, environment);
        ASSERT_TRUE(result.connections) << "the connections were not counted: " << result.why;
        if (run.onlyReads) {
            EXPECT_EQ(result.result.exitStatus, 0) << result.result.standardError;
        }
        EXPECT_NE(result.result.exitStatus, 1) << "a usage error: " << result.result.standardError;
        EXPECT_EQ(result.result.standardError.find("no display is reachable"), std::string::npos)
            << result.result.standardError;
        EXPECT_EQ(*result.connections, run.reachesDisplays ? 1u : 0u) << "to " << sockets.desktop;
        for (const auto& [socket, most] : sockets.others)
            EXPECT_EQ(result.bySocket.at(socket), run.reachesDisplays ? most : 0u) << "to " << socket;
        for (const auto& [address, times] : result.bySocket) {
            if (std::find(counted.begin(), counted.end(), address) != counted.end()) continue;
            EXPECT_EQ(times, 0u) << "connected to " << address << ", which the desktop does not answer on";
        }
    }
}

TEST(DesktopConnections, OnSwayEveryCommandConnectsToTheCompositorAtMostOnce) {
    if (!test::swayProgramPath("sway") || !test::swayProgramPath("swaymsg"))
        GTEST_SKIP() << "sway is not installed (scripts/setup --test installs it)";
    if (::geteuid() == 0 && !test::swayProgramPath("setpriv"))
        GTEST_SKIP() << "running as root needs setpriv to start sway as another user";
    test::TempDir dir;
    const auto runtime = dir / "runtime";
    std::filesystem::create_directories(runtime);
    const test::HeadlessSway sway(runtime);
    ASSERT_TRUE(sway.ready()) << sway.whyNotReady();
    ASSERT_EQ(sway.swaymsg({"create_output"}).exitStatus, 0);
    expectOneConnectionPerCommand(dir,
                                  {{"ULVO_PLATFORM", ""},
                                   {"WAYLAND_DISPLAY", sway.waylandDisplay()},
                                   {"XDG_RUNTIME_DIR", runtime.string()},
                                   {"XDG_SESSION_TYPE", "wayland"},
                                   {"XDG_CURRENT_DESKTOP", "sway"},
                                   {"SWAYSOCK", sway.ipcSocketPath()}},
                                  {sway.socketPath(), {}});
}

// KWin answers on the compositor: its session bus, although it is there, is never connected to.
TEST(DesktopConnections, OnKWinEveryCommandConnectsToTheCompositorAtMostOnce) {
    if (const auto reason = test::RealKwin::unavailableReason()) GTEST_SKIP() << *reason;
    test::TempDir kwinFolder;
    const test::RealKwin kwin(kwinFolder.path());
    ASSERT_FALSE(kwin.failure()) << *kwin.failure();
    for (const char* requested : {"", "kde"}) {
        SCOPED_TRACE(std::string("ULVO_PLATFORM=") + requested);
        test::TempDir dir;
        expectOneConnectionPerCommand(dir,
                                      {{"ULVO_PLATFORM", requested},
                                       {"WAYLAND_DISPLAY", kwin.waylandDisplay()},
                                       {"XDG_RUNTIME_DIR", kwin.runtimeFolder().string()},
                                       {"DBUS_SESSION_BUS_ADDRESS", kwin.busAddress()},
                                       {"XDG_SESSION_TYPE", "wayland"},
                                       {"XDG_CURRENT_DESKTOP", "KDE"}},
                                      {kwin.socketPath(), {{busSocketPath(kwin.busAddress()), 0}}});
    }
}

// GNOME's displays are on its session bus: where the session says it is GNOME (or the user named
// it), nothing connects to the compositor's socket. A session that does not say is told apart by
// the compositor's globals first, over one connection.
TEST(DesktopConnections, OnGnomeEveryCommandConnectsToTheSessionBusAtMostOnce) {
    if (const auto reason = test::RealMutter::unavailableReason(test::RealMutter::Kind::headless))
        GTEST_SKIP() << *reason;
    test::TempDir mutterFolder;
    const test::RealMutter mutter(mutterFolder.path(), test::RealMutter::Kind::headless);
    ASSERT_FALSE(mutter.failure()) << *mutter.failure();
    ASSERT_FALSE(mutter.waylandDisplay().empty()) << "mutter made no Wayland socket";
    const auto compositorSocket = (mutter.runtimeFolder() / mutter.waylandDisplay()).string();
    const auto busSocket = busSocketPath(mutter.busAddress());
    const struct {
        const char* name;
        const char* requested;
        const char* currentDesktop;
        DesktopSockets sockets;
    } cases[] = {
        {"the session says GNOME", "", "ubuntu:GNOME", {busSocket, {{compositorSocket, 0}}}},
        {"GNOME named", "gnome", "GNOME", {busSocket, {{compositorSocket, 0}}}},
        {"the session does not say", "", "", {busSocket, {{compositorSocket, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        expectOneConnectionPerCommand(dir,
                                      {{"ULVO_PLATFORM", c.requested},
                                       {"WAYLAND_DISPLAY", mutter.waylandDisplay()},
                                       {"XDG_RUNTIME_DIR", mutter.runtimeFolder().string()},
                                       {"DBUS_SESSION_BUS_ADDRESS", mutter.busAddress()},
                                       {"XDG_SESSION_TYPE", "wayland"},
                                       {"XDG_CURRENT_DESKTOP", c.currentDesktop}},
                                      c.sockets);
    }
}

} // namespace
} // namespace ulvo
