// Times the command line as a user meets it: whole processes, started one
// after the other, on a simulated world of their own.
//   1. `ulvo cli list displays --json` beside a bare C++ program that
//      prints one JSON line with puts (the cost of any process at all);
//   2. `ulvo cli display-config plan` on a display.toml of 64 KiB, the
//      largest file the command accepts.
//
// Usage: ulvo-cli-benchmark [--runs N] [--executable PATH]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "BenchmarkSupport.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace {

constexpr std::size_t maximumDisplayConfigBytes = 65536;

// A display.toml of exactly the largest accepted size: one block per visible
// display, then comment lines filling the rest, so the parser reads every
// byte and the planner sees a realistic file.
std::string largestDisplayConfig() {
    std::string text = "schemaVersion = 1\nlocalOnly = true\n\n"
                       "[[display]]\nname = \"Ulvo Reference 27\"\ngamma = 1.1\nwarmth = 0.2\n\n"
                       "[[display]]\nname = \"Ulvo Office 24\"\ncontrast = 0.9\nredGain = 0.95\n\n";
    const std::string filler = "# the quick brown fox jumps over the lazy dog, 0123456789\n";
    while (text.size() + filler.size() <= maximumDisplayConfigBytes) text += filler;
    text.append(maximumDisplayConfigBytes - text.size() - 1, '#');
    text += '\n';
    return text;
}

void report(const char* label, const ulvo::bench::ProcessTimings& timings) {
    std::printf("%-44s median %7.2f ms  (exit status %d)\n", label, ulvo::bench::median(timings.milliseconds),
                timings.lastStatus);
}

} // namespace

int main(int argc, char** argv) {
    const auto options = ulvo::bench::parseRunOptions(argc, argv, "--runs", 30);
    if (!options) {
        std::fprintf(stderr, "usage: ulvo-cli-benchmark [--runs N] [--executable PATH]\n");
        return 64;
    }
    const auto minimal = ulvo::bench::ownFolder() / "ulvo-minimal-json-line";
    for (const auto& program : {options->executable, minimal}) {
        if (!std::filesystem::exists(program)) {
            std::fprintf(stderr, "ulvo-cli-benchmark: no executable at %s\n", program.c_str());
            return 66;
        }
    }

    ulvo::bench::TemporaryFolder folder("ulvo-cli-benchmark");
    if (folder.path.empty()) {
        std::fprintf(stderr, "ulvo-cli-benchmark: cannot create a temporary folder\n");
        return 73;
    }
    const auto worldPath = folder.path / "world.json";
    const auto configPath = folder.path / "display.toml";
    try {
        ulvo::platform::sim::SimulatedWorldFile(worldPath).reset();
        std::ofstream(configPath, std::ios::binary) << largestDisplayConfig();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ulvo-cli-benchmark: cannot prepare the world: %s\n", error.what());
        return 70;
    }
    if (std::filesystem::file_size(configPath) != maximumDisplayConfigBytes) {
        std::fprintf(stderr, "ulvo-cli-benchmark: the display.toml was not written whole\n");
        return 70;
    }
    // Every child inherits this environment and touches nothing of the user's.
    ::setenv("ULVO_PLATFORM", "simulated", 1);
    ::setenv("ULVO_SIMULATION", worldPath.c_str(), 1);
    ::setenv("ULVO_DEFAULTS_DIR", (folder.path / "defaults").c_str(), 1);
    ::setenv("TMPDIR", folder.path.c_str(), 1);

    std::printf("Timing %d runs of each through %s ...\n", options->count, options->executable.c_str());
    std::fflush(stdout);
    ulvo::bench::timeProcessRuns(options->executable, {"cli", "list", "displays", "--json"}, 3); // warm up

    // Taking turns, so that the ratios compare runs made under the same load.
    const auto timings = ulvo::bench::timeProcessRunsInTurn(
        {{minimal, {}},
         {options->executable, {"cli", "list", "displays", "--json"}},
         {options->executable, {"cli", "display-config", "plan", "--file", configPath.string(), "--json"}}},
        options->count);
    const auto& floor = timings[0];
    const auto& list = timings[1];
    const auto& plan = timings[2];

    report("bare C++ program printing a line (puts)", floor);
    report("ulvo cli list displays --json", list);
    report("ulvo cli display-config plan (64 KiB file)", plan);
    const double floorMs = ulvo::bench::median(floor.milliseconds);
    if (floorMs > 0) {
        std::printf("ratio list displays / bare program      %6.2f\n",
                    ulvo::bench::median(list.milliseconds) / floorMs);
        std::printf("ratio display-config plan / bare program %5.2f\n",
                    ulvo::bench::median(plan.milliseconds) / floorMs);
    }
    return list.lastStatus == 0 && plan.lastStatus == 0 ? 0 : 1;
}
