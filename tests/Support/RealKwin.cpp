/*
 * Brings up a compositor in steps that build on one another: a private session bus, a copy of the
 * program, a runtime folder, then the process and a wait until it answers. The first step that
 * fails fills failure_ and ends the constructor, so failure() is to be read before anything else
 * is used. Paths and kscreenDoctor() derive from folder_ and waylandDisplay_, the same values the
 * process was started with. outputs() serves the start-up wait as well as callers.
 */
#include "Support/RealKwin.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Support/BackgroundProcess.h"
#include "Support/PrivateSessionBus.h"

namespace ulvo::test {

namespace {

// Has to agree with --reuid and --regid in the constructor: the owner of the runtime folder and
// the user KWin runs as must be the same.
constexpr uid_t realKwinNobody = 65534;
constexpr const char* realKwinProgram = "/usr/bin/kwin_wayland";
constexpr const char* realKwinDoctor = "/usr/bin/kscreen-doctor";

bool realKwinProgramExists(const char* path) {
    return ::access(path, X_OK) == 0;
}

} // namespace

std::optional<std::string> RealKwin::unavailableReason() {
    if (!realKwinProgramExists(realKwinProgram)) return "kwin_wayland is not installed (scripts/setup --test installs it)";
    if (!realKwinProgramExists(realKwinDoctor))
        return "kscreen-doctor is not installed (scripts/setup --test installs kscreen)";
    // Either location is enough; the plugin counts as missing only when both paths are absent.
    if (!std::filesystem::exists("/usr/lib/x86_64-linux-gnu/qt5/plugins/platforms/libqwayland-generic.so") &&
        !std::filesystem::exists("/usr/lib/qt5/plugins/platforms/libqwayland-generic.so"))
        return "Qt 5's Wayland platform is not installed (scripts/setup --test installs qtwayland5)";
    if (::geteuid() == 0 && !realKwinProgramExists("/usr/bin/setpriv"))
        return "running as root needs setpriv to start KWin as another user";
    return std::nullopt;
}

RealKwin::RealKwin(const std::filesystem::path& folder) : folder_(folder) {
    const bool root = ::geteuid() == 0;
    // "nobody" reaches the bus's socket, the program and its runtime folder through the test's own.
    ::chmod(folder_.c_str(), 0711);
    bus_ = std::make_unique<PrivateSessionBus>(folder_);
    if (bus_->failure()) {
        failure_ = *bus_->failure();
        return;
    }
    // A copy carries no file capability, which the container would refuse.
    const auto program = folder_ / "kwin_wayland";
    std::error_code copied;
    // Overwriting lets a folder that already holds a copy be used again, and the error_code form
    // reports through failure_ instead of throwing.
    std::filesystem::copy_file(realKwinProgram, program, std::filesystem::copy_options::overwrite_existing, copied);
    if (copied) {
        failure_ = "kwin_wayland cannot be copied: " + copied.message();
        return;
    }
    ::chmod(program.c_str(), 0755);
    const auto runtime = runtimeFolder();
    std::filesystem::create_directories(runtime);
    // A folder made by root and closed to others by mode 0700 would shut out a KWin that runs as
    // nobody.
    if (root && ::chown(runtime.c_str(), realKwinNobody, realKwinNobody) != 0) {
        failure_ = "the runtime folder cannot be given to nobody";
        return;
    }
    ::chmod(runtime.c_str(), 0700);

    const std::map<std::string, std::string> environment{{"XDG_RUNTIME_DIR", runtime.string()},
                                                         {"HOME", runtime.string()},
                                                         {"XDG_CONFIG_HOME", (runtime / "config").string()},
                                                         {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                                                         // KWin's own platform plugin, not Qt's choice.
                                                         {"KWIN_FORCE_OWN_QPA", "1"},
                                                         {"QT_QPA_PLATFORM", ""},
                                                         {"WAYLAND_DISPLAY", ""},
                                                         {"DISPLAY", ""},
                                                         {"XDG_SESSION_TYPE", ""}};
    std::vector<std::string> argv;
    // setpriv replaces itself with the program that follows it, so process_ watches the compositor
    // and not a wrapper.
    if (root) argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.insert(argv.end(), {program.string(), "--virtual", "--width", "1920", "--height", "1080", "--output-count",
                             "2", "--no-lockscreen", "--no-global-shortcuts", "--socket", waylandDisplay_});
    const auto output = folder_ / "kwin-output";
    std::filesystem::create_directories(output);
    process_ = std::make_unique<BackgroundProcess>(argv, environment, output);
    if (!bus_->waitForName("org.kde.KWin", [&] { return process_->running(); })) {
        failure_ = "KWin did not start: " + process_->standardError();
        return;
    }
    // Its outputs are announced once kscreen-doctor sees both.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each pass runs kscreen-doctor afresh. A failed call gives an empty map, which counts as not
    // ready: 0 or 1 outputs mean another pass, 2 end the wait. The deadline is looked at only
    // between calls, so a slow call can run past the 30 seconds.
    while (outputs().size() < 2) {
        if (!process_->running() || std::chrono::steady_clock::now() > giveUpAt) {
            failure_ = "KWin showed no two outputs: " + process_->standardError();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Defined here because the header only declares the two owned types, and unique_ptr needs them
// complete to delete them.
RealKwin::~RealKwin() {
    // The compositor goes before its bus.
    process_.reset();
    bus_.reset();
}

std::filesystem::path RealKwin::runtimeFolder() const {
    return folder_ / "kwin-runtime";
}

// With the folder /tmp/t this gives /tmp/t/kwin-runtime/ulvo-kwin.
std::string RealKwin::socketPath() const {
    return (runtimeFolder() / waylandDisplay_).string();
}

const std::string& RealKwin::busAddress() const {
    return bus_->address();
}

// Blocks until the tool ends. The empty DISPLAY removes that variable, so the tool is pointed at
// this KWin's Wayland socket alone.
CommandResult RealKwin::kscreenDoctor(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{realKwinDoctor};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv, {{"XDG_RUNTIME_DIR", runtimeFolder().string()},
                             {"WAYLAND_DISPLAY", waylandDisplay_},
                             {"QT_QPA_PLATFORM", "wayland"},
                             {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                             {"DISPLAY", ""}});
}

std::map<std::string, nlohmann::json> RealKwin::outputs() const {
    std::map<std::string, nlohmann::json> result;
    const auto printed = kscreenDoctor({"-j"});
    if (printed.exitStatus != 0) return result;
    // Exceptions are off: text that is not JSON yields a discarded value, which is_object() then
    // turns down.
    const auto json = nlohmann::json::parse(printed.standardOutput, nullptr, false);
    if (!json.is_object() || !json.contains("outputs")) return result;
    // Entries without a name are skipped, and of two with the same name the later one stays.
    for (const auto& output : json.at("outputs"))
        if (output.is_object() && output.contains("name")) result[output.at("name").get<std::string>()] = output;
    return result;
}

} // namespace ulvo::test
