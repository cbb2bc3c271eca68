/*
 * Checks how adaptive brightness picks the display it reads from and the displays that follow it.
 * The source must be built in and have a brightness reading, with the main display preferred.
 * Followers are the external displays, in their given order.
 */
#include "Models/ColorOutput/AdaptiveBrightnessFollowing.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Sets only the four fields that these tests vary; an empty reading stands for a display without a
// known hardware brightness.
DisplaySnapshot followingCandidate(DisplayID id, bool isMain, bool isBuiltin, std::optional<double> reading) {
    DisplaySnapshot display;
    display.id = id;
    display.isMain = isMain;
    display.isBuiltin = isBuiltin;
    display.hardwareBrightness = reading;
    return display;
}

TEST(AdaptiveBrightnessFollowingTest, TheSourceIsABuiltInDisplayWithAReadingTheMainOneFirst) {
    struct SourceCase {
        const char* name;
        std::vector<DisplaySnapshot> displays;
        std::optional<DisplayID> source;
    };
    // Being main decides only between candidates that have a reading. Display 1 is main but reads
    // nothing in the fourth case, so display 3 is chosen.
    const std::vector<SourceCase> cases = {
        {"no displays", {}, std::nullopt},
        {"the main built-in display",
         {followingCandidate(2, false, false, 0.4), followingCandidate(1, true, true, 0.7)},
         1},
        {"the main built-in display before an earlier built-in one",
         {followingCandidate(3, false, true, 0.2), followingCandidate(1, true, true, 0.7)},
         1},
        {"a built-in display that is not main when the main one reads nothing",
         {followingCandidate(1, true, true, std::nullopt), followingCandidate(3, false, true, 0.2)},
         3},
        {"never an external display, main or not, even with a reading",
         {followingCandidate(2, true, false, 0.4), followingCandidate(1, false, true, std::nullopt)},
         std::nullopt},
    };
    for (const auto& [name, displays, expected] : cases) {
        const auto source = AdaptiveBrightnessFollowing::source(displays);
        // Reduced to the id, so that finding no source can be compared in the same way as finding
        // one.
        EXPECT_EQ(source ? std::optional<DisplayID>(source->id) : std::nullopt, expected) << name;
    }
}

TEST(AdaptiveBrightnessFollowingTest, FollowersAreTheOtherNonBuiltInDisplaysInOrder) {
    // Display 4 follows although it has no reading, and display 3 is left out because it is built
    // in, even though it is not the source. The result 4, 2 keeps the input order, where sorting
    // would give 2, 4.
    const std::vector<DisplaySnapshot> displays = {
        followingCandidate(4, false, false, std::nullopt), followingCandidate(1, true, true, 0.5),
        followingCandidate(3, false, true, 0.5), followingCandidate(2, false, false, 0.3)};
    std::vector<DisplayID> followerIDs;
    for (const auto& follower : AdaptiveBrightnessFollowing::followers(displays, 1)) {
        followerIDs.push_back(follower.id);
    }
    EXPECT_EQ(followerIDs, (std::vector<DisplayID>{4, 2}));
}

} // namespace
} // namespace ulvo
