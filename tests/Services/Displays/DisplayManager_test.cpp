/*
 * Checks the display manager against a fake platform and a fake brightness controller that record
 * what they are asked. Most tests set up the fake's displays, make one call and compare both the
 * result and the recorded reads or mode switches, since needless reads count as errors too.
 * Covered are full and partial reads, names, the order and matching of modes, and switching modes.
 * The last test needs no fixture, as the rounding of origins is a static function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Services/Displays/DisplayManager.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/Fakes/FakeDisplayPlatform.h"

namespace ulvo::test {
namespace {

// Comparing ids instead of whole modes lets a failure print the order as readable text.
std::vector<std::string> idsOf(const std::vector<DisplayModeSnapshot>& modes) {
    std::vector<std::string> ids;
    for (const auto& mode : modes) ids.push_back(mode.id);
    return ids;
}

// The manager holds the same platform object as the fixture, so a test can change displays or
// results after construction and the next call sees it.
class DisplayManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeDisplayPlatform> platform = std::make_shared<FakeDisplayPlatform>();
    DisplayManager manager{platform};
    FakeBrightnessController brightness;

    // Display 1 is the built-in main panel with three modes, and display 3 an external one with a
    // single mode. The ids have a gap, so code that took a position in the list for an id would
    // fail.
    void SetUp() override {
        auto panel = fakeDisplay(1, 1552, 41234, 0, true, true, {0, 0, 1512, 982});
        panel.currentMode = platformMode(7, 1512, 982, 3024, 1964, 120);
        panel.modes =
            std::vector{platformMode(3, 1800, 1169, 3600, 2338, 120), platformMode(7, 1512, 982, 3024, 1964, 120),
                        platformMode(21, 1512, 982, 1512, 982, 120)};
        auto external = fakeDisplay(3, 4268, 41200, 808, false, false, {1512, 0, 2560, 1440});
        external.currentMode = platformMode(31, 2560, 1440, 2560, 1440, 60);
        external.modes = std::vector{platformMode(31, 2560, 1440, 2560, 1440, 60)};
        platform->displays = {panel, external};
        // There is no level for display 3, which is how the tests get a display whose brightness
        // cannot be read.
        brightness.levels = {{1, 0.75}};
    }

    // The manager reads all displays whichever one is wanted, so the recorded reads cover display
    // 3 as well. A missing display is reported with ADD_FAILURE because the fatal assertions of
    // GoogleTest cannot be used in a function that returns a value. The test then goes on with an
    // empty snapshot.
    DisplaySnapshot onlyDisplay(const DisplaySnapshotRequest& request, DisplayID id) {
        for (auto& snapshot : manager.activeDisplays(brightness, request))
            if (snapshot.id == id) return snapshot;
        ADD_FAILURE() << "display " << id << " missing";
        return {};
    }
};

TEST_F(DisplayManagerTest, AFullReadDescribesModesByIdAndLabel) {
    const auto panel = onlyDisplay({true, true, {{1, "Built-in Display"}}}, 1);
    ASSERT_TRUE(panel.currentMode);
    // The id joins the mode's number, its size in points, its size in pixels and the rate with two
    // decimals.
    EXPECT_EQ(panel.currentMode->id, "7-1512x982-3024x1964-120.00");
    EXPECT_EQ(panel.currentMode->label(), "1512×982 · 3024×1964 px · 120 Hz");
    EXPECT_TRUE(panel.currentMode->isCurrent);

    std::vector<std::string> current;
    for (const auto& mode : panel.modes)
        if (mode.isCurrent) current.push_back(mode.id);
    EXPECT_EQ(current, std::vector<std::string>{"7-1512x982-3024x1964-120.00"}) << "exactly the current mode is marked";
    EXPECT_EQ(panel.modes.size(), 3u) << "low-resolution duplicates are listed too";

    EXPECT_EQ(panel.name, "Built-in Display");
    EXPECT_EQ(panel.vendorNumber, 1552u);
    EXPECT_EQ(panel.modelNumber, 41234u);
    EXPECT_TRUE(panel.isMain);
    EXPECT_TRUE(panel.isBuiltin);
    EXPECT_EQ(panel.bounds, (DisplayRect{0, 0, 1512, 982}));
    EXPECT_EQ(panel.hardwareBrightness, 0.75);
    // The reads go display by display, the current mode before the list, and low-resolution
    // duplicates are asked for explicitly. A second read of any list would add an entry and fail
    // here.
    EXPECT_EQ(platform->modeReads(), (std::vector<std::string>{"currentMode 1", "allModes 1 with duplicates",
                                                               "currentMode 3", "allModes 3 with duplicates"}))
        << "each mode list is read once per call";
}

// Reading modes or brightness costs platform calls, so a request that leaves them out must not
// cause them, not even to throw the result away.
TEST_F(DisplayManagerTest, ReadsOnlyWhatTheRequestAsksFor) {
    for (const bool withBrightness : {false, true}) {
        // A new controller for each pass keeps the reads of one pass out of the other. The
        // platform is shared by both, so the check after the loop covers the two passes together.
        FakeBrightnessController counted;
        counted.levels = {{1, 0.75}};
        const auto displays = manager.activeDisplays(counted, {false, withBrightness, {}});
        ASSERT_EQ(displays.size(), 2u);
        for (const auto& display : displays) {
            EXPECT_TRUE(display.modes.empty());
            EXPECT_FALSE(display.currentMode);
        }
        EXPECT_EQ(displays[0].hardwareBrightness, withBrightness ? std::optional(0.75) : std::nullopt);
        EXPECT_EQ(displays[1].hardwareBrightness, std::nullopt) << "a display without a backlight has none";
        // Display 3 is asked too although it has no level. Its missing brightness is the
        // controller's answer and not a display that was skipped.
        const auto expectedReads = withBrightness ? std::vector<DisplayID>{1, 3} : std::vector<DisplayID>{};
        EXPECT_EQ(counted.reads(), expectedReads);
    }
    EXPECT_TRUE(platform->modeReads().empty());
}

TEST_F(DisplayManagerTest, NoActiveDisplayOrAnUnreadableListGivesNothingAndReadsNothingElse) {
    for (const bool unreadable : {false, true}) {
        auto empty = std::make_shared<FakeDisplayPlatform>();
        // The unreadable case keeps two displays in the fake and sets an error beside them, so the
        // empty result must come from the error and not from an empty list.
        if (unreadable) {
            empty->displays = platform->displays;
            empty->listError = platform::DisplayErrorCode::failure;
        }
        DisplayManager emptyManager(empty);
        EXPECT_TRUE(emptyManager.activeDisplays(brightness, {true, true, {}}).empty()) << unreadable;
        EXPECT_TRUE(empty->modeReads().empty()) << unreadable;
    }
    // The fixture's controller served both passes, so this covers the empty and the unreadable
    // list.
    EXPECT_TRUE(brightness.reads().empty());
}

TEST_F(DisplayManagerTest, EachSnapshotSaysWhichPortTheDisplayIsPluggedInto) {
    platform->displays[1].connector = "HDMI-A-2";
    const auto displays = manager.activeDisplays(brightness, {false, false, {}});
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].connector, "") << "a platform that names no port for the panel";
    EXPECT_EQ(displays[1].connector, "HDMI-A-2");
}

TEST_F(DisplayManagerTest, DisplaysThatAreNoScreenGetFallbackNames) {
    // Display 5 is the one with a name in the request. The other two get theirs from what is known
    // about them: the built-in flag gives "Built-in Display", and without it the name is made from
    // the id, as in "Display 3".
    platform->displays.push_back(fakeDisplay(5, 1, 2, 3, false, false, {0, 1000, 800, 600}));
    const auto displays = manager.activeDisplays(brightness, {false, false, {{5, "Studio Display"}}});
    ASSERT_EQ(displays.size(), 3u);
    EXPECT_EQ(displays[0].name, "Built-in Display");
    EXPECT_EQ(displays[1].name, "Display 3");
    EXPECT_EQ(displays[2].name, "Studio Display");
}

TEST_F(DisplayManagerTest, ScreenNamesAreKeyedByScreenNumberAndScreensWithoutOneAreSkipped) {
    // The second screen has no number, so there is no display its name could be stored under, and
    // it is left out instead of ending up under some default id.
    platform->screenList = {
        {1, "Built-in Display", {}, 1.0}, {std::nullopt, "Mirror", {}, 1.0}, {3, "Ulvo Office 24", {}, 1.0}};
    EXPECT_EQ(manager.screenNamesByDisplayID(),
              (std::map<DisplayID, std::string>{{1, "Built-in Display"}, {3, "Ulvo Office 24"}}));
}

TEST_F(DisplayManagerTest, ModesAreListedOnceByIdAndSortedLargestFirst) {
    // Pixels decide before points: mode 31 has 2560×1440 points but 5120×2880 pixels and comes
    // before the 3840×2160 modes. Among equal sizes the higher rate goes first, so 34 at 120 Hz
    // precedes 33 at 60 Hz. The two entries numbered 33 make the same id, since flags are not part
    // of it, and appear once. Modes 36 and 39 have different numbers, so both stay, and a stable
    // sort keeps their order.
    platform->displays[1].modes = std::vector{
        platformMode(37, 1920, 1080, 1920, 1080, 60),
        platformMode(33, 3840, 2160, 3840, 2160, 60),
        platformMode(33, 3840, 2160, 3840, 2160, 60, 0x00200003), // differs only in its flags
        platformMode(36, 2560, 1440, 2560, 1440, 120),
        platformMode(31, 2560, 1440, 5120, 2880, 60),
        platformMode(34, 3840, 2160, 3840, 2160, 120),
        platformMode(35, 2560, 1440, 2560, 1440, 60),
        platformMode(40, 3840, 1600, 3840, 1600, 60),
        platformMode(39, 2560, 1440, 2560, 1440, 120), // ties with 36: platform order kept
    };
    EXPECT_EQ(idsOf(manager.displayModes(3, std::nullopt)),
              (std::vector<std::string>{"31-2560x1440-5120x2880-60.00", "34-3840x2160-3840x2160-120.00",
                                        "33-3840x2160-3840x2160-60.00", "40-3840x1600-3840x1600-60.00",
                                        "36-2560x1440-2560x1440-120.00", "39-2560x1440-2560x1440-120.00",
                                        "35-2560x1440-2560x1440-60.00", "37-1920x1080-1920x1080-60.00"}));

    platform->displays[1].modes = std::nullopt;
    EXPECT_TRUE(manager.displayModes(3, std::nullopt).empty()) << "an unreadable list is empty";
}

// Platforms report rates such as 59.997 for what a snapshot calls 60, so rates are not compared
// for equality. A difference of 0.003 or 0.004 matches, while a full hundredth is already too
// much.
TEST_F(DisplayManagerTest, ModesMatchWithinAHundredthOfAHertz) {
    struct Case {
        double platformRate;
        double snapshotRate;
        bool matches;
    };
    // The cases at 59.99 and 60.01 sit right on the limit. In doubles both differ from 60 by
    // slightly less than 0.01, so a bare subtraction compared with 0.01 would accept them. A rate
    // of 0 matches itself.
    for (const auto& c : {Case{59.997, 60.0, true}, Case{59.99, 60.0, false}, Case{60.01, 60.0, false},
                          Case{60.004, 60.0, true}, Case{119.9999, 120.0, true}, Case{74.99, 75.0, false},
                          Case{0.0, 0.0, true}, Case{std::nan(""), 60.0, false}}) {
        const auto mode = platformMode(8, 1920, 1080, 1920, 1080, c.platformRate);
        platform->displays[1].modes = std::vector{mode};
        platform->displays[1].currentMode = mode;
        const auto snapshot = DisplayModeSnapshot::make(8, 1920, 1080, 1920, 1080, c.snapshotRate, false);
        EXPECT_EQ(manager.findMode(snapshot, 3).has_value(), c.matches) << c.platformRate;
        // Here the mode is compared with itself, so any finite rate marks it as current, including
        // those that did not match the snapshot above. NaN equals nothing, itself included, so
        // that mode is not marked.
        EXPECT_EQ(manager.displayModes(3, mode).front().isCurrent, std::isfinite(c.platformRate))
            << "a mode is current when it matches the current mode, " << c.platformRate;
    }
}

// The first entry has the right number and size but runs at 30 Hz and is passed over. The other
// two both match 60 Hz and differ in flags alone, so the platform's order decides.
TEST_F(DisplayManagerTest, SetModeSwitchesToTheFirstMatchingPlatformMode) {
    const auto first = platformMode(33, 3840, 2160, 3840, 2160, 59.997, 0x3);
    platform->displays[1].modes = std::vector{platformMode(33, 3840, 2160, 3840, 2160, 30), first,
                                              platformMode(33, 3840, 2160, 3840, 2160, 59.997, 0x00200003)};
    const auto target = DisplayModeSnapshot::make(33, 3840, 2160, 3840, 2160, 60, false);

    EXPECT_EQ(manager.setMode(target, 3), std::nullopt);
    ASSERT_EQ(platform->modeSwitches.size(), 1u);
    // The platform is handed its own mode with rate 59.997 and flags 0x3, not values rebuilt from
    // the snapshot, which carries no flags and says 60.
    EXPECT_EQ(platform->modeSwitches[0], std::pair(platform::DisplayID{3}, first));
}

TEST_F(DisplayManagerTest, SetModeReportsAMissingModeAndThePlatformsCode) {
    const auto target = DisplayModeSnapshot::make(31, 2560, 1440, 2560, 1440, 60, false);
    // Sizes and rate equal those of mode 31, so the number 99 alone makes this mode missing.
    const auto missing = DisplayModeSnapshot::make(99, 2560, 1440, 2560, 1440, 60, false);

    EXPECT_EQ(manager.setMode(missing, 3), DisplayControlError::modeNotFound());
    EXPECT_EQ(manager.setMode(target, 42), DisplayControlError::modeNotFound()) << "display not there";
    // Neither failed lookup may reach the platform, or a switch to some other mode could follow.
    EXPECT_TRUE(platform->modeSwitches.empty());

    // The platform's own code is passed on inside the error, here 1001, so that it differs from a
    // mode that was not found.
    platform->setModeResult = platform::DisplayErrorCode::illegalArgument;
    EXPECT_EQ(manager.setMode(target, 3), DisplayControlError::displayService(1001));
}

// The range is checked after rounding: 2147483647.4 lies above the largest 32-bit value but rounds
// to it and is accepted, while 2147483647.5 rounds to 2147483648 and is refused. Converting a
// double that is out of range or not a number to an integer is undefined in C++, so these must be
// caught before the conversion.
TEST(DisplayManagerOriginTest, OriginsAreRoundedHalfAwayFromZeroAndMustFitInt32) {
    struct Case {
        platform::PlatformPoint point;
        std::optional<DisplayOriginCoordinates> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The halves tell this rounding from others: 2.5 becomes 3, where rounding to even would give
    // 2, and -0.5 becomes -1, where rounding up would give 0. The lowest value is written as a
    // subtraction because 2147483648 does not fit a 32-bit int literal.
    const std::vector<Case> cases{
        {{-1512.4, 0.5}, DisplayOriginCoordinates{-1512, 1}},
        {{-0.5, 2.5}, DisplayOriginCoordinates{-1, 3}},
        {{2147483647.4, -2147483648.4}, DisplayOriginCoordinates{2147483647, -2147483647 - 1}},
        {{2147483647.5, 0}, std::nullopt},
        {{0, -2147483648.5}, std::nullopt},
        {{3000000000.0, 0}, std::nullopt},
        {{nan, 0}, std::nullopt},
        {{0, infinity}, std::nullopt},
        {{-infinity, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = DisplayManager::validatedOriginCoordinates(c.point);
        if (c.expected) {
            // The kind of result is asserted first, since std::get throws when the variant holds
            // the other alternative.
            ASSERT_TRUE(std::holds_alternative<DisplayOriginCoordinates>(result)) << c.point.x << ", " << c.point.y;
            EXPECT_EQ(std::get<DisplayOriginCoordinates>(result), *c.expected) << c.point.x << ", " << c.point.y;
        } else {
            ASSERT_TRUE(std::holds_alternative<DisplayControlError>(result)) << c.point.x << ", " << c.point.y;
            EXPECT_EQ(std::get<DisplayControlError>(result), DisplayControlError::layoutUnsupported());
        }
    }
}

} // namespace
} // namespace ulvo::test
