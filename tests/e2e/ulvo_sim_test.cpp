/*
 * Drives the simulator tool through its command line and checks its exit status, its output and
 * the world it leaves behind. Each test gets its own temporary folder, and the fixture passes the
 * world's path through the environment. State is read back as JSON from the tool, as raw bytes
 * from the file, or through the main program's display listing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using test::runCommand;

class SimTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string worldPath = (dir / "world.json").string();

    // Names the world by environment variable, not by option, which lets a test add the option and
    // see which one wins. The state folder is also kept inside the temporary one.
    test::CommandResult sim(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ULVO_SIM_EXECUTABLE);
        return runCommand(arguments, {{"ULVO_SIMULATION", worldPath}, {"XDG_STATE_HOME", (dir / "state").string()}});
    }

    // A failed run is reported here with the tool's error text before its output is parsed.
    nlohmann::json worldJSON() {
        const auto result = sim({"show", "--json"});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        return nlohmann::json::parse(result.standardOutput);
    }

    std::string fileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
};

TEST_F(SimTest, CreatesTheDefaultWorldAndChangesIt) {
    auto world = worldJSON();
    ASSERT_EQ(world["displays"].size(), 3u);
    EXPECT_EQ(world["displays"][0]["name"], "Built-in Display");
    EXPECT_EQ(world["monitors"].size(), 2u);

    const auto disconnect = sim({"disconnect", "2"});
    ASSERT_EQ(disconnect.exitStatus, 0) << disconnect.standardError;
    EXPECT_EQ(disconnect.standardOutput, "display 2 disconnected\n");
    ASSERT_EQ(sim({"fault", "3", "corruptChecksumCount", "2"}).exitStatus, 0);

    world = worldJSON();
    EXPECT_EQ(world["displays"][1]["online"], false);
    EXPECT_EQ(world["reconfigurationCount"], 1);
    // Indexes count list entries, not display numbers: with three displays but two monitors, the
    // fault set on display 3 appears at monitor index 1.
    EXPECT_EQ(world["monitors"][1]["faults"]["corruptChecksumCount"], 2);
    EXPECT_NE(sim({"show"}).standardOutput.find("display 2: Ulvo Reference 27 (disconnected)"), std::string::npos);
}

TEST_F(SimTest, BadInputFailsWithUsageAndLeavesTheFileAlone) {
    ASSERT_EQ(sim({"show"}).exitStatus, 0);
    const auto before = fileBytes(worldPath);
    // The cases are no command at all, a missing argument, a mode number that is refused, a
    // negative brightness and a word that is no value for the fault.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"mode", "2"}, {"mode", "2", "999"}, {"brightness", "-1"}, {"fault", "2", "noReply", "perhaps"}}) {
        const auto result = sim(arguments);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardOutput, "");
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix check.
        EXPECT_EQ(result.standardError.rfind("ulvo-sim: ", 0), 0u) << result.standardError;
    }
    EXPECT_NE(sim({}).standardError.find("usage: ulvo-sim"), std::string::npos);
    EXPECT_EQ(fileBytes(worldPath), before);
}

TEST_F(SimTest, PlantedNamesAndSerialsAreWhatTheCommandLineSees) {
    EXPECT_NE(sim({"help"}).standardOutput.find("rename N NAME"), std::string::npos);
    EXPECT_NE(sim({"help"}).standardOutput.find("serial N SERIAL"), std::string::npos);
    ASSERT_EQ(sim({"rename", "3", "Desk Left"}).exitStatus, 0);
    ASSERT_EQ(sim({"serial", "3", "77"}).exitStatus, 0);

    // The main program reads the same world file in a process of its own, so the name and serial
    // must have been saved by the tool.
    const auto listed = runCommand({ULVO_EXECUTABLE, "cli", "list", "displays", "--json"},
                                   {{"ULVO_PLATFORM", "simulated"},
                                    {"ULVO_SIMULATION", worldPath},
                                    {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                                    {"TMPDIR", dir.path().string()},
                                    {"DISPLAY", ""}});
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    EXPECT_NE(listed.standardOutput.find("\"Desk Left\""), std::string::npos) << listed.standardOutput;
    // The dashes on both sides make the match exact: a serial of 177 or 770 would not pass.
    EXPECT_NE(listed.standardOutput.find("-serial-77-"), std::string::npos) << listed.standardOutput;
}

TEST_F(SimTest, TheWorldOptionOverridesTheEnvironment) {
    const std::string other = (dir / "other.json").string();
    // The environment still names the fixture's world here, so both sources are given and
    // disagree.
    ASSERT_EQ(sim({"--world", other, "hdr", "2", "on"}).exitStatus, 0);
    std::ifstream in(other);
    EXPECT_EQ(nlohmann::json::parse(in)["displays"][1]["hdr"], true);
    // Without the option the tool reads the fixture's world, where display 2 must still have HDR
    // off.
    EXPECT_EQ(worldJSON()["displays"][1]["hdr"], false);
}

} // namespace
} // namespace ulvo
