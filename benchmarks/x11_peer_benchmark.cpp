// Times the command line on the real X11 backend beside xrandr, the X server's own command-line
// client, on one private Xvfb, taking turns in one loop:
//   1. `ulvo cli list displays --json` beside `xrandr --listmonitors`;
//   2. `ulvo cli apply-safe-preset night --all-visible` beside
//      `xrandr --output <output> --gamma 1:0.9:0.8` (both load colour tables into the CRTC).
// Beside them, `ulvo cli list displays --json` on the simulated world shows what Ulvo's own
// start costs before any X11 work (the part the X11 backend cannot change).
// Prints each side's median time, its median page faults (minor faults of the reaped child), its
// median CPU time and waits (voluntary context switches: round trips to the server, mostly), and
// the ratios of the medians. On a loaded machine the times wander from run to run; the CPU times,
// faults and waits are what stays put. The Xvfb runs with -noreset, as a desktop's server that always has a
// client does: without it every last client's exit resets the server, and the next run waits for
// that instead of measuring itself.
//
// Usage: ulvo-x11-benchmark [--runs N] [--executable PATH]

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchmarkSupport.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"

namespace {

// A private Xvfb that picks its own display number; stopped with the object.
class PrivateXvfb {
public:
    static std::unique_ptr<PrivateXvfb> start(const std::string& screen) {
        int displayPipe[2];
        if (::pipe(displayPipe) != 0) return nullptr;
        const pid_t pid = ::fork();
        if (pid < 0) return nullptr;
        if (pid == 0) {
            ::close(displayPipe[0]);
            // Stopped with the benchmark, however that ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (displayPipe[1] != 3) {
                ::dup2(displayPipe[1], 3);
                ::close(displayPipe[1]);
            }
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) ::dup2(quiet, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(displayPipe[1]);
        std::string number;
        char byte = 0;
        while (::read(displayPipe[0], &byte, 1) == 1 && byte != '\n') number += byte;
        ::close(displayPipe[0]);
        std::unique_ptr<PrivateXvfb> server(new PrivateXvfb(pid));
        if (number.empty()) return nullptr;
        server->display_ = ":" + number;
        return server;
    }
    ~PrivateXvfb() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;
    const std::string& display() const { return display_; }

private:
    explicit PrivateXvfb(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    std::string display_;
};

// One command's runs: times and the minor page faults of each reaped child.
struct PeerSide {
    explicit PeerSide(ulvo::bench::TimedCommand timed, std::vector<std::pair<std::string, std::string>> variables = {})
        : command(std::move(timed)), environment(std::move(variables)) {}

    ulvo::bench::TimedCommand command;
    // Set for this command's runs only.
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<double> milliseconds;
    std::vector<double> pageFaults;
    std::vector<double> cpuMilliseconds;
    std::vector<double> waits;
    int lastStatus = -1;
    std::string lastOutput;
};

// What the children reaped so far used, summed.
struct ChildUsage {
    double minorFaults = 0;
    double cpuMilliseconds = 0;
    double waits = 0;
};

ChildUsage childUsage() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto milliseconds = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    return {static_cast<double>(usage.ru_minflt), milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
            static_cast<double>(usage.ru_nvcsw)};
}

void runOnce(PeerSide& side) {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [name, value] : side.environment) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    const auto before = childUsage();
    const auto one = ulvo::bench::timeProcessRuns(side.command.program, side.command.arguments, 1);
    const auto after = childUsage();
    for (const auto& [name, value] : saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    side.pageFaults.push_back(after.minorFaults - before.minorFaults);
    side.cpuMilliseconds.push_back(after.cpuMilliseconds - before.cpuMilliseconds);
    side.waits.push_back(after.waits - before.waits);
    side.milliseconds.push_back(one.milliseconds.front());
    side.lastStatus = one.lastStatus;
    side.lastOutput = one.lastOutput;
}

void report(const char* label, const PeerSide& ulvoSide, const PeerSide& peer) {
    using ulvo::bench::median;
    const double ulvoMs = median(ulvoSide.milliseconds);
    const double peerMs = median(peer.milliseconds);
    const double ulvoCpu = median(ulvoSide.cpuMilliseconds);
    const double peerCpu = median(peer.cpuMilliseconds);
    std::printf("%s\n", label);
    for (const auto& [name, side] : {std::pair<const char*, const PeerSide*>{"ulvo  ", &ulvoSide}, {"xrandr", &peer}})
        std::printf("  %s median %7.2f ms  %5.0f page faults  cpu %6.2f ms  %4.0f waits  (exit status %d)\n", name,
                    median(side->milliseconds), median(side->pageFaults), median(side->cpuMilliseconds),
                    median(side->waits), side->lastStatus);
    if (peerMs > 0) std::printf("  ratio ulvo / xrandr %6.2f\n", ulvoMs / peerMs);
    if (peerCpu > 0) std::printf("  cpu ratio          %6.2f\n", ulvoCpu / peerCpu);
}

bool enableAutomation(const std::filesystem::path& defaultsFolder) {
    auto opened = ulvo::platform::JSONFileSettingsSuite::open(
        std::string(ulvo::platform::JSONFileSettingsSuite::standardSuiteName), defaultsFolder);
    if (!opened.defaults) return false;
    auto store = ulvo::SettingsSuitePreferencesStore::production(
        std::shared_ptr<ulvo::platform::SettingsSuite>(std::move(opened.defaults)), nullptr);
    return store.mutateLatest([](ulvo::Preferences& preferences) { preferences.urlPresetAutomationEnabled = true; })
        .has_value();
}

} // namespace

