/*
 * Starts sway on its headless backend and learns how to reach it. The constructor writes a
 * configuration whose first command prints the IPC socket's path into a named pipe, starts the
 * process, waits for that line and then looks in the runtime folder for the Wayland socket. The
 * object counts as ready only when both were found, and the message and output queries depend on
 * the IPC path.
 */
#include "Support/HeadlessSway.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Support/BackgroundProcess.h"

namespace ulvo::test {

namespace {
constexpr uid_t headlessSwayNobody = 65534;
} // namespace

std::optional<std::string> swayProgramPath(const char* name) {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const auto path = std::filesystem::path(folder) / name;
        if (::access(path.c_str(), X_OK) == 0) return path.string();
    }
    return std::nullopt;
}

HeadlessSway::HeadlessSway(const std::filesystem::path& runtime, const std::string& extraConfiguration)
    : runtime_(runtime) {
    const auto ready = runtime_ / "ready";
    {
        // The block closes the stream, so the whole configuration is on disk before sway reads it.
        std::ofstream config(runtime_ / "config");
        // Says the IPC socket once the compositor runs its start-up commands.
        config << "exec printenv SWAYSOCK > " << ready.string() << "\n" << extraConfiguration;
    }
    ::mkfifo(ready.c_str(), 0600);
    const bool root = ::geteuid() == 0;
    if (root) {
        // "nobody" must reach its runtime folder through the test's own.
        ::chmod(runtime_.parent_path().c_str(), 0711);
        // The compositor runs under this user id, so it must own the folder where it creates
        // sockets, the configuration it reads and the pipe its start-up command writes. If a
        // change of owner fails, the constructor returns with no process and the object stays not
        // ready.
        for (const auto& path : {runtime_, runtime_ / "config", ready})
            if (::chown(path.c_str(), headlessSwayNobody, headlessSwayNobody) != 0) return;
    }
    ::chmod(runtime_.c_str(), 0700);
    // sway must be installed before this point, because the path is dereferenced without a check.
    std::vector<std::string> argv;
    if (root)
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *swayProgramPath("sway")};
    else
        argv = {*swayProgramPath("sway")};
    argv.insert(argv.end(), {"-c", (runtime_ / "config").string()});
    // Opened before sway starts so that its writer never waits for a reader.
    const int fifo = ::open(ready.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The pixman renderer draws in software, so no graphics device is needed.
    const std::map<std::string, std::string> environment{{"XDG_RUNTIME_DIR", runtime_.string()},
                                                         {"HOME", runtime_.string()},
                                                         {"WLR_BACKENDS", "headless"},
                                                         {"WLR_RENDERER", "pixman"},
                                                         {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                         {"WAYLAND_DISPLAY", ""},
                                                         {"DISPLAY", ""},
                                                         {"SWAYSOCK", ""}};
    process_ = std::make_unique<BackgroundProcess>(argv, environment, runtime_);
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The line may arrive in pieces, so the bytes gather until a newline shows that the path is
    // complete.
    while (fifo >= 0 && said.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !process_->running()) break;
        // Woken by the line, or now and then to see whether sway gave up.
        pollfd descriptor{fifo, POLLIN, 0};
        // With 250 ms left this waits at most 100 ms before looking at the process again; with 40
        // ms left it waits at most 40.
        if (::poll(&descriptor, 1, static_cast<int>(std::min<long long>(left.count(), 100))) <= 0) continue;
        char buffer[512];
        const auto count = ::read(fifo, buffer, sizeof buffer);
        if (count > 0) said.append(buffer, static_cast<std::size_t>(count));
    }
    if (fifo >= 0) ::close(fifo);
    // Without a newline the path stays empty, so a cut-off path is never used.
    if (const auto end = said.find('\n'); end != std::string::npos) ipcSocket_ = said.substr(0, end);
    // A display such as "wayland-1" has a "wayland-1.lock" beside it, which is passed over.
    for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
        const auto name = entry.path().filename().string();
        if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) waylandDisplay_ = name;
    }
}

// Defined here because destroying the `unique_ptr` needs the complete BackgroundProcess, which the
// header only declares.
HeadlessSway::~HeadlessSway() = default;

// There is no process when the constructor returned before starting one.
std::string HeadlessSway::whyNotReady() const {
    return process_ ? process_->standardError() : "sway did not start";
}

CommandResult HeadlessSway::swaymsg(std::vector<std::string> arguments) const {
    // Needs the IPC path found by the constructor, and swaymsg itself to be installed.
    arguments.insert(arguments.begin(), {*swayProgramPath("swaymsg"), "-s", ipcSocket_});
    return runCommand(arguments);
}

// A failed query gives an empty map, the same as a compositor with no active output.
std::map<std::string, nlohmann::json> HeadlessSway::outputs() const {
    const auto listed = swaymsg({"-t", "get_outputs", "-r"});
    std::map<std::string, nlohmann::json> result;
    if (listed.exitStatus != 0) return result;
    for (const auto& output : nlohmann::json::parse(listed.standardOutput))
        if (output.value("active", false)) result[output.at("name").get<std::string>()] = output;
    return result;
}

} // namespace ulvo::test
