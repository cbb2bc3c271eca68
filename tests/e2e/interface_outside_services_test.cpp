#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Support/BackgroundProcess.h"
#include "Support/DisplayNumberPipe.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"

extern char** environ;

namespace ulvo {
namespace {

using namespace std::chrono_literals;

// The interface on the X server `display`, over a world, defaults and runtime folder of its own.
std::map<std::string, std::string> interfaceOnX11(const test::TempDir& dir, const std::string& display,
                                                  std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> environment{
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", (dir / "world.json").string()},
        {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
        {"TMPDIR", dir.path().string()},
        {"XDG_RUNTIME_DIR", dir.path().string()},
        {"DISPLAY", display},
        {"WAYLAND_DISPLAY", ""},
        {"QT_QPA_PLATFORM", "xcb"},
        {"DBUS_SESSION_BUS_ADDRESS", ""},
        {"ULVO_INTERFACE_SMOKE_TEST", "1"},
    };
    for (auto& [name, value] : extra) environment[name] = value;
    return environment;
}

// Waits, without polling, until process `pid` (a child not yet reaped) ends or `bound` passes.
bool endsWithin(pid_t pid, std::chrono::milliseconds bound) {
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0) return false;
    pollfd entry{handle, POLLIN, 0};
    int ready = -1;
    do {
        ready = ::poll(&entry, 1, static_cast<int>(bound.count()));
    } while (ready < 0 && errno == EINTR);
    ::close(handle);
    return ready > 0;
}

// A Unix socket that listens and never takes a connection: a session bus that hangs.
class SilentSessionBus {
public:
    explicit SilentSessionBus(const std::filesystem::path& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~SilentSessionBus() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool listening() const { return fd_ >= 0; }
    std::string address() const { return "unix:path=" + path_.string(); }
    // Waits (bounded) until a client is in the queue.
    bool clientWaits(std::chrono::milliseconds bound) const {
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, static_cast<int>(bound.count())) > 0;
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// A session bus that takes connections and never answers cannot hold the start: the interface
// asks it within a bound, starts without it, and a SIGTERM at the moment it waits on the bus
// ends the process at once.
TEST(InterfaceOutsideServices, ASilentSessionBusNeitherHoldsTheStartNorDeafensItToSigterm) {
    std::string problem;
    const auto xvfb = test::XvfbKeyboardServer::start(&problem);
    if (!xvfb) GTEST_SKIP() << "no Xvfb: " << problem;
    test::TempDir dir;
    // One bus for each start: a connection the first start left in the queue is never taken.
    const SilentSessionBus bus(dir / "silent-bus");
    const SilentSessionBus waitedOn(dir / "waited-on-bus");
    ASSERT_TRUE(bus.listening());
    ASSERT_TRUE(waitedOn.listening());
    std::filesystem::create_directories(dir / "whole-start");
    std::filesystem::create_directories(dir / "signalled");

    {
        SCOPED_TRACE("a whole start");
        test::BackgroundProcess interface(
            {ULVO_EXECUTABLE}, interfaceOnX11(dir, xvfb->display(), {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}),
            dir / "whole-start");
        const bool ended = endsWithin(interface.pid(), 30s);
        const int status = interface.stop();
        EXPECT_TRUE(ended) << "held by the bus: " << interface.standardError();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << interface.standardError();
        EXPECT_NE(interface.standardError().find("the session bus at " + bus.address() +
                                                 " took the connection but did not answer within 2 s"),
                  std::string::npos)
            << interface.standardError();
    }
    {
        SCOPED_TRACE("SIGTERM while the start waits on the bus");
        test::BackgroundProcess interface(
            {ULVO_EXECUTABLE},
            interfaceOnX11(dir, xvfb->display(),
                           {{"DBUS_SESSION_BUS_ADDRESS", waitedOn.address()}, {"ULVO_INTERFACE_SMOKE_TEST", ""}}),
            dir / "signalled");
        ASSERT_TRUE(waitedOn.clientWaits(30s)) << interface.standardError();
        ::kill(interface.pid(), SIGTERM);
        const bool ended = endsWithin(interface.pid(), 10s);
        interface.stop();
        EXPECT_TRUE(ended) << "deaf to SIGTERM: " << interface.standardError();
    }
}

// Waits, without polling, until the file at `path` holds `text` or `bound` passes: the file is
// read again each time one in its folder is made or written (it may not exist yet).
bool fileComesToHold(const std::filesystem::path& path, const std::string& text, std::chrono::milliseconds bound) {
    const auto holds = [&] {
        std::ifstream file(path);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return content.find(text) != std::string::npos;
    };
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0) return false;
    ::inotify_add_watch(watch, path.parent_path().c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool found = holds();
    while (!found && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{watch, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 1))) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
        found = holds();
    }
    ::close(watch);
    return found;
}

// SIGTERM at each moment of the start ends the interface promptly: once its signal handling is
// installed (after the toolkit is ready, before the platform is opened and anything is changed)
// with status 0, as Quit does, and before that by the signal itself.
TEST(InterfaceOutsideServices, SigtermAtEveryMomentOfTheStartEndsIt) {
    std::string problem;
    const auto xvfb = test::XvfbKeyboardServer::start(&problem);
    if (!xvfb) GTEST_SKIP() << "no Xvfb: " << problem;
    struct Moment {
        const char* line;
        bool handled;
    };
    const Moment moments[] = {
        {"start-up interface library loaded", false},
        {"start-up toolkit ready", false},
        {"start-up platform opened", true},
        {"start-up saved settings read", true},
        {"start-up store made", true},
        {"start-up windows built", true},
        {"start-up main window opened", true},
        {"first window shown", true},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.line);
        test::TempDir dir;
        const auto output = dir / "output";
        std::filesystem::create_directories(output);
        test::BackgroundProcess interface(
            {ULVO_EXECUTABLE},
            interfaceOnX11(dir, xvfb->display(), {{"ULVO_INTERFACE_SMOKE_TEST", ""}, {"ULVO_REPORT_FIRST_WINDOW", "1"}}),
            output);
        // Where BackgroundProcess writes the standard error.
        const auto errorFile = output / "background-stderr";
        ASSERT_TRUE(fileComesToHold(errorFile, moment.line, 30s)) << interface.standardError();
        ::kill(interface.pid(), SIGTERM);
        const bool ended = endsWithin(interface.pid(), 10s);
        const int status = interface.stop();
        EXPECT_TRUE(ended) << "still running 10 s after SIGTERM: " << interface.standardError();
        if (moment.handled)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << interface.standardError();
        else
            EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
                << status << "\n" << interface.standardError();
    }
}

// An X server the interface can open its window on but whose displays cannot be read (no RandR):
// the interface says that no display is reachable and why, instead of showing made-up monitors.
TEST(InterfaceOutsideServices, TheInterfaceShowsNoMadeUpDisplaysWhereNoneIsReachable) {
    std::string problem;
    const auto xvfb = test::XvfbKeyboardServer::start(&problem, {}, "640x480x24", {"-extension", "RANDR"});
    if (!xvfb) GTEST_SKIP() << "no Xvfb: " << problem;
    test::TempDir dir;
    const auto result = test::runCommand(
        {ULVO_EXECUTABLE}, interfaceOnX11(dir, xvfb->display(), {{"ULVO_PLATFORM", ""}, {"ULVO_SIMULATION", ""}}));
    EXPECT_EQ(result.exitStatus, 1) << result.standardError;
    EXPECT_NE(result.standardError.find("ulvo: no display is reachable: the X server does not offer RandR 1.2"),
              std::string::npos)
        << result.standardError;
    EXPECT_NE(result.standardError.find("ULVO_PLATFORM=simulated"), std::string::npos) << result.standardError;
    EXPECT_FALSE(std::filesystem::exists(dir / "world.json"));
}

// Processes of this user whose environment holds `marker`: what a start left running.
std::vector<std::string> processesMarkedWith(const std::string& marker) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream environment(entry.path() / "environ", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(environment)), std::istreambuf_iterator<char>());
        if (text.find(marker) == std::string::npos) continue;
        std::ifstream command(entry.path() / "comm");
        std::string commandName;
        std::getline(command, commandName);
        found.push_back(name + " " + commandName);
    }
    return found;
}

