#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/CLI/Commands/CLICommandFixture.h"
#include "Support/Fakes/FakeRecoveryJournalStore.h"
#include "Support/Fakes/FakeRollbackStore.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// display-config on a desk where one monitor takes no colour tables (the platform says why).
class DisplayConfigWithoutColorTablesTest : public test::CLICommandFixture {
protected:
    test::TempDir dir;
    std::shared_ptr<test::FakeRollbackStore> rollbacks = std::make_shared<test::FakeRollbackStore>();
    std::shared_ptr<test::FakeRecoveryJournalStore> journal = std::make_shared<test::FakeRecoveryJournalStore>();

    void SetUp() override {
        displayProvider->displays = {test::externalDisplay(2, "Studio", 4242, {0, 0, 2560, 1440}, true),
                                     test::externalDisplay(3, "Office", 77, {2560, 0, 1920, 1080})};
        gamma->withoutTables = {{3, "the desktop gives applications no colour tables"}};
    }

    std::int32_t run(const std::string& file, const std::string& action, bool json) {
        const auto path = dir / "display.toml";
        std::ofstream(path) << file;
        auto cli = makeCLI();
        CLIEnvironment environment = cli.environment();
        environment.displayDesiredStateRollbackStore = rollbacks;
        environment.recoveryJournalStore = journal;
        std::vector<std::string> arguments{"display-config", action, "--file", path.string()};
        if (json) arguments.emplace_back("--json");
        return CLI::production(std::move(environment)).run(arguments);
    }
};

TEST_F(DisplayConfigWithoutColorTablesTest, PlanAndApplySayBlockedWithTheReasonAndWriteNothing) {
    // The command speaks English: the reason too, in the text and the JSON.
    const std::string blocked =
        "Office: software colour unavailable for this display: the desktop gives applications no colour tables";
    const std::string bothDisplays =
        "[[display]]\ndisplayID = 2\nwarmth = 0.3\n[[display]]\ndisplayID = 3\nwarmth = 0.3\n";
    const std::string officeOnly = "[[display]]\ndisplayID = 3\nwarmth = 0.3\n";
    struct Case {
        std::string label;
        std::string file;
        std::string action;
        std::int32_t status;
        std::string standardOutput;
        std::string standardError;
    };
    const std::vector<Case> cases{
        {"plan of a change there alone", officeOnly, "plan", 0,
         "display-config plan: 1 target(s), changes blocked. Local-only; no telemetry; zero writes.\nblocked: " +
             blocked + "\n",
         ""},
        {"plan beside a display with tables", bothDisplays, "plan", 0,
         "display-config plan: 2 target(s), changes found. Local-only; no telemetry; zero writes.\nblocked: " +
             blocked + "\n",
         ""},
        {"apply refuses the whole file", bothDisplays, "apply", 3, "",
         "display-config apply blocked: " + blocked + "\n"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        standardOutput.clear();
        standardError.clear();
        EXPECT_EQ(run(testCase.file, testCase.action, false), testCase.status);
        EXPECT_EQ(standardOutput, testCase.standardOutput);
        EXPECT_EQ(standardError, testCase.standardError);
    }

    // The JSON plan: the change is blocked, never planned, and the reason goes with it.
    standardOutput.clear();
    ASSERT_EQ(run(officeOnly, "plan", true), 0) << standardError;
    const auto plan = outputJSON().at("result").at("displayConfig").at("plan");
    ASSERT_EQ(plan.at("changes").size(), 1u);
    EXPECT_EQ(plan.at("changes").at(0).at("status"), "blocked");
    EXPECT_EQ(plan.at("blockedReasons"), nlohmann::json::array({blocked}));

    // A blocked apply is a result: the whole document on standard output, status 3, its reasons and
    // the plan's in the one language of the command.
    standardOutput.clear();
    standardError.clear();
    ASSERT_EQ(run(officeOnly, "apply", true), 3) << standardError;
    EXPECT_EQ(standardError, "");
    const auto applied = outputJSON().at("result").at("displayConfig");
    EXPECT_EQ(applied.at("blocked"), nlohmann::json::array({blocked}));
    EXPECT_EQ(applied.at("plan").at("blockedReasons"), nlohmann::json::array({blocked}));

    EXPECT_TRUE(gamma->writes().empty());
    EXPECT_EQ(preferences->mutationCount, 0);
}

// A journal entry that cannot be stored does not change the outcome, but the user hears of it: a
// warning line beside the outcome, and "warnings" in the JSON.
TEST_F(DisplayConfigWithoutColorTablesTest, AJournalEntryThatCannotBeStoredIsAWarning) {
    journal->saveRefusal = "Cannot take the lock file /defaults/com.pelloran.ulvo.lock: another process still held it.";
    const std::string warning =
        "The recovery journal entry for this command could not be stored. " + *journal->saveRefusal;
    const std::string officeOnly = "[[display]]\ndisplayID = 3\nwarmth = 0.3\n";

    EXPECT_EQ(run(officeOnly, "apply", false), 3);
    EXPECT_EQ(standardError,
              "display-config apply warning: " + warning +
                  "\ndisplay-config apply blocked: Office: software colour unavailable for this display: the desktop "
                  "gives applications no colour tables\n");

    standardOutput.clear();
    standardError.clear();
    EXPECT_EQ(run(officeOnly, "apply", true), 3);
    EXPECT_EQ(outputJSON()["result"]["displayConfig"]["warnings"], nlohmann::json::array({warning})) << standardOutput;
}

// Reasons that are sentences already follow each other as sentences: never "….; These…".
TEST_F(DisplayConfigWithoutColorTablesTest, BlockedReasonsThatAreSentencesAreJoinedAsSentences) {
    preferences->refuseMutations = true;
    EXPECT_EQ(run("[[display]]\ndisplayID = 2\nwarmth = 0.3\n", "apply", false), 3);
    EXPECT_EQ(standardOutput, "");
    EXPECT_EQ(standardError, "display-config apply blocked: Unable to save the preferences; applied display values "
                             "were not persisted. These displays show their saved values again: Studio.\n");
}

// A missing --file (status 1) is said as a line the file cannot have, line 0, before anything is
// read, in text and JSON alike; help writes the usage as it stands.
TEST_F(DisplayConfigWithoutColorTablesTest, AMissingFileIsLineZeroAndHelpIsTheUsageAsItStands) {
    const std::string missing = "Malformed display.toml line 0: display-config requires --file <display.toml>";
    for (const char* action : {"plan", "drift", "apply"}) {
        SCOPED_TRACE(action);
        standardError.clear();
        EXPECT_EQ(CLI::production(makeCLI().environment()).run({"display-config", action}), 1);
        EXPECT_EQ(standardError, missing + "\n");
        standardError.clear();
        EXPECT_EQ(CLI::production(makeCLI().environment()).run({"display-config", action, "--file", " ", "--json"}), 1);
        EXPECT_EQ(errorJSON()["message"], missing);
    }
    EXPECT_TRUE(displayProvider->brightnessRequests.empty()) << "no display was read";
    standardOutput.clear();
    EXPECT_EQ(CLI::production(makeCLI().environment()).run({"display-config", "help"}), 0);
    EXPECT_TRUE(standardOutput.starts_with("Ulvo display-config (G002)\nUsage:\n")) << standardOutput;
    EXPECT_TRUE(standardOutput.ends_with("are rejected.")) << standardOutput;
}

} // namespace
} // namespace ulvo
