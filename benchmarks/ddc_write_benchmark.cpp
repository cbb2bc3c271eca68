// Times verified monitor writes the way the application makes them: resolve
// the connection, Set VCP, Get VCP read-back, each in a helper process of its
// own, against a simulated monitor that answers without delay, in a world of
// its own under a temporary folder. Prints the median time per write beside
// the waits DDC/CI itself asks for, and their ratio, so what is left is our
// own overhead; and beside its floor, measured in the same loop right after
// each write: the waits plus three starts of a C++ program linked with the
// system's libstdc++ and ICU that prints a line (the least that three C++
// processes here can cost), with the page faults of both sides.
//
// Usage: ulvo-ddc-benchmark [--writes N] [--executable PATH]
//   PATH is the ulvo executable that serves as the helper (default: "ulvo"
//   beside this program).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchmarkSupport.h"
#include "Platform/Shared/PosixProcessLauncher.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "DDCCI/DDCCI.h"
#include "Services/DDC/Transport/ProcessIsolatedDDCTransport.h"

namespace {

using ulvo::bench::Clock;
using ulvo::bench::median;
using ulvo::bench::Milliseconds;

// The waits of one verified write: 40 ms after the Set VCP message before the
// monitor may be addressed again, and 40 ms between the Get VCP request and
// reading its reply.
constexpr double setVCPWaitMs = 40.0;
constexpr double getVCPReplyWaitMs = 40.0;

// The built-in default world with every monitor's scripted faults cleared;
// returns the first external display that has a monitor, or 0.
std::uint32_t prepareWorld(const std::filesystem::path& worldPath) {
    const ulvo::platform::sim::SimulatedWorldFile world(worldPath);
    world.reset();
    world.modify([](nlohmann::json& document) {
        for (auto& monitor : document.at("monitors")) monitor["faults"] = nlohmann::json::object();
    });
    const auto document = world.read();
    for (const auto& display : document.at("displays")) {
        if (display.value("builtin", false) || !display.value("online", true)) continue;
        const auto uuid = display.at("uuid").get<std::string>();
        for (const auto& monitor : document.at("monitors"))
            if (monitor.at("displayUUID").get<std::string>() == uuid) return display.at("number").get<std::uint32_t>();
    }
    return 0;
}

struct Sample {
    double resolveMs = 0;
    double setMs = 0;
    double getMs = 0;
    double totalMs() const { return resolveMs + setMs + getMs; }
    // The three helper processes' page faults.
    long faults = 0;
    // The floor taken right after this write: the DDC/CI waits plus three bare starts, and the
    // page faults of those starts.
    double floorMs = 0;
    long floorFaults = 0;
};

double medianOf(const std::vector<Sample>& samples, double (*field)(const Sample&)) {
    std::vector<double> values;
    for (const auto& sample : samples) values.push_back(field(sample));
    return median(values);
}

} // namespace

