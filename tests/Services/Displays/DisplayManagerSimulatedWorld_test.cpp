/*
 * Runs the display manager and the backlight brightness controller together over a simulated world
 * kept in a file. A helper struct wires up what one process would hold, and its full read returns
 * displays with names, modes and brightness. The first test checks the default world through that
 * read. The second changes brightness and mode in one process and then builds another over the
 * same path, so the file is the way the changes get across.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedBacklightPlatform.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Displays/DisplayManager.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// The manager and the brightness controller of one process over a fresh simulated world.
struct SimulatedProcess {
    // Members are initialized in the order they are declared, not in the order written here. The
    // cache needs the backlight and display platforms, and the controller needs the cache, so the
    // declarations below must keep that order. The two platforms get separate world file objects
    // for one path.
    explicit SimulatedProcess(const std::filesystem::path& worldPath)
        : displays(
              std::make_shared<platform::sim::SimulatedDisplayPlatform>(platform::sim::SimulatedWorldFile(worldPath))),
          backlight(std::make_shared<platform::sim::SimulatedBacklightPlatform>(
              platform::sim::SimulatedWorldFile(worldPath))),
          cache(std::make_shared<BacklightCache>(backlight, displays)),
          brightness(std::make_shared<BacklightBrightnessController>(cache, backlight)), manager(displays) {}

    // The two flags ask for modes and brightness, and the names are read from the same manager
    // just before.
    std::vector<DisplaySnapshot> fullRead() {
        return manager.activeDisplays(*brightness, {true, true, manager.screenNamesByDisplayID()});
    }

    std::shared_ptr<platform::sim::SimulatedDisplayPlatform> displays;
    std::shared_ptr<platform::sim::SimulatedBacklightPlatform> backlight;
    std::shared_ptr<BacklightCache> cache;
    std::shared_ptr<BacklightBrightnessController> brightness;
    DisplayManager manager;
};

class DisplayManagerSimulatedWorldTest : public ::testing::Test {
protected:
    TempDir dir;
    // The path is built from the directory and the process from the path, so the order of these
    // three matters. Destruction runs the other way round, so the process is gone before the
    // directory object is.
    std::filesystem::path worldPath = dir / "world.json";
    SimulatedProcess process{worldPath};
};

TEST_F(DisplayManagerSimulatedWorldTest, ListsTheThreeDefaultDisplays) {
    const auto displays = process.fullRead();
    ASSERT_EQ(displays.size(), 3u);

    const auto& panel = displays[0];
    EXPECT_EQ(panel.id, 1u);
    EXPECT_EQ(panel.name, "Built-in Display");
    EXPECT_TRUE(panel.isBuiltin);
    EXPECT_TRUE(panel.isMain);
    EXPECT_EQ(panel.hardwareBrightness, 0.75);
    ASSERT_TRUE(panel.currentMode);
    EXPECT_EQ(panel.currentMode->id, "7-1512x982-3024x1964-120.00");
    EXPECT_EQ(panel.currentMode->label(), "1512×982 · 3024×1964 px · 120 Hz");
    // The list starts with the largest mode, here 3600×2338 pixels, and not with the current one.
    EXPECT_EQ(panel.modes.front().id, "3-1800x1169-3600x2338-120.00");
    // Mode 21 has the same 1512×982 points as the current mode 7, but as many pixels as points
    // instead of twice as many each way.
    EXPECT_TRUE(std::any_of(panel.modes.begin(), panel.modes.end(), [](const auto& mode) {
        return mode.id == "21-1512x982-1512x982-120.00";
    })) << "low-resolution duplicates are listed";

    const auto& reference = displays[1];
    EXPECT_EQ(reference.id, 2u);
    EXPECT_EQ(reference.name, "Ulvo Reference 27");
    EXPECT_EQ(reference.serialNumber, 808464432u);
    // The left edge at 1512 is the width of the panel's current mode, so this display adjoins it
    // on the right.
    EXPECT_EQ(reference.bounds, (DisplayRect{1512, 0, 2560, 1440}));
    EXPECT_EQ(reference.hardwareBrightness, std::nullopt);
    EXPECT_EQ(std::count_if(reference.modes.begin(), reference.modes.end(),
                            [](const auto& mode) { return mode.id == "33-3840x2160-3840x2160-60.00"; }),
              1)
        << "the mode listed twice with other flags appears once";

    const auto& office = displays[2];
    EXPECT_EQ(office.id, 3u);
    EXPECT_EQ(office.name, "Ulvo Office 24");
    EXPECT_FALSE(office.isMain);
    // A display left of the main one has a negative origin: -1920 plus the width of 1920 ends at
    // 0, where the panel begins.
    EXPECT_EQ(office.bounds, (DisplayRect{-1920, 0, 1920, 1080}));
    EXPECT_EQ(office.hardwareBrightness, std::nullopt);
}

// Display 1 is the one with a backlight here, so the same call on display 2 must give an error and
// not pass silently.
TEST_F(DisplayManagerSimulatedWorldTest, BrightnessAndModeChangesReachAnotherProcess) {
    ASSERT_EQ(process.brightness->setBrightness(1, 0.4), std::nullopt);
    EXPECT_EQ(process.brightness->setBrightness(2, 0.4), DisplayControlError::brightnessUnsupported());
    // The cache keeps one reference for its own use. A reference taken while setting the level and
    // not given back would make this 2.
    EXPECT_EQ(process.backlight->referenceCount(4101), 1) << "only the cache's reference is held";

    // The target is built by hand instead of taken from a read, which shows that number, sizes and
    // rate are enough for the manager to find the mode.
    const auto sixtyHertz = DisplayModeSnapshot::make(8, 1512, 982, 3024, 1964, 60, false);
    ASSERT_EQ(process.manager.setMode(sixtyHertz, 1), std::nullopt);

    // Built after both changes and sharing no object with the first process, so it cannot see
    // values that were merely held in memory.
    SimulatedProcess other{worldPath};
    const auto displays = other.fullRead();
    ASSERT_FALSE(displays.empty());
    EXPECT_EQ(displays[0].hardwareBrightness, 0.4) << "the level set, as the backlight holds it";
    ASSERT_TRUE(displays[0].currentMode);
    EXPECT_EQ(displays[0].currentMode->id, "8-1512x982-3024x1964-60.00");
}

} // namespace
} // namespace ulvo::test
