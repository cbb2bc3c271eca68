/*
 * Checks the two cheap ways of refreshing display snapshots, which take over modes from the
 * previous snapshots where a display still matches. A passive refresh reads without modes but with
 * brightness, and falls back to a full read once a display has changed. A lightweight refresh
 * reads neither, and leaves a new display without modes. The fake manager records its requests, so
 * the tests can tell a reused mode from one read again. The last test covers the matching itself,
 * which compares bounds as whole-number rectangles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Services/Displays/DisplaySnapshotBuilder.h"
#include "Services/Displays/PreviousSnapshotMatching.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/Fakes/FakeDisplayManager.h"

namespace ulvo::test {
namespace {

DisplayModeSnapshot mode(std::int32_t id, double rate, bool isCurrent = false) {
    return DisplayModeSnapshot::make(id, 1920, 1080, 1920, 1080, rate, isCurrent);
}

// Model, serial and mode numbers follow from the id, so different ids give different identities
// and modes. Display 2 gets model 41202, serial 802, the current mode 20 at 60 Hz and mode 21 at
// 75 Hz.
DisplaySnapshot display(DisplayID id, std::string name, DisplayRect bounds, bool isMain, double brightness) {
    DisplaySnapshot snapshot;
    snapshot.id = id;
    snapshot.name = std::move(name);
    snapshot.vendorNumber = 4268;
    snapshot.modelNumber = 41200 + id;
    snapshot.serialNumber = 800 + id;
    snapshot.isMain = isMain;
    snapshot.bounds = bounds;
    snapshot.currentMode = mode(static_cast<std::int32_t>(id * 10), 60, true);
    snapshot.modes = {*snapshot.currentMode, mode(static_cast<std::int32_t>(id * 10 + 1), 75)};
    snapshot.hardwareBrightness = brightness;
    return snapshot;
}

// The platform as it is now, in full: modes reported by the fake manager differ from the previous
// snapshots' modes, so that reuse and a full read can be told apart.
std::vector<DisplaySnapshot> platformNow() {
    // Brightness differs from the 0.2 of the previous snapshots, and the loop below adds mode 99,
    // which they lack. A result with mode 99 must come from a full read.
    auto displays = std::vector{display(1, "Built-in Display", {0, 0, 1512, 982}, true, 0.6),
                                display(2, "Studio", {1512, 0, 2560, 1440}, false, 0.5),
                                display(3, "Office", {-1920, 0, 1920, 1080}, false, 0.4)};
    for (auto& snapshot : displays) {
        snapshot.modes.push_back(mode(99, 30));
    }
    return displays;
}

std::vector<DisplaySnapshot> previousSnapshots() {
    return {display(1, "Built-in Display", {0, 0, 1512, 982}, true, 0.2),
            display(2, "Studio", {1512, 0, 2560, 1440}, false, 0.2),
            display(3, "Office", {-1920, 0, 1920, 1080}, false, 0.2)};
}

// The builder shares both fakes with the fixture, so displays set later in a test are seen by it.
// The manager starts without displays.
class DisplaySnapshotBuilderTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeDisplayManager> manager = std::make_shared<FakeDisplayManager>();
    std::shared_ptr<FakeBrightnessController> brightness = std::make_shared<FakeBrightnessController>();
    DisplaySnapshotBuilder builder{manager, brightness};
    const std::map<DisplayID, std::string> names{{2, "Studio"}};
};

TEST_F(DisplaySnapshotBuilderTest, PassiveRefreshReusesModesWhileNothingMoved) {
    // A fraction of a point within the same integral rectangle, and another display made main.
    manager->displays = platformNow();
    // Edges are rounded outward: 1512.3 goes down to 1512, and the right edge 1512.3 + 2559.5 =
    // 4071.8 goes up to 4072, a width of 2560 as before. The height comes out as 1440 in the same
    // way.
    manager->displays[1].bounds = {1512.3, 0.2, 2559.5, 1439.6};
    manager->displays[0].isMain = false;
    manager->displays[2].isMain = true;
    const auto previous = previousSnapshots();

    const auto result = builder.passiveDisplaySnapshots(previous, names);

    ASSERT_EQ(result.size(), 3u);
    for (std::size_t index = 0; index < result.size(); ++index) {
        // The expected snapshot starts from the fresh one and takes over just the modes, so a
        // stale brightness, main flag or rounded bounds would fail the comparison.
        auto expected = manager->displays[index];
        expected.modes = previous[index].modes;
        expected.currentMode = previous[index].currentMode;
        EXPECT_EQ(result[index], expected) << "fresh name, main flag, exact bounds and brightness; old modes";
    }
    EXPECT_EQ(manager->requests(), (std::vector<DisplaySnapshotRequest>{{false, true, names}}))
        << "no mode list is read";
}

// One changed display is enough to read all of them in full, as modes may have changed with it.
TEST_F(DisplaySnapshotBuilderTest, PassiveRefreshReadsEverythingOnceAnyDisplayChanged) {
    struct Case {
        std::string name;
        std::function<void(std::vector<DisplaySnapshot>&)> change;
    };
    // Small moves count once they cross a whole number. An origin of 1511.9 rounds down to 1511
    // instead of 1512. A width of 1920.2 from -1920 puts the right edge at 0.2, which rounds up to
    // 1 and makes the rectangle 1921 wide.
    const std::vector<Case> cases{
        {"moved to another integral rectangle", [](auto& d) { d[1].bounds.x = 1511.9; }},
        {"grew past an integral edge", [](auto& d) { d[2].bounds.width = 1920.2; }},
        {"one of three is new", [](auto& d) { d[2].id = 7; }},
        {"renamed", [](auto& d) { d[1].name = "Studio (2)"; }},
        {"another serial", [](auto& d) { d[1].serialNumber = 1; }},
        {"another model", [](auto& d) { d[1].modelNumber = 1; }},
        {"another vendor", [](auto& d) { d[1].vendorNumber = 1; }},
        {"built-in flag", [](auto& d) { d[2].isBuiltin = true; }},
    };
    for (const auto& c : cases) {
        auto fresh = std::make_shared<FakeDisplayManager>();
        fresh->displays = platformNow();
        c.change(fresh->displays);
        DisplaySnapshotBuilder freshBuilder(fresh, brightness);

        EXPECT_EQ(freshBuilder.passiveDisplaySnapshots(previousSnapshots(), names), fresh->displays) << c.name;
        // The cheap read comes first, as it is what reveals the change, and the full read follows
        // once, still with brightness and the same names.
        EXPECT_EQ(fresh->requests(), (std::vector<DisplaySnapshotRequest>{{false, true, names}, {true, true, names}}))
            << c.name;
    }
}

// Previous snapshots must not reappear when no display is left. The list of requests holds one
// entry from each refresh, with brightness asked for by the first and not by the second.
TEST_F(DisplaySnapshotBuilderTest, WithoutDisplaysBothRefreshesAreEmptyWithoutAFullRead) {
    EXPECT_TRUE(builder.passiveDisplaySnapshots(previousSnapshots(), names).empty());
    EXPECT_TRUE(builder.lightweightDisplaySnapshots(previousSnapshots(), names).empty());
    EXPECT_EQ(manager->requests(), (std::vector<DisplaySnapshotRequest>{{false, true, names}, {false, false, names}}));
}

// Unlike the passive refresh, a display that does not match causes no full read here. The other
// two still get their old modes, so matching is done display by display.
TEST_F(DisplaySnapshotBuilderTest, LightweightRefreshReusesWhatMatchesAndNeverCarriesBrightness) {
    manager->displays = platformNow();
    manager->displays[2].id = 7; // newly connected
    const auto previous = previousSnapshots();

    const auto result = builder.lightweightDisplaySnapshots(previous, names);

    ASSERT_EQ(result.size(), 3u);
    for (std::size_t index = 0; index < 2; ++index) {
        EXPECT_EQ(result[index].modes, previous[index].modes);
        EXPECT_EQ(result[index].currentMode, previous[index].currentMode);
    }
    EXPECT_TRUE(result[2].modes.empty()) << "a new display has no modes until the next full refresh";
    EXPECT_FALSE(result[2].currentMode);
    // Both sources have levels, 0.2 in the previous snapshots and others in the platform's, and
    // neither may come through. An old level would otherwise pass for a current one.
    for (const auto& snapshot : result) {
        EXPECT_EQ(snapshot.hardwareBrightness, std::nullopt) << snapshot.id;
    }
    EXPECT_EQ(manager->requests(), (std::vector<DisplaySnapshotRequest>{{false, false, names}}));
}

// All three rectangles come to the same whole numbers: 10.2, 10.3 and 10.4 go down to 10, and
// their right edges go up to 111. The fresh display also has another main flag and brightness,
// which do not prevent a match.
TEST(PreviousSnapshotMatchingTest, TheFirstMatchingPreviousSnapshotIsUsed) {
    auto first = display(2, "Studio", {10.2, 0, 100, 100}, false, 0.1);
    auto second = display(2, "Studio", {10.4, 0, 100, 100}, false, 0.1);
    // Clearing the modes makes the second candidate differ from the first in content, although
    // both match equally well.
    second.modes.clear();
    const std::vector previous{display(1, "Other", {0, 0, 10, 10}, true, 0.1), first, second};
    const auto fresh = display(2, "Studio", {10.3, 0.1, 99.9, 99.8}, true, 0.9);

    // The result points into the vector passed in, so it must not be used after that vector is
    // changed or gone.
    EXPECT_EQ(matchingPreviousSnapshot(fresh, previous), &previous[1]);
    // Across, -0.5 to 1.5 widens to -1 and 2, a width of 3. Down, a height of -1 from 1.5 means
    // 0.5 to 1.5, which widens to 0 and 2, a height of 2.
    EXPECT_EQ(integralRect({-0.5, 1.5, 2.0, -1.0}), (DisplayRect{-1, 0, 3, 2})) << "negative sizes are made positive";
}

} // namespace
} // namespace ulvo::test
