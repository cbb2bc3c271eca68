/*
 * Starts mutter on a private session bus, either headless or inside an X server of its own, and
 * talks to its display service from outside. The constructor stops at the first step that fails
 * and records it in failure_, which is to be read before the other methods are used. Calls to the
 * service go through the bus object's gdbusCall(), while the Wayland socket name and the stored
 * configuration are read from the runtime folder. That folder's layout is therefore shared between
 * the constructor and the readers.
 */
#include "Support/RealMutter.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Support/BackgroundProcess.h"
#include "Support/PrivateSessionBus.h"
#include "Support/XvfbKeyboardServer.h"

namespace ulvo::test {

namespace {

// The same number stands in the setpriv arguments below; the folders' owner and mutter's user have
// to stay equal.
constexpr uid_t realMutterNobody = 65534;
constexpr const char* realMutterBusName = "org.gnome.Mutter.DisplayConfig";
constexpr const char* realMutterObjectPath = "/org/gnome/Mutter/DisplayConfig";

// Reads GVariant text on standard input and prints it as JSON.
constexpr const char* realMutterVariantToJson = R"PY(import json, sys
from gi.repository import GLib
print(json.dumps(GLib.Variant.parse(None, sys.stdin.read().strip(), None, None).unpack()))
)PY";

bool realMutterProgramExists(const char* path) {
    return ::access(path, X_OK) == 0;
}

} // namespace

std::optional<std::string> RealMutter::unavailableReason(Kind kind) {
    if (!realMutterProgramExists("/usr/bin/mutter")) return "mutter is not installed (scripts/setup --test installs it)";
    if (!realMutterProgramExists("/usr/bin/gdbus"))
        return "gdbus is not installed (scripts/setup --test installs libglib2.0-bin)";
    if (::geteuid() == 0 && !realMutterProgramExists("/usr/bin/setpriv"))
        return "running as root needs setpriv to start mutter as another user";
    // Only the nested kind starts an X server, so a machine without Xvfb can still run the
    // headless one.
    if (kind == Kind::nested && !realMutterProgramExists("/usr/bin/Xvfb"))
        return "Xvfb is not installed (scripts/setup --test installs xvfb)";
    return std::nullopt;
}

RealMutter::RealMutter(const std::filesystem::path& folder, Kind kind,
                       const std::map<std::string, std::string>& extraEnvironment)
    : folder_(folder) {
    const bool root = ::geteuid() == 0;
    // "nobody" reaches the bus's socket and its runtime folder through the test's own folder.
    ::chmod(folder_.c_str(), 0711);
    bus_ = std::make_unique<PrivateSessionBus>(folder_);
    if (bus_->failure()) {
        failure_ = *bus_->failure();
        return;
    }
    const auto runtime = folder_ / "mutter-runtime";
    std::filesystem::create_directories(runtime);
    if (root && ::chown(runtime.c_str(), realMutterNobody, realMutterNobody) != 0) {
        failure_ = "the runtime folder cannot be given to nobody";
        return;
    }
    ::chmod(runtime.c_str(), 0700);
    // Where GNOME stores the configuration a persistent apply keeps.
    const auto config = runtime / "config";
    std::filesystem::create_directories(config);
    // The chown of the runtime folder does not reach what is created in it later, so this folder
    // needs its own; otherwise mutter as nobody could not write its configuration here.
    if (root && ::chown(config.c_str(), realMutterNobody, realMutterNobody) != 0) {
        failure_ = "the configuration folder cannot be given to nobody";
        return;
    }

    // Not const, unlike the arguments taken from the caller: the nested kind and then
    // extraEnvironment replace entries in it.
    std::map<std::string, std::string> environment{{"XDG_RUNTIME_DIR", runtime.string()},
                                                   {"HOME", runtime.string()},
                                                   {"XDG_CONFIG_HOME", (runtime / "config").string()},
                                                   {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                                                   // Settings stay in memory, out of any dconf database.
                                                   {"GSETTINGS_BACKEND", "memory"},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"DISPLAY", ""},
                                                   {"XDG_SESSION_TYPE", ""}};
    std::vector<std::string> argv;
    if (root) argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.push_back("/usr/bin/mutter");
    if (kind == Kind::headless) {
        argv.insert(argv.end(), {"--wayland", "--headless", "--no-x11", "--virtual-monitor", "1920x1080",
                                 "--virtual-monitor", "1280x1024"});
    } else {
        std::string problem;
        // Started before mutter, since a nested mutter is a client of this server and needs its
        // display name in the environment.
        xServer_ = XvfbKeyboardServer::start(&problem, {}, "1920x1080x24");
        if (!xServer_) {
            failure_ = "the X server for nested mutter did not start: " + problem;
            return;
        }
        environment["DISPLAY"] = xServer_->display();
        environment["MUTTER_DEBUG_NUM_DUMMY_MONITORS"] = "2";
        // The fixed socket name is one that waylandDisplay() looks for; change both together.
        argv.insert(argv.end(), {"--nested", "--wayland", "--no-x11", "--wayland-display", "ulvo-nested"});
    }
    // Applied last, so the caller's value wins over those set above, DISPLAY of the nested kind
    // included.
    for (const auto& [name, value] : extraEnvironment) environment[name] = value;
    const auto output = folder_ / "mutter-output";
    std::filesystem::create_directories(output);
    process_ = std::make_unique<BackgroundProcess>(argv, environment, output);
    // The process being alive does not yet mean it can be called; owning the bus name does. The
    // check on the process lets an early exit be noticed during the wait.
    if (!bus_->waitForName(realMutterBusName, [&] { return process_->running(); }))
        failure_ = "mutter did not offer its display service: " + process_->standardError();
}

