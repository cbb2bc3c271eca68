/*
 * Runs a dbus-daemon on a socket in the test's folder and talks to it through the gdbus program.
 * The constructor writes the daemon's configuration, starts it and polls its captured output for
 * the address. That address is then handed to each gdbus call, which is also how waiting for a
 * name works. When start-up fails, the failure text is set and the address stays empty.
 */
#include "Support/PrivateSessionBus.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace ulvo::test {

namespace {

// A file that does not exist yet reads as empty text, so polling can begin before the daemon has
// printed anything.
std::string privateSessionBusFileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any user may connect, own a name and call anyone: the bus lives in the test's own folder.
std::string privateSessionBusConfiguration(const std::filesystem::path& socket) {
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" +
           socket.string() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

} // namespace

PrivateSessionBus::PrivateSessionBus(const std::filesystem::path& folder) : folder_(folder) {
    if (!std::filesystem::exists("/usr/bin/dbus-daemon")) {
        failure_ = "dbus-daemon is not installed (scripts/setup --test installs it)";
        return;
    }
    const auto output = folder_ / "session-bus-daemon";
    std::filesystem::create_directories(output);
    const auto socket = folder_ / "session-bus";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // daemon opens it.
    std::ofstream(folder_ / "session-bus.conf") << privateSessionBusConfiguration(socket);
    // `--nofork` keeps the daemon in the process started here; otherwise that process would exit
    // and look like a failed start.
    daemon_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--config-file=" + (folder_ / "session-bus.conf").string(),
                                 "--nofork", "--print-address"},
        std::map<std::string, std::string>{}, output);
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const auto printed = privateSessionBusFileText(output / "background-stdout");
        // Only a finished line is taken, since a read can catch the address half written.
        if (printed.find('\n') != std::string::npos) {
            address_ = printed.substr(0, printed.find('\n'));
            break;
        }
        if (!daemon_->running() || std::chrono::steady_clock::now() > giveUpAt) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Once the address has been printed the daemon is listening, so the socket file exists for the
    // change of mode below.
    if (address_.empty()) {
        failure_ = "dbus-daemon printed no address: " + daemon_->standardError();
        return;
    }
    // Another user reaches the socket only through folders it may pass.
    ::chmod(socket.c_str(), 0777);
}

CommandResult PrivateSessionBus::gdbusCall(const std::string& destination, const std::string& objectPath,
                                           const std::string& method, const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"/usr/bin/gdbus", "call",     "--session", "--dest",    destination, "--object-path",
                                  objectPath,       "--method", method,      "--timeout", "10"};
    // gdbus takes the method's parameters after its options, one argument for each.
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // `--session` makes gdbus read the bus address from this variable, which points the call at
    // this bus.
    return runCommand(argv, {{"DBUS_SESSION_BUS_ADDRESS", address_}});
}

// The time limit is checked between calls, so a call begun just before it can end later.
bool PrivateSessionBus::waitForName(const std::string& name, const std::function<bool()>& stillStarting) const {
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUpAt) {
        const auto owned =
            gdbusCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", {name});
        // gdbus prints the reply as "(true,)" or "(false,)". A call that fails counts as not owned
        // yet and is tried again.
        if (owned.exitStatus == 0 && owned.standardOutput.find("true") != std::string::npos) return true;
        // Asked only after the name was found without an owner, so a name that is already owned
        // succeeds whatever this would say.
        if (!stillStarting()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace ulvo::test
