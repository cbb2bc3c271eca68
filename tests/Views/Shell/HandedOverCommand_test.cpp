// A command the command line hands to the running interface changes the stored colour values and
// the journal from a worker thread of the interface's process. The interface's store must then
// show those values and build on them, not on what it held before.

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "App/Interface/InstanceCommandRunner.h"
#include "Models/DisplayIdentity.h"
#include "Models/Presets/DisplayPreset.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Views/Support/SimulatedViewStore.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// Runs the event loop until `done` holds; the limit of real time only ends a failing test.
bool spinHandedOverCommandUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class HandedOverCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.isReady());
        ASSERT_TRUE(handOffServices.has_value());
        store().storedSettings().setPreferenceSwitch<&Preferences::urlPresetAutomationEnabled>(true);
        world.queue().runUntilIdle();
        ASSERT_GE(store().state().displays.value().size(), 2u);
    }

    DisplayStore& store() { return world.store(); }

    // Runs `arguments` as the interface runs a handed-over command, with the interface's own hook
    // after it, and gives the decoded answer.
    CLIHandOff::Answer runHandedOver(const std::vector<std::string>& arguments) {
        InstanceCommandRunner runner(
            [this](const std::vector<std::string>& handed) {
                return InstanceCommandRunner::runInProcess(*handOffServices, handed);
            },
            [this] { store().adoptSavedStateChangedElsewhere(); });
        std::optional<std::string> line;
        runner.run(arguments, [&line](const std::string& answer) { line = answer; });
        EXPECT_TRUE(spinHandedOverCommandUntil([&line] { return line.has_value(); }));
        world.queue().runUntilIdle();
        const auto answer = line ? CLIHandOff::decodeAnswer(*line) : std::nullopt;
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(CLIHandOff::Answer{3, "", "no answer"});
    }

    // The colour values stored for `display`, read from disk as another process would.
    std::optional<ColorAdjustment> storedAdjustment(const DisplaySnapshot& display) {
        auto preferences = SettingsSuitePreferencesStore::production(handOffServices->settingsSuite);
        const auto stored = preferences.loadResult().preferences.displayAdjustments;
        const auto found = stored.find(DisplayIdentity::of(display).rawValue);
        if (found == stored.end()) return std::nullopt;
        return found->second;
    }

    int argc = 1;
    char name[8] = "ulvo";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    // What the interface's entry keeps for handed-over commands: the same platform as the store.
    std::optional<platform::PlatformServices> handOffServices;
    SimulatedViewStore world{{}, [this](platform::PlatformServices& services) { handOffServices = services; }};
};

TEST_F(HandedOverCommandTest, TheStoreShowsAndBuildsOnTheValuesAHandedOverPresetSaved) {
    const auto display = store().state().displays.value()[1];
    // The interface has values of its own for the display before the command.
    store().softwareColor().updateColorAdjustment(display.id,
                                                  [](ColorAdjustment& adjustment) { adjustment.warmth = -0.4; });
    world.queue().runUntilIdle();
    const auto& presets = DisplayPreset::builtIns();
    const auto night = std::find_if(presets.begin(), presets.end(), [](const auto& p) { return p.id == "night"; });
    ASSERT_NE(night, presets.end());
    ASSERT_NE(store().softwareColor().colorAdjustment(display.id), night->adjustment);

    const auto answer = runHandedOver({"apply-safe-preset", "night", "--display", std::to_string(display.id)});
    ASSERT_EQ(answer.status, 0) << answer.standardError;
    EXPECT_EQ(storedAdjustment(display), night->adjustment);
    // What the panel and the main window show.
    EXPECT_EQ(store().softwareColor().colorAdjustment(display.id), night->adjustment);
    EXPECT_EQ(store().state().colorAdjustments.value().at(DisplayIdentity::of(display).rawValue), night->adjustment);

    // A later slider move changes only its own value: the command's values are not written back
    // over with the ones from before.
    store().softwareColor().updateColorAdjustment(
        display.id, [](ColorAdjustment& adjustment) { adjustment.softwareBrightness = 0.8; });
    world.queue().runUntilIdle();
    auto expected = night->adjustment;
    expected.softwareBrightness = 0.8;
    EXPECT_EQ(store().softwareColor().colorAdjustment(display.id), expected);
    EXPECT_EQ(storedAdjustment(display), expected);
}

TEST_F(HandedOverCommandTest, TheStoreShowsTheJournalEntryAndValuesOfAHandedOverDesiredStateApply) {
    const auto display = store().state().displays.value()[1];
    const auto journalBefore = store().state().recoveryJournal.value().entries.size();
    const auto file = world.folder() / "display.toml";
    std::ofstream(file) << "[[display]]\ndisplayID = " << display.id << "\nwarmth = 0.3\n";

    const auto answer = runHandedOver({"display-config", "apply", "--file", file.string()});
    ASSERT_EQ(answer.status, 0) << answer.standardError;
    EXPECT_EQ(store().softwareColor().colorAdjustment(display.id).warmth, 0.3);
    const auto& journal = store().state().recoveryJournal.value().entries;
    ASSERT_EQ(journal.size(), journalBefore + 1);
    ASSERT_FALSE(journal.front().targets.empty());
    EXPECT_EQ(journal.front().targets.front().displayIdentityRawValue, DisplayIdentity::of(display).rawValue);
}

} // namespace
} // namespace ulvo::test
