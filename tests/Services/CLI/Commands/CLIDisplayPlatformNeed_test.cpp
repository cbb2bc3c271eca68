/*
 * Checks the rule that decides, from the arguments alone, whether a command needs the display
 * platform. Each command line in a table is put to that rule and then run with the fakes in place.
 * For those said to need no platform, the test checks that the displays were left alone, runs them
 * again with the display members unset, and compares status and both streams. A second test runs
 * saved-state commands without the platform and looks for the stored records in their output. Both
 * rely on the same stored preferences and displays from SetUp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/CLI/Commands/CLICommandFixture.h"

namespace ulvo {
namespace {

// A run whose arguments say it needs no display platform is set up without one: it must then
// never reach for the displays, and print exactly what it prints with them.
class CLIDisplayPlatformNeedTest : public test::CLICommandFixture {
protected:
    // Counts how often a run asked about monitor access. The callback answers that there is no
    // problem, so the question leaves no other trace in the test.
    int monitorAccessQuestions = 0;

    // Two displays, one preset and one scene are present, so a listing has something to show and a
    // stray use of the displays has something to find.
    void SetUp() override {
        displayProvider->displays = {test::builtInDisplay(1),
                                     test::externalDisplay(2, "Studio", 7, {0, 0, 2560, 1440})};
        monitorAccessProblem = [this]() -> std::optional<platform::AccessProblem> {
            ++monitorAccessQuestions;
            return std::nullopt;
        };
        auto stored = Preferences::defaults();
        stored.urlPresetAutomationEnabled = true;
        stored.customPresets.push_back(test::customPreset("P-1", "Evening"));
        stored.customScenes.push_back(test::customScene("S-1", "Reading", ColorAdjustment{}));
        preferences->stored = stored;
    }

    // A copy of one run's result, needed because the next run clears the captured strings.
    struct Run {
        std::int32_t status = 0;
        std::string output;
        std::string error;
    };

    // Through the production dispatcher, over the fakes, or with every display member unset.
    Run run(const std::vector<std::string>& arguments, bool withDisplayPlatform) {
        // Clearing first keeps each result to its own run; otherwise the second of two compared
        // runs would also hold the first one's text.
        standardOutput.clear();
        standardError.clear();
        // The temporary CLI is used just for its environment, which is copied here. The stream
        // callbacks point at the fixture, not at that temporary, so they stay valid.
        auto environment = makeCLI().environment();
        if (!withDisplayPlatform) {
            environment.displayProvider = nullptr;
            environment.brightnessController = nullptr;
            environment.gammaController = nullptr;
            // An empty function, which is what the environment holds when nobody is to be asked.
            environment.monitorAccessProblem = {};
        }
        const CLI cli(std::move(environment), CLI::productionCommands());
        const auto status = cli.run(arguments);
        return {status, standardOutput, standardError};
    }
};

TEST_F(CLIDisplayPlatformNeedTest, OnlyCommandsThatMayReachTheDisplaysNeedThePlatform) {
    const struct {
        std::vector<std::string> arguments;
        bool needs;
    } cases[] = {
        {{}, false},
        {{"help"}, false},
        {{"--help"}, false},
        {{"-h"}, false},
        {{"nothing"}, false},
        {{"LIST", "presets"}, false},
        {{"list", "presets"}, false},
        {{"list", "presets", "--json"}, false},
        {{"list", "--json", "scenes"}, false},
        {{"read", "settings", "--json"}, false},
        // A saved-state target with options these commands refuse still answers without one.
        {{"list", "presets", "--bogus"}, false},
        {{"read", "settings", "--all-visible"}, false},
        {{"display-config"}, false},
        {{"display-config", "help"}, false},
        {{"display-config", "--help"}, false},
        {{"display-config", "-h", "--json"}, false},
        {{"list", "displays", "--json"}, true},
        {{"read", "displays"}, true},
        {{"read", "diagnostics", "--json"}, true},
        {{"preview", "import-plan", "--file", "settings.json"}, true},
        {{"apply-safe-preset", "Evening", "--all-visible"}, true},
        {{"apply-safe-scene", "Reading", "--display", "2"}, true},
        {{"display-config", "rollback"}, true},
        {{"display-config", "plan", "--file", "display.toml"}, true},
        // Malformed uses of a command are left to the command, after the platform, as always.
        {{"list"}, true},
        {{"list", "presets", "scenes"}, true},
        {{"read", "Settings"}, true},
        {{"list", "monitors"}, true},
    };
    // Rows that need no platform come first in the table, and that order matters: the recorded
    // gamma writes are not cleared per row, so a row that writes colour would upset the empty
    // check of a later one.
    for (const auto& testCase : cases) {
        // Names the row in a failure, for example "cli list presets --json".
        std::string described = "cli";
        for (const auto& argument : testCase.arguments) described += " " + argument;
        SCOPED_TRACE(described);
        EXPECT_EQ(CLI::needsDisplayPlatform(testCase.arguments), testCase.needs);

        // The display fake and the counter live through the whole loop, so requests from the
        // previous row must be dropped before this one is judged.
        displayProvider->brightnessRequests.clear();
        monitorAccessQuestions = 0;
        const auto withPlatform = run(testCase.arguments, true);
        // For rows that need the platform, only the rule's answer is checked. The run with the
        // fakes has still taken place, but its result is not compared.
        if (testCase.needs) continue;
        // What runs without the platform never asks it anything ...
        EXPECT_TRUE(displayProvider->brightnessRequests.empty());
        EXPECT_EQ(monitorAccessQuestions, 0);
        EXPECT_TRUE(gamma->writes().empty());
        // ... so without it the run says exactly the same.
        const auto without = run(testCase.arguments, false);
        EXPECT_EQ(without.status, withPlatform.status);
        EXPECT_EQ(without.output, withPlatform.output);
        EXPECT_EQ(without.error, withPlatform.error);
    }
}

// Equal output with and without the platform could still be equally wrong, so this looks for the
// stored names themselves.
TEST_F(CLIDisplayPlatformNeedTest, TheSavedStateCommandsShowTheSavedRecords) {
    const auto presets = run({"list", "presets"}, false);
    EXPECT_EQ(presets.status, 0) << presets.error;
    EXPECT_NE(presets.output.find("Evening"), std::string::npos) << presets.output;
    const auto scenes = run({"list", "scenes", "--json"}, false);
    EXPECT_EQ(scenes.status, 0) << scenes.error;
    // The search includes the quotes, so the name must appear as a complete JSON string and not as
    // part of a longer one.
    EXPECT_NE(scenes.output.find("\"Reading\""), std::string::npos) << scenes.output;
    const auto settings = run({"read", "settings"}, false);
    EXPECT_EQ(settings.status, 0) << settings.error;
    EXPECT_FALSE(settings.output.empty());
}

} // namespace
} // namespace ulvo