// Without a session bus the D-Bus client library would launch one (dbus-launch and a dbus-daemon
// that outlive Ulvo); the interface starts none.
TEST(InterfaceOutsideServices, WithoutASessionBusNoneIsLaunched) {
    // Without dbus-launch the client library could not have launched a bus, and the check below
    // would pass whatever the interface did.
    if (!std::filesystem::exists("/usr/bin/dbus-launch")) GTEST_SKIP() << "dbus-launch (dbus-x11) is not installed";
    std::string problem;
    const auto xvfb = test::XvfbKeyboardServer::start(&problem);
    if (!xvfb) GTEST_SKIP() << "no Xvfb: " << problem;
    test::TempDir dir;
    const std::string marker = "ULVO_TEST_START_MARKER=" + dir.path().filename().string();
    const auto markerValue = marker.substr(marker.find('=') + 1);
    const auto result = test::runCommand(
        {ULVO_EXECUTABLE}, interfaceOnX11(dir, xvfb->display(), {{"ULVO_TEST_START_MARKER", markerValue}}));
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError.find("session bus"), std::string::npos)
        << "no bus at all is no fault: " << result.standardError;
    EXPECT_EQ(processesMarkedWith(marker), std::vector<std::string>{}) << "left running by the start";
}

// Plain Xvfb (no -noreset, as xvfb-run starts it) resets when its last client leaves; a start
// whose own check of the display closed its connection before the toolkit connected lost the
// race now and then ("cannot connect to the X display"). With no other client, every start works.
TEST(InterfaceOutsideServices, EveryStartWorksOnAServerThatResetsWhenItsLastClientLeaves) {
    const char* const xvfbProgram = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(xvfbProgram)) GTEST_SKIP() << "Xvfb is not installed";
    int numberPipe[2];
    ASSERT_EQ(::pipe2(numberPipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, numberPipe[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments{xvfbProgram, "-displayfd", "3",         "-screen",
                                       "0",         "640x480x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t server = 0;
    const int spawned = ::posix_spawn(&server, xvfbProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(numberPipe[1]);
    ASSERT_EQ(spawned, 0);
    const auto number = test::readDisplayNumberLine(numberPipe[0], 30s);
    ::close(numberPipe[0]);
    struct StopsTheServer {
        pid_t pid;
        ~StopsTheServer() {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    } stops{server};
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not come up";
    const auto display = ":" + number.substr(0, number.find('\n'));

    test::TempDir dir;
    constexpr int starts = 20;
    int failed = 0;
    std::string firstFailure;
    for (int start = 0; start < starts; ++start) {
        const auto result = test::runCommand({ULVO_EXECUTABLE}, interfaceOnX11(dir, display));
        if (result.exitStatus == 0) continue;
        if (failed++ == 0) firstFailure = result.standardError;
    }
    EXPECT_EQ(failed, 0) << "of " << starts << " starts; the first said:\n" << firstFailure;
}

} // namespace
} // namespace ulvo
