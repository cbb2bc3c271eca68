/*
 * Connects the simulated display platform to the screen environment used by the card, and checks
 * that screens and pointer come through with the right coordinates. One test goes further and lets
 * a window controller place a fake panel from that environment. The platform reads a world file in
 * a temporary folder, so a change to the file or the cursor shows up in the next query.
 */
#include "Services/HUD/BrightnessHUDPlatformScreens.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Foundation/ManualMainQueue.h"
#include "Services/HUD/BrightnessHUDWindowController.h"
#include "Support/Fakes/FakeBrightnessHUDPanel.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using platform::sim::SimulatedDisplayPlatform;
using platform::sim::SimulatedWorldFile;

class BrightnessHUDPlatformScreensTest : public ::testing::Test {
protected:
    // The order of these members matters: the world file lies in the folder and the platform is
    // built on the world, so each needs the one before it.
    test::TempDir dir;
    SimulatedWorldFile world{dir / "world.json"};
    std::shared_ptr<SimulatedDisplayPlatform> displays = std::make_shared<SimulatedDisplayPlatform>(world);
};

TEST_F(BrightnessHUDPlatformScreensTest, ScreensAndPointerOfTheSimulatedWorld) {
    const auto environment = brightnessHUDPlatformScreens(displays);
    // The default world: built-in main panel, the reference monitor right of it, the office
    // monitor left of it.
    const std::vector<BrightnessHUDScreen> expected{
        {1, {0, 0, 1512, 982}, {0, 0, 1512, 982}, true},
        {2, {1512, 0, 2560, 1440}, {1512, 0, 2560, 1440}, false},
        {3, {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1080}, false},
    };
    EXPECT_EQ(environment.screens(), expected);

    ASSERT_TRUE(displays->moveCursor({2000, 300}));
    EXPECT_EQ(environment.mouseLocation(), (DisplayPoint{2000, 300}));

    // The environment was made before the display was removed, so a count of 2 shows that the
    // screens are asked for again on each call.
    world.modify([](nlohmann::json& document) { platform::sim::disconnectDisplay(document, 2); });
    EXPECT_EQ(environment.screens().size(), 2U);
}

TEST_F(BrightnessHUDPlatformScreensTest, CardFollowsThePointerAcrossSimulatedScreens) {
    ManualMainQueue queue;
    std::shared_ptr<test::FakeBrightnessHUDPanel> panel;
    BrightnessHUDWindowController controller(
        queue, brightnessHUDPlatformScreens(displays), [&](std::shared_ptr<BrightnessHUDViewModel>) {
            panel = std::make_shared<test::FakeBrightnessHUDPanel>(queue, queue.now());
            return panel;
        });
    // No display is set on this record, which leaves the choice of screen to the pointer.
    BrightnessHotKeyFeedback volume;
    volume.kind = BrightnessHotKeyFeedback::Kind::volume;

    ASSERT_TRUE(displays->moveCursor({-1000, 500}));
    controller.present(volume);
    // Office monitor: centre -960, lift 90 above 1080.
    EXPECT_EQ(panel->frame, (DisplayRect{-1100, 858, 280, 132}));

    // Row 1439 is the last whole one inside a screen 1440 high. From the centre and lift below, x
    // is 2792 - 140 = 2652 and y is 1440 - 120 - 132 = 1188.
    ASSERT_TRUE(displays->moveCursor({3000, 1439}));
    controller.present(volume);
    // Reference monitor: centre 2792, lift 120 above 1440.
    EXPECT_EQ(panel->frame, (DisplayRect{2652, 1188, 280, 132}));
}

TEST(BrightnessHUDPlatformScreensWithoutPlatformTest, NoScreensAndNoPointer) {
    // A null platform is accepted and gives an environment that can still be called, with an empty
    // answer from both functions.
    const auto environment = brightnessHUDPlatformScreens(nullptr);
    EXPECT_TRUE(environment.screens().empty());
    EXPECT_EQ(environment.mouseLocation(), std::nullopt);
}

} // namespace
} // namespace ulvo
