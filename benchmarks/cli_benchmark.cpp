// Times the command line as a user meets it: whole processes, started one
// after the other, on a simulated world of their own.
//   1. `ulvo cli list displays --json` beside a C++ program linked with the
//      system's libstdc++ and ICU that prints one JSON line with puts (the
//      cost of any C++ process here at all);
//   2. `ulvo cli display-config plan` on a display.toml of 64 KiB, the
//      largest file the command accepts;
//   3. `ulvo cli list presets --json` with a large saved suite: 200 custom
//      presets, scenes, desk setups and schedules, beside the same command with
//      nothing saved.
// Each line gives the median time and the median page faults of the runs.
//
// Usage: ulvo-cli-benchmark [--runs N] [--executable PATH]
//        ulvo-cli-benchmark --save-large-suite FOLDER
// The second form only saves the large suite into FOLDER (a defaults folder), for profiling
// the command on it and comparing its output between builds.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BenchmarkSupport.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"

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
    std::printf("%-44s median %7.2f ms  %6.0f page faults  (exit status %d)\n", label,
                ulvo::bench::median(timings.milliseconds), ulvo::bench::median(timings.pageFaults), timings.lastStatus);
}

// How many of each kind of record the large suite holds.
constexpr int largeSuiteRecordCount = 200;

