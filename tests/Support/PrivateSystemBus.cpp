/*
 * Runs a dbus-daemon at an address in the test's folder and, on request, Python processes that
 * send login1's PrepareForSleep signal on it. The constructor starts the daemon, reads its address
 * and writes the script; each login manager started later receives that address. Control passes to
 * the script by Unix signals, and its printed lines come back through a captured output file.
 * Waiting for start-up and for an emission both poll such a file with a time limit.
 */
#include "Support/PrivateSystemBus.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

namespace ulvo::test {

namespace {

// SIGUSR1: PrepareForSleep(false), SIGUSR2: PrepareForSleep(true). Each emission is noted on
// standard output once it has left; "ready" once the name is owned.
constexpr const char* privateBusLoginManagerScript = R"(import signal, sys
import dbus, dbus.lowlevel
bus = dbus.bus.BusConnection(sys.argv[1])
if sys.argv[2] != "impostor":
    bus.request_name("org.freedesktop.login1", dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
def emit(sleeping):
    message = dbus.lowlevel.SignalMessage("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                          "PrepareForSleep")
    message.append(dbus.Boolean(sleeping))
    bus.send_message(message)
    bus.flush()
    print("sent", flush=True)
signal.signal(signal.SIGUSR1, lambda *_: emit(False))
signal.signal(signal.SIGUSR2, lambda *_: emit(True))
print("ready", flush=True)
while True:
    signal.pause()
)";

std::string privateBusFileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts "sent" twice in "sent\nsent\n". The search resumes one character after each match.
std::size_t privateBusCountOf(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// Waits, bounded, for a process outside this one.
bool waitForPrivateBusProcess(const std::function<bool()>& done) {
    // The condition is tried before the clock, so one that comes true during the last sleep still
    // counts.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUpAt) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

PrivateSystemBus::PrivateSystemBus(const std::filesystem::path& folder) : folder_(folder) {
    if (!std::filesystem::exists("/usr/bin/dbus-daemon")) {
        failure_ = "dbus-daemon is not installed (scripts/setup --test installs it)";
        return;
    }
    const auto output = folder_ / "system-bus-daemon";
    std::filesystem::create_directories(output);
    // `--session` selects the installed session configuration, while `--address` replaces the
    // place where it listens.
    daemon_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--session",
                                 "--address=unix:path=" + (folder_ / "system-bus").string(), "--nofork",
                                 "--print-address"},
        std::map<std::string, std::string>{}, output);
    // The wait also ends when the daemon has exited. The address is then still empty, which is how
    // the check below tells this from a good start.
    const bool started = waitForPrivateBusProcess([&] {
        const auto printed = privateBusFileText(output / "background-stdout");
        if (printed.find('\n') == std::string::npos) return !daemon_->running();
        address_ = printed.substr(0, printed.find('\n'));
        return true;
    });
    if (!started || address_.empty()) failure_ = "dbus-daemon printed no address: " + daemon_->standardError();
    std::ofstream(folder_ / "login-manager.py") << privateBusLoginManagerScript;
}

// The result is never null: a manager that could not start carries its reason in `failure_`.
std::unique_ptr<PrivateSystemBus::LoginManager> PrivateSystemBus::startLoginManager(bool impostor) {
    auto manager = std::make_unique<LoginManager>();
    // Each manager gets a folder of its own, "login-manager-1" and then "login-manager-2", so that
    // the lines of one are not counted as those of another.
    manager->output_ = folder_ / ("login-manager-" + std::to_string(++managers_));
    std::filesystem::create_directories(manager->output_);
    if (!std::filesystem::exists("/usr/bin/python3")) {
        manager->failure_ = "python3 is not installed (scripts/setup --test installs python3-dbus)";
        return manager;
    }
    // An impostor connects and emits in the same way but does not request the login1 name, so its
    // signals come from a connection that does not own it.
    manager->process_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/usr/bin/python3", (folder_ / "login-manager.py").string(), address_,
                                 impostor ? "impostor" : "manager"},
        std::map<std::string, std::string>{}, manager->output_);
    const auto stdoutPath = manager->output_ / "background-stdout";
    // The script prints "ready" after installing its signal handlers. Waiting for it matters,
    // because SIGUSR1 or SIGUSR2 ends a process that has no handler for it.
    const bool ready = waitForPrivateBusProcess([&] {
        return privateBusFileText(stdoutPath).find("ready") != std::string::npos || !manager->process_->running();
    });
    // A process that printed "ready" and then exited is a failure too, so it is checked again.
    if (!ready || !manager->process_->running())
        manager->failure_ = "the stand-in login manager did not start (scripts/setup --test installs python3-dbus): " +
                            manager->process_->standardError();
    return manager;
}

bool PrivateSystemBus::LoginManager::emit(int signalNumber) {
    if (!process_) return false;
    const auto stdoutPath = output_ / "background-stdout";
    // Counted before the signal goes out: with 2 lines now, the wait below ends at 3. Counting
    // afterwards could include the new line already and leave the wait without anything to see.
    const auto sentBefore = privateBusCountOf(privateBusFileText(stdoutPath), "sent");
    if (::kill(process_->pid(), signalNumber) != 0) return false;
    return waitForPrivateBusProcess(
        [&] { return privateBusCountOf(privateBusFileText(stdoutPath), "sent") > sentBefore; });
}

// The login manager's interface uses false for the moment after waking and true for the one before
// sleep.
bool PrivateSystemBus::LoginManager::emitResume() {
    return emit(SIGUSR1);
}

bool PrivateSystemBus::LoginManager::emitGoingToSleep() {
    return emit(SIGUSR2);
}

} // namespace ulvo::test
