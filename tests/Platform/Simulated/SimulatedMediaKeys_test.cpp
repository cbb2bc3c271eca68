/*
 * Drives the simulator's command line for media keys, cursor, accessibility and event tap, and
 * checks both the printed text and the world it leaves behind. Commands run in process through
 * runSim, which points them at the fixture's world file; the tests then read that file back or
 * edit it directly. Presses get rising sequence numbers and live in a log of limited size.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedMediaKeys.h"
#include "Platform/Simulated/SimulatedWorldCommands.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

class SimulatedMediaKeyCommandsTest : public SimulatedWorldTest {
protected:
    // Puts the world option in front of the command, so a test names only the part it is about and
    // never touches another world.
    SimulatedWorldCommandResult runSim(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--world", worldPath.string()});
        return runSimulatedWorldCommand(arguments);
    }
};

TEST_F(SimulatedMediaKeyCommandsTest, PressesAreNumberedAndListed) {
    EXPECT_EQ(runSim({"media-key", "brightness-up"}).standardOutput, "brightness-up pressed (press 1)\n");
    EXPECT_EQ(runSim({"media-key", "mute"}).standardOutput, "mute pressed (press 2)\n");
    const auto presses = mediaKeyPresses(world.read());
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0],
              (SimulatedMediaKeyPress{1, SimulatedMediaKey::brightnessUp, SimulatedMediaKeyOutcome::unhandled}));
    EXPECT_EQ(presses[1].key, SimulatedMediaKey::mute);

    // The outcome is recorded by sequence number, not by position in the log; true means that the
    // press was still there.
    world.modify([](nlohmann::json& w) { EXPECT_TRUE(recordMediaKeyOutcome(w, 2, SimulatedMediaKeyOutcome::taken)); });
    const auto shown = runSim({"show"}).standardOutput;
    EXPECT_NE(shown.find("media keys: accessibility granted, interception can start\n"
                         "  press 1: brightness-up (unhandled)\n"
                         "  press 2: mute (taken)\n"),
              std::string::npos)
        << shown;
}

TEST_F(SimulatedMediaKeyCommandsTest, TheWorldKeepsOnlyTheNewestPresses) {
    // Works on a copy in memory, so the many presses cost no file writes.
    nlohmann::json w = world.read();
    for (std::size_t press = 0; press < mediaKeyPressLogCapacity + 5; ++press)
        pressMediaKey(w, SimulatedMediaKey::volumeDown);
    const auto presses = mediaKeyPresses(w);
    ASSERT_EQ(presses.size(), mediaKeyPressLogCapacity);
    // Five presses more than the log holds push out numbers 1 to 5, so the oldest one left is 6.
    // Numbering goes on regardless of what was dropped, which is why the last sequence exceeds the
    // log size.
    EXPECT_EQ(presses.front().sequence, 6u);
    EXPECT_EQ(lastMediaKeyPressSequence(w), mediaKeyPressLogCapacity + 5);
    EXPECT_FALSE(recordMediaKeyOutcome(w, 1, SimulatedMediaKeyOutcome::taken)) << "forgotten";
}

TEST_F(SimulatedMediaKeyCommandsTest, CursorPermissionAndInterceptionSwitches) {
    // A negative coordinate has to be read as a number and not as an option.
    EXPECT_EQ(runSim({"cursor", "-120.5", "300"}).standardOutput, "cursor moved to -120.5, 300\n");
    auto w = world.read();
    EXPECT_EQ(numberField(w["cursor"], "x"), -120.5);
    EXPECT_EQ(numberField(w["cursor"], "y"), 300);
    // Both switches start out on in a new world, so the "off" commands below really change
    // something.
    EXPECT_TRUE(isAccessibilityTrusted(w));
    EXPECT_TRUE(isMediaKeyEventTapAvailable(w));

    EXPECT_EQ(runSim({"accessibility", "off"}).standardOutput, "accessibility permission withdrawn\n");
    EXPECT_EQ(runSim({"event-tap", "off"}).standardOutput, "media-key interception cannot start\n");
    w = world.read();
    EXPECT_FALSE(isAccessibilityTrusted(w));
    EXPECT_FALSE(isMediaKeyEventTapAvailable(w));
    EXPECT_EQ(runSim({"accessibility", "on"}).exitStatus, 0);
    EXPECT_TRUE(isAccessibilityTrusted(world.read()));
}

TEST_F(SimulatedMediaKeyCommandsTest, BadInputChangesNothing) {
    runSim({"show"}); // creates the world
    const auto before = worldBytes();
    // Covers an unknown key name, missing and surplus arguments, and an unknown switch word. The
    // cursor cases are texts a number parser may accept or overflow on: nan and inf are not
    // finite, and 1e999 is beyond the range of a double.
    const std::vector<std::vector<std::string>> badCommands{
        {"media-key", "brightness"},
        {"media-key"},
        {"media-key", "mute", "mute"},
        {"cursor", "1"},
        {"cursor", "nan", "2"},
        {"cursor", "1", "inf"},
        {"cursor", "1e999", "0"},
        {"accessibility", "maybe"},
        {"event-tap"},
    };
    for (const auto& command : badCommands) {
        const auto result = runSim(command);
        EXPECT_EQ(result.exitStatus, 1) << command[0];
        EXPECT_NE(result.standardError.find("usage: ulvo-sim"), std::string::npos) << command[0];
    }
    // Comparing the raw bytes also catches a rewrite that keeps the meaning but changes the text.
    EXPECT_EQ(worldBytes(), before);
}

} // namespace
} // namespace ulvo::platform::sim::test
