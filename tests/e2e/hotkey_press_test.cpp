#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualMainQueue.h"
#include "Platform/Simulated/SimulatedGlobalHotKeyPlatform.h"
#include "Services/HotKeys/PlatformGlobalHotKeyRegistrar.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// The user presses a global hot key in another process: `ulvo-sim press-hotkey` writes the press
// into the world file and the registrar of this process delivers it to the registered binding.
TEST(HotKeyPressAcrossProcesses, SimPressReachesTheRegisteredBinding) {
    test::TempDir dir;
    const auto worldPath = dir / "world.json";
    auto queue = std::make_shared<ManualMainQueue>();
    PlatformGlobalHotKeyRegistrar registrar(
        std::make_shared<platform::sim::SimulatedGlobalHotKeyPlatform>(platform::sim::SimulatedWorldFile(worldPath)),
        queue);
    std::vector<std::string> activations;
    registrar.setActivationHandler([&](const std::string& id) { activations.push_back(id); });
    const GlobalHotKeyBinding brightnessDown{"brightness-down",
                                             GlobalHotKeyCommand::brightness(BrightnessHotKeyDirection::down), true,
                                             HotKeyCombination::defaultBrightnessDown()};
    ASSERT_EQ(registrar.reconcile({brightnessDown}).registeredCount, 1);

    const auto result = test::runCommand(
        {ULVO_SIM_EXECUTABLE, "--world", worldPath.string(), "press-hotkey", "33", "command", "option", "control"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "hot key 33 with command+option+control pressed (press 1)\n");

    EXPECT_TRUE(queue->runUntil([&] { return !activations.empty(); }));
    EXPECT_THAT(activations, ::testing::ElementsAre("brightness-down"));
}

} // namespace
} // namespace ulvo
