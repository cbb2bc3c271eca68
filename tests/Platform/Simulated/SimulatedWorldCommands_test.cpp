/*
 * Runs ulvo-sim commands in-process against a world file and checks the exit status, both output
 * texts and the world that is left behind. The run helper points each command at the test's own
 * file, after which the tests read the world again to see the effect. Accepted commands are
 * checked for their change and for how far the reconfiguration counter moves: connection,
 * position, mode and HDR changes count, while names, serial numbers, backlight and faults do not.
 * Refused commands must leave the file the same byte for byte.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

class SimulatedWorldCommandsTest : public SimulatedWorldTest {
protected:
    SimulatedWorldCommandResult run(std::vector<std::string> arguments) {
        // The option is placed before the command, so {"reset"} becomes --world, the path, reset.
        // An empty list still gets the option, which is how the case without a command is reached.
        arguments.insert(arguments.begin(), {"--world", worldPath.string()});
        return runSimulatedWorldCommand(arguments);
    }

    // Hands back a reference and not a copy, so callers keep the world they passed in alive while
    // they use it.
    const nlohmann::json& displayOf(const nlohmann::json& w, DisplayID display) {
        const auto* entry = findDisplay(w, display);
        EXPECT_TRUE(entry);
        return *entry;
    }

    // Returns a copy. If no monitor matches, the failure is recorded and the result is a null
    // value, which then also fails the caller's comparison.
    nlohmann::json monitorOf(const nlohmann::json& w, const char* uuid) {
        for (const auto& monitor : w["monitors"])
            if (monitor["displayUUID"] == uuid) return monitor;
        ADD_FAILURE() << "no monitor for " << uuid;
        return {};
    }
};

TEST_F(SimulatedWorldCommandsTest, EachCommandChangesTheWorld) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        // Receives the world as read after the command, so it sees what was stored and not just
        // what the command printed.
        std::function<void(const nlohmann::json&)> check;
        int reconfigurations; // how far the counter moves
    };
    // The rows run in order on one world and build on each other. The second disconnect finds
    // display 3 already offline, connect brings it back, the repeated rename and serial find
    // nothing to change, and clear removes the faults set just before it.
    const Case cases[] = {
        {{"disconnect", "3"},
         "display 3 disconnected\n",
         [&](const nlohmann::json& w) { EXPECT_EQ(displayOf(w, 3)["online"], false); },
         1},
        {{"disconnect", "3"}, "display 3 is already disconnected\n", [](const nlohmann::json&) {}, 0},
        {{"connect", "3"},
         "display 3 connected\n",
         [&](const nlohmann::json& w) { EXPECT_EQ(displayOf(w, 3)["online"], true); },
         1},
        {{"move", "3", "-1920", "-200"},
         "display 3 moved to -1920, -200\n",
         [&](const nlohmann::json& w) {
             // The command gives only the new origin. The width and height must come through
             // unchanged, and negative coordinates are valid.
             EXPECT_EQ(boundsOf(displayOf(w, 3)), (PlatformRect{-1920, -200, 1920, 1080}));
         },
         1},
        {{"mode", "2", "37"},
         "display 2 switched to mode 37\n",
         [&](const nlohmann::json& w) {
             EXPECT_EQ(displayOf(w, 2)["currentModeID"], 37);
             // Only the size follows the new mode, while the origin stays. X = 1512 is the width
             // of the built-in display in its 1512x982 mode, so display 2 still starts at that
             // display's right edge.
             EXPECT_EQ(boundsOf(displayOf(w, 2)), (PlatformRect{1512, 0, 1920, 1080}));
         },
         1},
        {{"hdr", "2", "on"},
         "display 2 HDR on\n",
         [&](const nlohmann::json& w) { EXPECT_EQ(displayOf(w, 2)["hdr"], true); },
         1},
        {{"rename", "2", "Left 27 ✓"},
         "display 2 renamed to \"Left 27 ✓\"\n",
         [&](const nlohmann::json& w) { EXPECT_EQ(displayOf(w, 2)["name"], "Left 27 ✓"); },
         0},
        {{"rename", "2", "Left 27 ✓"}, "display 2 is already named \"Left 27 ✓\"\n", [](const nlohmann::json&) {}, 0},
        {{"serial", "3", "0x1234"},
         "display 3 serial number set to 4660\n",
         [&](const nlohmann::json& w) { EXPECT_EQ(displayOf(w, 3)["serial"], 4660); },
         0},
        {{"serial", "3", "0"},
         "display 3 serial number set to 0\n",
         [&](const nlohmann::json& w) { EXPECT_EQ(displayOf(w, 3)["serial"], 0); },
         0},
        {{"serial", "3", "0"}, "display 3 serial number is already 0\n", [](const nlohmann::json&) {}, 0},
        {{"brightness", "0.4"},
         "backlight set to 0.4\n",
         [](const nlohmann::json& w) { EXPECT_EQ(w["backlight"]["services"][0]["brightness"], 0.4); },
         0},
        {{"fault", "2", "noReply", "on"},
         "fault noReply of the monitor on display 2 set to true\n",
         [&](const nlohmann::json& w) { EXPECT_EQ(monitorOf(w, referenceUUID)["faults"]["noReply"], true); },
         0},
        {{"fault", "3", "writeFailureCode", "0xE00002BC"},
         "fault writeFailureCode of the monitor on display 3 set to -536870212\n",
         [&](const nlohmann::json& w) {
             // 0xE00002BC is 3758097084 as an unsigned number. The field is a signed 32-bit value,
             // so 2^32 is subtracted and -536870212 is stored.
             EXPECT_EQ(monitorOf(w, officeUUID)["faults"]["writeFailureCode"], -536870212);
         },
         0},
        {{"fault", "3", "readBackOffset", "-2"},
         "fault readBackOffset of the monitor on display 3 set to -2\n",
         [&](const nlohmann::json& w) { EXPECT_EQ(monitorOf(w, officeUUID)["faults"]["readBackOffset"], -2); },
         0},
        {{"fault", "3", "clear"},
         "faults of the monitor on display 3 cleared\n",
         [&](const nlohmann::json& w) {
             // Both values were set by the rows just above, so zero here shows that clear reset
             // more than one fault at once.
             const auto faults = monitorOf(w, officeUUID)["faults"];
             EXPECT_EQ(faults["writeFailureCode"], 0);
             EXPECT_EQ(faults["readBackOffset"], 0);
         },
         0},
    };
    for (const auto& c : cases) {
        // Reads the second argument without a check, so a row in this table needs at least two.
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        // The counter is compared with its value just before the command, so a row states only its
        // own step and not a running total.
        const auto before = reconfigurationCount(world.read());
        const auto result = run(c.arguments);
        // Fatal, because later rows rely on the state that this one should have produced.
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, c.output);
        EXPECT_EQ(result.standardError, "");
        const auto after = world.read();
        c.check(after);
        EXPECT_EQ(reconfigurationCount(after), before + c.reconfigurations);
    }
}

TEST_F(SimulatedWorldCommandsTest, BadInputExplainsItselfAndLeavesTheWorldAlone) {
    world.read(); // create the file
    // Taken once before all rows. One comparison after the loop then covers every refused command.
    const auto bytes = worldBytes();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
        // True where the arguments themselves are wrong, such as a missing number or an unknown
        // name. False where they can be read but cannot be applied, such as an absent display or
        // mode, or a hangMs of -5.
        bool showsUsage;
    };
    // Some rows test the edges of parsing. 4294967296 is 2^32, one more than the largest serial
    // number; "12ab" starts like a number but does not end like one; "nan" is a valid
    // floating-point text that lies in no range; and the byte 0xFF never occurs in UTF-8.
    const Case cases[] = {
        {{}, "no command given", true},
        {{"teleport", "1"}, "unknown command \"teleport\"", true},
        {{"connect"}, "\"connect\" takes 1 argument", true},
        {{"connect", "two"}, "display number expected, got \"two\"", true},
        {{"connect", "-1"}, "display number expected", true},
        {{"connect", "9"}, "display 9 does not exist", false},
        {{"move", "2", "10"}, "\"move\" takes 3 arguments", true},
        {{"move", "2", "1.5", "0"}, "X must be a whole number", true},
        {{"move", "2", "0", "99999999999"}, "Y must be a whole number", true},
        {{"mode", "1", "31"}, "display 1 has no mode 31", false},
        {{"hdr", "2", "maybe"}, "HDR must be on or off", true},
        {{"hdr", "3", "on"}, "display 3 cannot show HDR", false},
        {{"brightness", "1.5"}, "brightness must be a number from 0 to 1", true},
        {{"brightness", "nan"}, "brightness must be a number from 0 to 1", true},
        {{"fault", "2", "meltdown", "1"}, "unknown fault \"meltdown\"", true},
        {{"fault", "2", "hangMs", "-5"}, "fault hangMs is out of range", false},
        {{"fault", "2", "noReply", "3"}, "noReply must be on or off", true},
        {{"fault", "1", "noReply", "on"}, "display 1 has no monitor that answers on I2C", false},
        {{"fault", "2"}, "\"fault\" takes N NAME VALUE, or N clear", true},
        {{"show", "--yaml"}, "\"show\" takes only --json", true},
        {{"rename", "2"}, "\"rename\" takes 2 arguments", true},
        {{"rename", "2", ""}, "NAME must not be empty", true},
        {{"rename", "2", "bad \xff name"}, "NAME must be UTF-8 text", true},
        {{"rename", "9", "Nine"}, "display 9 does not exist", false},
        {{"serial", "2", "-1"}, "SERIAL must be a whole number from 0 to 4294967295", true},
        {{"serial", "2", "4294967296"}, "SERIAL must be a whole number from 0 to 4294967295", true},
        {{"serial", "2", "12ab"}, "SERIAL must be a whole number", true},
        {{"serial", "9", "1"}, "display 9 does not exist", false},
    };
    for (const auto& c : cases) {
        std::string joined;
        // Rows here have from none to four arguments, so the trace joins whatever there is instead
        // of indexing into the list.
        for (const auto& a : c.arguments) joined += a + " ";
        SCOPED_TRACE(joined);
        const auto result = run(c.arguments);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardOutput, "");
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix without scanning the whole text.
        EXPECT_EQ(result.standardError.rfind("ulvo-sim: ", 0), 0u) << result.standardError;
        EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
        // Compares two booleans, so a usage text that appears where it should not fails just like
        // one that is missing.
        EXPECT_EQ(result.standardError.find("usage: ulvo-sim") != std::string::npos, c.showsUsage);
    }
    EXPECT_EQ(worldBytes(), bytes);
}

TEST_F(SimulatedWorldCommandsTest, ShowPrintsTheWorldAsTextOrJSON) {
    // HDR is switched on first so that the text form has the "HDR on (headroom 4)" part to show.
    ASSERT_EQ(run({"hdr", "2", "on"}).exitStatus, 0);
    const auto json = run({"show", "--json"});
    ASSERT_EQ(json.exitStatus, 0);
    // The parsed values are compared, so indentation and key order in the output do not matter.
    EXPECT_EQ(nlohmann::json::parse(json.standardOutput), world.read());

    const auto text = run({"show"}).standardOutput;
    // Only selected pieces are looked for, which leaves the layout around them free to change. A
    // failure prints the missing piece and the whole text.
    for (const char* piece :
         {"display 1: Built-in Display (online, main, built-in)", "mode 7: 1512x982 (3024x1964 px) 120 Hz",
          "21: 1512x982 120 Hz (low-resolution duplicate)", "33: 3840x2160 60 Hz [flags 0x200003]",
          "HDR on (headroom 4)", "backlight service 4101", "monitor on 5E2A7C10-4B8F-4D21-9C33-6A0F1B2C0202"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

TEST_F(SimulatedWorldCommandsTest, ResetReturnsToTheDefaultButKeepsCounting) {
    // Two changes that each move the counter by one, so the reset has both a state to undo and a
    // count to preserve.
    ASSERT_EQ(run({"disconnect", "2"}).exitStatus, 0);
    ASSERT_EQ(run({"move", "3", "0", "1000"}).exitStatus, 0);
    const auto result = run({"reset"});
    ASSERT_EQ(result.exitStatus, 0);
    const auto after = world.read();
    EXPECT_EQ(displayOf(after, 2)["online"], true);
    EXPECT_EQ(boundsOf(displayOf(after, 3)).x, -1920);
    // Every process still sees a change, even though the world is new.
    EXPECT_EQ(reconfigurationCount(after), 3u);
    EXPECT_EQ(after["colorProfiles"]["changeCount"], 1);

    // A file that is not a world at all is replaced as well.
    std::ofstream(worldPath) << "garbage";
    // The temporary stream closes at the end of its statement, so the text is on disk before show
    // reads it. Commands that need a readable world fail here, while reset does not depend on the
    // old content.
    EXPECT_EQ(run({"show"}).exitStatus, 1);
    ASSERT_EQ(run({"reset"}).exitStatus, 0);
    // The default world has three displays, so this count shows that the file was really rebuilt.
    EXPECT_EQ(displayEntries(world.read()).size(), 3u);
}

TEST_F(SimulatedWorldCommandsTest, HelpIsNotAnError) {
    // The same usage text accompanies some errors, but there it goes to standard error with status
    // 1. Asked for directly, it is the normal output and the status is 0.
    const auto result = run({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, simulatedWorldUsage());
}

} // namespace
} // namespace ulvo::platform::sim::test
