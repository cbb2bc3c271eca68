/*
 * Checks the press-hotkey command and the log of presses it keeps in the world. Each press gets
 * the next sequence number, and a reader passes the last number it saw to get only the newer ones.
 * The command tests go through press() and the world file, while the log tests work on a JSON
 * object in memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

class SimulatedHotKeyPressCommandTest : public SimulatedWorldTest {
protected:
    // Puts the world option and the command name in front of the given keys, so a test lists only
    // what follows press-hotkey.
    SimulatedWorldCommandResult press(std::vector<std::string> keys) {
        keys.insert(keys.begin(), {"--world", worldPath.string(), "press-hotkey"});
        return runSimulatedWorldCommand(keys);
    }
};

TEST_F(SimulatedHotKeyPressCommandTest, RecordsNumberedPressesThatReadersFindAfterWhatTheySaw) {
    const auto first = press({"37", "command", "shift"});
    ASSERT_EQ(first.exitStatus, 0) << first.standardError;
    EXPECT_EQ(first.standardOutput, "hot key 37 with command+shift pressed (press 1)\n");
    // The key code may be hexadecimal, and 0x1E is reported as 30.
    EXPECT_EQ(press({"0x1E"}).standardOutput, "hot key 30 pressed (press 2)\n");

    const auto w = world.read();
    EXPECT_EQ(lastHotKeyPressSequence(w), 2u);
    EXPECT_EQ(hotKeyPressesAfter(w, 0),
              (std::vector<SimulatedHotKeyPress>{{1, 37, {"command", "shift"}}, {2, 30, {}}}));
    EXPECT_EQ(hotKeyPressesAfter(w, 1), (std::vector<SimulatedHotKeyPress>{{2, 30, {}}}));
    EXPECT_TRUE(hotKeyPressesAfter(w, 2).empty());
    // A press is not a reconfiguration.
    EXPECT_EQ(reconfigurationCount(w), 0u);
}

TEST_F(SimulatedHotKeyPressCommandTest, OnlyTheNewestPressesAreKept) {
    nlohmann::json w = nlohmann::json::object();
    // Records three presses more than the log holds. Numbers 1 to 3 fall out, so the oldest one
    // kept is 4, and numbering goes on regardless.
    for (std::size_t i = 0; i < hotKeyPressLogCapacity + 3; ++i) recordHotKeyPress(w, 1, {});
    const auto kept = hotKeyPressesAfter(w, 0);
    ASSERT_EQ(kept.size(), hotKeyPressLogCapacity);
    EXPECT_EQ(kept.front().sequence, 4u);
    EXPECT_EQ(kept.back().sequence, hotKeyPressLogCapacity + 3);
}

TEST_F(SimulatedHotKeyPressCommandTest, BadKeysExplainThemselvesAndLeaveTheWorldAlone) {
    world.read(); // create the file
    const auto bytes = worldBytes();
    const struct {
        std::vector<std::string> keys;
        std::string message;
    } cases[] = {
        {{}, "\"press-hotkey\" takes KEYCODE [MODIFIER...]"},
        {{"L", "command"}, "KEYCODE must be a whole number from 0 to 4294967295, got \"L\""},
        {{"-1"}, "KEYCODE must be a whole number"},
        {{"4294967296"}, "KEYCODE must be a whole number"},
        {{"37", "cmd"}, "unknown modifier \"cmd\" (known: control, option, command, shift)"},
    };
    for (const auto& c : cases) {
        const auto result = press(c.keys);
        EXPECT_EQ(result.exitStatus, 1) << c.message;
        // Looks for the message as a part of the output, so a case may give just its beginning.
        EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
    }
    EXPECT_EQ(worldBytes(), bytes);
}

TEST_F(SimulatedHotKeyPressCommandTest, DamagedPressEntriesAreSkipped) {
    nlohmann::json w = nlohmann::json::object();
    // Only the first entry is whole. The second has its key code as text, the third an unknown
    // modifier, and the fourth no modifiers field; each is passed over without affecting the rest.
    w["hotKeyPresses"] = {{"sequence", 4},
                          {"recent",
                           {{{"sequence", 1}, {"keyCode", 5}, {"modifiers", {"command"}}},
                            {{"sequence", 2}, {"keyCode", "5"}, {"modifiers", nlohmann::json::array()}},
                            {{"sequence", 3}, {"keyCode", 5}, {"modifiers", {"hyper"}}},
                            {{"sequence", 4}, {"keyCode", 6}}}}};
    EXPECT_EQ(hotKeyPressesAfter(w, 0), (std::vector<SimulatedHotKeyPress>{{1, 5, {"command"}}}));
}

} // namespace
} // namespace ulvo::platform::sim::test