int main(int argc, char** argv) {
    const auto options = ulvo::bench::parseRunOptions(argc, argv, "--writes", 30);
    if (!options) {
        std::fprintf(stderr, "usage: ulvo-ddc-benchmark [--writes N] [--executable PATH]\n");
        return 64;
    }
    if (!std::filesystem::exists(options->executable)) {
        std::fprintf(stderr, "ulvo-ddc-benchmark: no helper executable at %s\n", options->executable.c_str());
        return 66;
    }

    ulvo::bench::TemporaryFolder folder("ulvo-ddc-benchmark");
    if (folder.path.empty()) {
        std::fprintf(stderr, "ulvo-ddc-benchmark: cannot create a temporary folder\n");
        return 73;
    }
    const auto worldPath = folder.path / "world.json";
    std::uint32_t display = 0;
    try {
        display = prepareWorld(worldPath);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ulvo-ddc-benchmark: cannot prepare the simulated world: %s\n", error.what());
        return 70;
    }
    if (display == 0) {
        std::fprintf(stderr, "ulvo-ddc-benchmark: the default world has no external monitor\n");
        return 70;
    }
    // The helpers inherit this environment.
    ::setenv("ULVO_PLATFORM", "simulated", 1);
    ::setenv("ULVO_SIMULATION", worldPath.c_str(), 1);
    ::setenv("ULVO_DEFAULTS_DIR", (folder.path / "defaults").c_str(), 1);
    ::unsetenv("ULVO_DDC_IN_PROCESS");

    ulvo::ProcessIsolatedDDCTransport transport(
        options->executable, ulvo::ProcessIsolatedDDCTransport::productionOperationTimeout,
        ulvo::HardTimeoutProcessRunner(std::make_shared<ulvo::platform::PosixProcessLauncher>()));

    const auto bareProgram = ulvo::bench::ownFolder() / "ulvo-minimal-json-line";
    if (!std::filesystem::exists(bareProgram)) {
        std::fprintf(stderr, "ulvo-ddc-benchmark: no bare program at %s\n", bareProgram.c_str());
        return 66;
    }
    ulvo::platform::PosixProcessLauncher bareLauncher;
    ulvo::platform::ProcessLaunchRequest bareStart;
    bareStart.executable = bareProgram;
    bareStart.timeout = ulvo::ProcessIsolatedDDCTransport::productionOperationTimeout;

    std::printf("Timing %d verified writes to display %u through %s, each followed by its floor ...\n", options->count,
                display, options->executable.c_str());
    std::fflush(stdout);

    const int warmUp = 3;
    std::vector<Sample> samples;
    for (int index = 0; index < warmUp + options->count; ++index) {
        const auto value = static_cast<std::uint16_t>(10 + index % 80);
        Sample sample;
        const long faultsBefore = ulvo::bench::childPageFaults();
        auto start = Clock::now();
        const auto connection = transport.connectionContext(display);
        sample.resolveMs = Milliseconds(Clock::now() - start).count();
        if (!connection) {
            std::fprintf(stderr, "ulvo-ddc-benchmark: display %u could not be resolved\n", display);
            return 1;
        }
        start = Clock::now();
        const auto written = transport.write(*connection, ulvo::DDCVCPCode::brightness, value);
        sample.setMs = Milliseconds(Clock::now() - start).count();
        start = Clock::now();
        const auto readBack = transport.read(*connection, ulvo::DDCVCPCode::brightness);
        sample.getMs = Milliseconds(Clock::now() - start).count();
        if (written != 0 || readBack.status != 0 || readBack.current != value) {
            std::fprintf(stderr, "ulvo-ddc-benchmark: write %d failed: Set VCP %d, Get VCP %d reading %u for %u\n",
                         index, written, readBack.status, readBack.current, value);
            return 1;
        }
        sample.faults = ulvo::bench::childPageFaults() - faultsBefore;

        // The floor, under the same load: the waits, and one bare start for each helper.
        const long floorFaultsBefore = ulvo::bench::childPageFaults();
        start = Clock::now();
        for (int process = 0; process < 3; ++process) (void)bareLauncher.run(bareStart);
        sample.floorMs = setVCPWaitMs + getVCPReplyWaitMs + Milliseconds(Clock::now() - start).count();
        sample.floorFaults = ulvo::bench::childPageFaults() - floorFaultsBefore;
        if (index >= warmUp) samples.push_back(sample);
    }

    // What a process costs before it does anything of ours: a C++ program
    // linked with libstdc++ and ICU that prints one line with puts, and the helper refusing an empty
    // request (loading and exiting).
    const auto timeRuns = [&](const std::filesystem::path& program, std::vector<std::string> arguments) {
        return median(ulvo::bench::timeProcessRuns(program, arguments, options->count,
                                                   ulvo::ProcessIsolatedDDCTransport::productionOperationTimeout)
                          .milliseconds);
    };
    const double bareProcess = timeRuns(bareProgram, {});
    const double helperStart = timeRuns(options->executable, {ulvo::ProcessIsolatedDDCTransport::helperArgument});

    std::vector<double> totals, resolves, sets, gets;
    for (const auto& sample : samples) {
        totals.push_back(sample.totalMs());
        resolves.push_back(sample.resolveMs);
        sets.push_back(sample.setMs);
        gets.push_back(sample.getMs);
    }
    const double total = median(totals);
    const double waits = setVCPWaitMs + getVCPReplyWaitMs;
    const auto [fastest, slowest] = std::minmax_element(totals.begin(), totals.end());

    std::printf("median per verified write  %7.1f ms  (fastest %.1f, slowest %.1f)\n", total, *fastest, *slowest);
    std::printf("  resolve    %7.1f ms  of which DDC/CI waits %4.1f ms\n", median(resolves), 0.0);
    std::printf("  Set VCP    %7.1f ms  of which DDC/CI waits %4.1f ms\n", median(sets), setVCPWaitMs);
    std::printf("  Get VCP    %7.1f ms  of which DDC/CI waits %4.1f ms\n", median(gets), getVCPReplyWaitMs);
    std::printf("DDC/CI waits per write     %7.1f ms\n", waits);
    std::printf("ratio verified write / DDC/CI waits  %5.2f\n", total / waits);
    std::printf("our overhead per write     %7.1f ms  (%.1f ms per helper process)\n", total - waits,
                (total - waits) / 3);
    std::printf(
        "  of which per process: starting the C++ floor program %.1f ms, starting and ending the helper %.1f ms\n",
        bareProcess, helperStart);
    const double floor = medianOf(samples, [](const Sample& sample) { return sample.floorMs; });
    const double faults = medianOf(samples, [](const Sample& sample) { return double(sample.faults); });
    const double floorFaults = medianOf(samples, [](const Sample& sample) { return double(sample.floorFaults); });
    std::printf("floor per write (DDC/CI waits + 3 C++ floor starts, same loop)  %7.1f ms\n", floor);
    std::printf("ratio verified write / floor  %5.2f  (floor %.1f ms)\n", total / floor, floor);
    std::printf("page faults per write: 3 helpers %.0f, 3 C++ floor starts %.0f (%.1f and %.1f per process)\n", faults,
                floorFaults, faults / 3, floorFaults / 3);
    return 0;
}