// Saves a large suite in the defaults folder through the store the application saves with:
// presets, scenes with settings for one display, desk setups of one display and daily schedules.
// Returns the size of the suite file, or 0 when it could not be saved.
std::uintmax_t saveLargeSuite(const std::filesystem::path& defaultsFolder) {
    auto opened = ulvo::platform::JSONFileSettingsSuite::open(
        std::string(ulvo::platform::JSONFileSettingsSuite::standardSuiteName), defaultsFolder);
    if (!opened.defaults) return 0;
    auto store = ulvo::SettingsSuitePreferencesStore::production(std::move(opened.defaults));
    const auto saved = store.mutateLatest([](ulvo::Preferences& preferences) {
        const std::string identities[] = {"10AC-A0B1-00001234"};
        for (int index = 0; index < largeSuiteRecordCount; ++index) {
            const auto number = std::to_string(index);
            ulvo::ColorAdjustment adjustment;
            adjustment.softwareBrightness = 0.5 + index % 50 / 100.0;
            adjustment.warmth = index % 10 / 10.0;
            preferences.customPresets.push_back(
                {"8D5C2E7A-0000-4000-8000-" + std::string(12 - number.size(), '0') + number,
                 "Preset for the evening " + number, adjustment, ulvo::DisplayPreset::Kind::custom});
            ulvo::DisplayScene scene;
            scene.id = "5A1B9C3D-0000-4000-8000-" + std::string(12 - number.size(), '0') + number;
            scene.name = "Scene for work " + number;
            for (const auto& identity : identities) scene.softwareAdjustmentsByDisplayIdentity[identity] = adjustment;
            preferences.customScenes.push_back(scene);
            ulvo::DisplaySetupPreset setup;
            setup.id = "3E4F5A6B-0000-4000-8000-" + std::string(12 - number.size(), '0') + number;
            setup.name = "Desk " + number;
            setup.createdAt = ulvo::Date(std::chrono::seconds(1'700'000'000 + index));
            for (const auto& identity : identities)
                setup.targets.push_back(
                    {identity + "-" + number, identity, "Monitor " + number, std::nullopt, {0, 0, 2560, 1440}, {}});
            preferences.customSetupPresets.push_back(setup);
            preferences.profileSchedules.push_back(
                {"7B8C9D0E-0000-4000-8000-" + std::string(12 - number.size(), '0') + number, "Every day " + number,
                 scene.id, ulvo::ProfileSchedule::Daily{index % 24, index % 60}, false});
        }
    });
    if (!saved) return 0;
    std::error_code error;
    std::uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(defaultsFolder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") size += entry.file_size();
    return size;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--save-large-suite") {
        const auto bytes = saveLargeSuite(argv[2]);
        if (bytes == 0) {
            std::fprintf(stderr, "ulvo-cli-benchmark: cannot save the large suite in %s\n", argv[2]);
            return 70;
        }
        std::printf("%ju bytes saved in %s\n", bytes, argv[2]);
        return 0;
    }
    const auto options = ulvo::bench::parseRunOptions(argc, argv, "--runs", 30);
    if (!options) {
        std::fprintf(stderr, "usage: ulvo-cli-benchmark [--runs N] [--executable PATH]\n"
                             "       ulvo-cli-benchmark --save-large-suite FOLDER\n");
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

    report("C++ program (libstdc++, ICU) printing a line", floor);
    report("ulvo cli list displays --json", list);
    report("ulvo cli display-config plan (64 KiB file)", plan);
    const double floorMs = ulvo::bench::median(floor.milliseconds);
    const double floorFaults = ulvo::bench::median(floor.pageFaults);
    if (floorMs > 0) {
        std::printf("ratio list displays / C++ floor         %6.2f  (floor %.2f ms, %.0f page faults)\n",
                    ulvo::bench::median(list.milliseconds) / floorMs, floorMs, floorFaults);
        std::printf("ratio display-config plan / C++ floor    %5.2f  (floor %.2f ms, %.0f page faults)\n",
                    ulvo::bench::median(plan.milliseconds) / floorMs, floorMs, floorFaults);
    }

    // The same command with nothing saved and with a large suite, in folders of their own.
    const auto largeDefaults = folder.path / "large-defaults";
    const auto suiteBytes = saveLargeSuite(largeDefaults);
    if (suiteBytes == 0) {
        std::fprintf(stderr, "ulvo-cli-benchmark: cannot save the large suite\n");
        return 70;
    }
    const std::vector<std::string> listPresets{"cli", "list", "presets", "--json"};
    const std::string emptyDefaults = (folder.path / "empty-defaults").string();
    const auto withDefaults = [&](const std::filesystem::path& defaults) {
        ::setenv("ULVO_DEFAULTS_DIR", defaults.c_str(), 1);
    };
    std::printf("Timing %d runs of list presets, nothing saved and %d of each record saved (%ju bytes) ...\n",
                options->count, largeSuiteRecordCount, suiteBytes);
    std::fflush(stdout);
    ulvo::bench::ProcessTimings bare, nothingSaved, largeSuite;
    for (int index = 0; index < options->count; ++index) {
        const auto one = [&](ulvo::bench::ProcessTimings& into, const std::filesystem::path& program,
                             const std::vector<std::string>& arguments) {
            const auto run = ulvo::bench::timeProcessRuns(program, arguments, 1);
            into.milliseconds.push_back(run.milliseconds.front());
            into.pageFaults.push_back(run.pageFaults.front());
            into.lastStatus = run.lastStatus;
        };
        one(bare, minimal, {});
        withDefaults(emptyDefaults);
        one(nothingSaved, options->executable, listPresets);
        withDefaults(largeDefaults);
        one(largeSuite, options->executable, listPresets);
    }
    report("C++ program (libstdc++, ICU) printing a line", bare);
    report("ulvo cli list presets --json, nothing saved", nothingSaved);
    report("ulvo cli list presets --json, large suite", largeSuite);
    const double bareMs = ulvo::bench::median(bare.milliseconds);
    const double bareFaults = ulvo::bench::median(bare.pageFaults);
    if (bareMs > 0) {
        std::printf("ratio list presets (large suite) / C++ floor     %5.2f  (floor %.2f ms, %.0f page faults)\n",
                    ulvo::bench::median(largeSuite.milliseconds) / bareMs, bareMs, bareFaults);
        std::printf("ratio list presets (nothing saved) / C++ floor    %5.2f  (floor %.2f ms, %.0f page faults)\n",
                    ulvo::bench::median(nothingSaved.milliseconds) / bareMs, bareMs, bareFaults);
    }
    return list.lastStatus == 0 && plan.lastStatus == 0 && largeSuite.lastStatus == 0 ? 0 : 1;
}