int main(int argc, char** argv) {
    const auto options = ulvo::bench::parseRunOptions(argc, argv, "--runs", 30);
    if (!options) {
        std::fprintf(stderr, "usage: ulvo-x11-benchmark [--runs N] [--executable PATH]\n");
        return 64;
    }
    if (!std::filesystem::exists(options->executable)) {
        std::fprintf(stderr, "ulvo-x11-benchmark: no executable at %s\n", options->executable.c_str());
        return 66;
    }
    ulvo::bench::TemporaryFolder folder("ulvo-x11-benchmark");
    if (folder.path.empty()) {
        std::fprintf(stderr, "ulvo-x11-benchmark: cannot create a temporary folder\n");
        return 73;
    }
    const auto server = PrivateXvfb::start("1280x800x24");
    if (!server) {
        std::fprintf(stderr, "ulvo-x11-benchmark: Xvfb is missing or did not start\n");
        return 69;
    }
    const auto defaults = folder.path / "defaults";
    const auto runtime = folder.path / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    if (!enableAutomation(defaults)) {
        std::fprintf(stderr, "ulvo-x11-benchmark: cannot switch automation on in the defaults\n");
        return 70;
    }
    // Every child inherits this environment and touches nothing of the user's.
    ::setenv("DISPLAY", server->display().c_str(), 1);
    ::setenv("ULVO_PLATFORM", "linux", 1);
    ::setenv("ULVO_DEFAULTS_DIR", defaults.c_str(), 1);
    ::setenv("HOME", folder.path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder.path / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder.path / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder.path / "state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("TMPDIR", folder.path.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

    const std::filesystem::path xrandr = "/usr/bin/xrandr";
    if (!std::filesystem::exists(xrandr)) {
        std::fprintf(stderr, "ulvo-x11-benchmark: xrandr is missing\n");
        return 69;
    }
    PeerSide ulvoList{{options->executable, {"cli", "list", "displays", "--json"}}};
    PeerSide xrandrList{{xrandr, {"--listmonitors"}}};
    PeerSide ulvoGamma{{options->executable, {"cli", "apply-safe-preset", "night", "--all-visible"}}};
    // Xvfb's one output is called "screen".
    PeerSide xrandrGamma{{xrandr, {"--output", "screen", "--gamma", "1:0.9:0.8"}}};
    PeerSide ulvoSimulated{
        {options->executable, {"cli", "list", "displays", "--json"}},
        {{"ULVO_PLATFORM", "simulated"}, {"ULVO_SIMULATION", (folder.path / "world.json").string()}}};
    std::vector<PeerSide*> sides{&ulvoList, &xrandrList, &ulvoGamma, &xrandrGamma, &ulvoSimulated};

    std::printf("Timing %d runs of each through %s on Xvfb %s ...\n", options->count, options->executable.c_str(),
                server->display().c_str());
    std::fflush(stdout);
    for (auto* side : sides) { // warm up
        runOnce(*side);
        *side = PeerSide{side->command, side->environment};
    }
    // Taking turns, so that the ratios compare runs made under the same load.
    for (int index = 0; index < options->count; ++index)
        for (auto* side : sides) runOnce(*side);

    report("list displays: ulvo cli list displays --json / xrandr --listmonitors", ulvoList, xrandrList);
    report("gamma: ulvo cli apply-safe-preset night --all-visible / xrandr --output screen --gamma 1:0.9:0.8",
           ulvoGamma, xrandrGamma);
    std::printf("ulvo's own start: ulvo cli list displays --json on the simulated world\n");
    std::printf("  ulvo   median %7.2f ms  %5.0f page faults  cpu %6.2f ms  %4.0f waits  (exit status %d)\n",
                ulvo::bench::median(ulvoSimulated.milliseconds), ulvo::bench::median(ulvoSimulated.pageFaults),
                ulvo::bench::median(ulvoSimulated.cpuMilliseconds), ulvo::bench::median(ulvoSimulated.waits),
                ulvoSimulated.lastStatus);
    if (const double peerMs = ulvo::bench::median(xrandrList.milliseconds); peerMs > 0)
        std::printf("  ratio to xrandr --listmonitors %6.2f\n",
                    ulvo::bench::median(ulvoSimulated.milliseconds) / peerMs);
    for (const auto* side : sides) {
        if (side->lastStatus == 0) continue;
        std::fprintf(stderr, "ulvo-x11-benchmark: %s ended with status %d\n", side->command.program.c_str(),
                     side->lastStatus);
        return 1;
    }
    return 0;
}
