// Writes the saved state of a heavy user for the interface's start-up benchmark
// (benchmarks/first_window_benchmark.py --large-suite): into FOLDER, a simulated world of 16
// displays (world.json: the default world's first external display copied side by side, as the
// store benchmark grows its world) and a settings folder (defaults/) whose record holds 200
// custom presets, 200 work modes (scenes), 200 desk setups and 200 schedules, written through the
// program's own preferences store so that it is exactly what the interface reads.
//
// Usage: ulvo-large-suite-benchmark-setup FOLDER [--count N] [--displays N]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Foundation/Date.h"
#include "Foundation/DateCoding.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/Preferences/Preferences.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Schedules/ProfileSchedule.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"

namespace {

// Grows the default world to `count` displays by copying its first external display.
bool writeLargeSuiteWorld(const std::filesystem::path& path, int count) {
    const ulvo::platform::sim::SimulatedWorldFile world(path);
    world.reset();
    // The lambda given to modify returns nothing, so this flag carries the outcome out: it stays
    // false when the world holds no display that can be copied.
    bool grown = false;
    world.modify([&](nlohmann::json& document) {
        auto& displays = document.at("displays");
        nlohmann::json external;
        // Right edge of the rightmost display so far; the first copy starts there, so copies never
        // overlap the existing row.
        double right = 0;
        std::uint32_t highest = 0;
        for (const auto& display : displays) {
            const auto& bounds = display.at("bounds");
            right = std::max(right, bounds.at("x").get<double>() + bounds.at("width").get<double>());
            highest = std::max(highest, display.at("number").get<std::uint32_t>());
            // A display without a "builtin" entry counts as external. The assignment copies the
            // JSON value, so the template stays valid while the array grows below.
            if (external.is_null() && !display.value("builtin", false)) external = display;
        }
        if (external.is_null()) return;
        // Only adds displays: a world that already holds `count` or more is left as it is and
        // still reported as grown. Copies are numbered on from the highest number in use, so with
        // a highest of 2 they become 3, 4 and so on.
        for (std::size_t copy = 1; displays.size() < static_cast<std::size_t>(count); ++copy) {
            auto display = external;
            const auto number = highest + static_cast<std::uint32_t>(copy);
            char uuid[40];
            // Zero padding keeps the text at the 36 characters of a UUID for numbers up to 9999:
            // number 3 ends in 1B2C0003.
            std::snprintf(uuid, sizeof uuid, "0B5E7C10-4B8F-4D21-9C33-6A0F1B2C%04u", number);
            display["number"] = number;
            display["uuid"] = uuid;
            // The copied display may be the main one, and its copies must not claim that role too.
            display["main"] = false;
            display["serial"] = 900000 + number;
            // Only x changes, so the copies form a row at the original's height. With a right edge
            // of 4000 and a width of 1920 they start at 4000, 5920 and 7840.
            display["bounds"]["x"] = right;
            right += external.at("bounds").at("width").get<double>();
            displays.push_back(display);
        }
        grown = true;
    });
    return grown;
}

// Derives an adjustment from the index alone, so repeated runs give equal records. The cycles of
// 50, 20, 10 and 7 only coincide again after 700 indices, which keeps 200 presets distinct. Index
// 57 gives brightness 0.57, contrast 1.07, warmth 0.35 and red gain 0.99.
ulvo::ColorAdjustment largeSuiteAdjustment(int index) {
    ulvo::ColorAdjustment adjustment;
    adjustment.softwareBrightness = 0.5 + (index % 50) / 100.0;
    adjustment.contrast = 0.9 + (index % 20) / 100.0;
    adjustment.warmth = (index % 10) / 20.0;
    adjustment.redGain = 1.0 - (index % 7) / 100.0;
    return adjustment;
}

// Builds a UUID-shaped identifier from an eight-character `kind` and the index padded to twelve
// digits. A separate kind for each sort of record keeps equal indices apart.
std::string largeSuiteID(const char* kind, int index) {
    char id[64];
    std::snprintf(id, sizeof id, "%s-0000-4000-8000-%012d", kind, index);
    return id;
}

// Replaces the four collections and leaves the other preferences alone. Clearing first matters
// when the folder is reused: the identifiers repeat from run to run, so appending would duplicate
// them.
void fillLargeSuite(ulvo::Preferences& preferences, int count) {
    preferences.customPresets.clear();
    preferences.customScenes.clear();
    preferences.customSetupPresets.clear();
    preferences.profileSchedules.clear();
    for (int index = 0; index < count; ++index) {
        const auto number = std::to_string(index + 1);
        preferences.customPresets.push_back(ulvo::DisplayPreset{largeSuiteID("A0A0A0A0", index), "Preset " + number,
                                                                largeSuiteAdjustment(index),
                                                                ulvo::SavedRecordKind::custom});

        ulvo::DisplayScene scene;
        scene.id = largeSuiteID("B0B0B0B0", index);
        scene.name = "Work mode " + number;
        // One step ahead of the preset with the same number; the loop below gives display 0 the
        // preset's values and display 1 these fallback values.
        scene.fallbackAdjustment = largeSuiteAdjustment(index + 1);
        for (int display = 0; display < 2; ++display)
            scene.softwareAdjustmentsByDisplayIdentity["bench-display-" + std::to_string(display)] =
                largeSuiteAdjustment(index + display);
        ulvo::DisplaySceneHardwareAction brightness;
        brightness.id = largeSuiteID("B1B1B1B1", index);
        brightness.targetDisplayIdentityRawValue = "bench-display-0";
        brightness.kind = ulvo::DisplaySceneHardwareAction::Kind::brightness;
        brightness.normalizedValue = (index % 100) / 100.0;
        scene.hardwareActions.push_back(brightness);
        preferences.customScenes.push_back(scene);

        ulvo::DisplaySetupPreset setup;
        setup.id = largeSuiteID("C0C0C0C0", index);
        setup.name = "Desk " + number;
        // Setups lie one hour apart. Even at the largest accepted count the sum stays near 836
        // million, within a 32-bit int.
        setup.createdAt = ulvo::referenceDate + std::chrono::seconds(800000000 + index * 3600);
        for (int display = 0; display < 2; ++display) {
            ulvo::DisplaySetupPresetTarget target;
            // Two numbers per setup keep target identifiers unique: setup 0 uses 0 and 1, setup 1
            // uses 2 and 3.
            target.id = largeSuiteID("C1C1C1C1", index * 2 + display);
            target.displayIdentityRawValue = "bench-display-" + std::to_string(display);
            target.displayLabel = "Monitor " + std::to_string(display + 1);
            target.bounds = {1920.0 * display, 0, 1920, 1080};
            setup.targets.push_back(target);
        }
        setup.note = "Saved for the start-up benchmark";
        preferences.customSetupPresets.push_back(setup);

        // Each schedule refers to the scene made in this same pass, so its reference resolves.
        // Index 25 gives the trigger values 1 and 55.
        preferences.profileSchedules.push_back(
            ulvo::ProfileSchedule{largeSuiteID("D0D0D0D0", index), "Schedule " + number, scene.id,
                                  ulvo::ProfileScheduleDailyTrigger{index % 24, (index * 7) % 60}, false});
    }
}

// Returns -1 unless the whole text is a number from 1 to 10000. Trailing characters fail the end
// check, while empty text (0) and overflow (clamped by strtol) fail the range check.
int largeSuiteNumber(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value >= 1 && value <= 10000 ? static_cast<int>(value) : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ulvo-large-suite-benchmark-setup FOLDER [--count N] [--displays N]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    int count = 200;
    int displays = 16;
    // Options are read in pairs after the folder; a repeated option takes its last value.
    for (int index = 2; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        const int value = largeSuiteNumber(argv[index + 1]);
        if (value < 0 || (option != "--count" && option != "--displays")) {
            std::fprintf(stderr, "ulvo-large-suite-benchmark-setup: bad option %s %s\n", argv[index], argv[index + 1]);
            return 2;
        }
        (option == "--count" ? count : displays) = value;
    }
    std::error_code error;
    // Creates the parent folder as well, so this must come before world.json is written. A folder
    // that already exists is no error.
    std::filesystem::create_directories(folder / "defaults", error);
    if (error) {
        std::fprintf(stderr, "ulvo-large-suite-benchmark-setup: cannot make %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    if (!writeLargeSuiteWorld(folder / "world.json", displays)) {
        std::fprintf(stderr, "ulvo-large-suite-benchmark-setup: the default world has no external display to copy\n");
        return 1;
    }
    auto opened = ulvo::platform::JSONFileSettingsSuite::open(
        std::string(ulvo::platform::JSONFileSettingsSuite::standardSuiteName), folder / "defaults");
    if (!opened.defaults) {
        std::fprintf(stderr, "ulvo-large-suite-benchmark-setup: cannot open the settings in %s\n",
                     (folder / "defaults").c_str());
        return 1;
    }
    // Ownership of the opened settings passes to the store, so `opened.defaults` must not be used
    // after this.
    auto store = ulvo::SettingsSuitePreferencesStore::production(std::move(opened.defaults));
    if (!store.mutateLatest([&](ulvo::Preferences& preferences) { fillLargeSuite(preferences, count); })) {
        std::fprintf(stderr, "ulvo-large-suite-benchmark-setup: the settings could not be saved\n");
        return 1;
    }
    std::printf("%s: %d displays; %d presets, work modes, desk setups and schedules saved\n", folder.c_str(), displays,
                count);
    return 0;
}