// Defined where the three owned types are complete, as their unique_ptr members require.
RealMutter::~RealMutter() {
    // The compositor goes before its X server and its bus.
    process_.reset();
    xServer_.reset();
    bus_.reset();
}

const std::string& RealMutter::busAddress() const {
    return bus_->address();
}

std::string RealMutter::waylandDisplay() const {
    std::error_code error;
    // With the error_code form a missing folder gives an empty range, and so an empty name,
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder(), error)) {
        const auto name = entry.path().filename().string();
        // The socket test matters because libwayland keeps a lock file beside its socket:
        // wayland-0.lock has the right prefix but is a regular file.
        if ((name.rfind("wayland-", 0) == 0 || name == "ulvo-nested") && entry.is_socket()) return name;
    }
    return {};
}

nlohmann::json RealMutter::currentStateFromGdbus() const {
    const auto printed =
        bus_->gdbusCall(realMutterBusName, realMutterObjectPath, "org.gnome.Mutter.DisplayConfig.GetCurrentState");
    if (printed.exitStatus != 0) return nullptr;
    // gdbus prints GVariant text, which a JSON parser cannot read, so Python converts it first,
    // taking it on standard input.
    const auto converted = runCommand({"/usr/bin/python3", "-c", realMutterVariantToJson}, {}, printed.standardOutput);
    if (converted.exitStatus != 0) return nullptr;
    // Output that is not JSON gives a discarded value here, not the null returned when one of the
    // two commands fails.
    return nlohmann::json::parse(converted.standardOutput, nullptr, false);
}

// A file that does not exist leaves the stream without data, so the result is an empty string and
// no error.
std::string RealMutter::storedConfiguration() const {
    std::ifstream in(folder_ / "mutter-runtime" / "config" / "monitors.xml");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RealMutter::storedConfigurationHolding(const std::string& text) const {
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto stored = storedConfiguration();
    // The text is looked for before the first sleep, so a file that already holds it returns at
    // once. After a timeout the last content read is returned, so the caller still has to check
    // for the text.
    while (stored.find(text) == std::string::npos && std::chrono::steady_clock::now() < giveUpAt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stored = storedConfiguration();
    }
    return stored;
}

CommandResult RealMutter::applyFromOutside(std::uint32_t serial, std::uint32_t method,
                                           const std::string& logicalMonitors) const {
    // The empty dictionary carries its type, @a{sv}, because GVariant text cannot infer one from
    // {} alone. Serial 7 and method 1 are passed as the words "7" and "1".
    return bus_->gdbusCall(realMutterBusName, realMutterObjectPath,
                           "org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig",
                           {std::to_string(serial), std::to_string(method), logicalMonitors, "@a{sv} {}"});
}

} // namespace ulvo::test
