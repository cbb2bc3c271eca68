/*
 * Checks how one display is chosen from a list, together with the reason for the choice. The
 * display under the pointer comes first, then the selected one, then the one flagged as main, then
 * the first in the list; an empty list gives no display. Each stage is reached only when the ones
 * before it found nothing, so the reason tells how far the search had to go.
 */
#include "Models/ColorOutput/CursorDisplayTargetResolver.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"

namespace ulvo {
namespace {

using Reason = CursorDisplayTargetReason;

// Left monitor (2), main built-in panel (1), right monitor (3), side by side.
std::vector<DisplaySnapshot> desk() {
    // The main display is deliberately not first in the list, so that falling back to the main one
    // and falling back to the first one give different ids, 1 and 2.
    return {
        test::externalDisplay(2, "Left", 11, {-1920, 0, 1920, 1080}),
        test::builtInDisplay(1),
        test::externalDisplay(3, "Right", 33, {1512, 0, 2560, 1440}),
    };
}

TEST(CursorDisplayTargetReasonTest, RawValuesRoundTrip) {
    const std::vector<std::string> expected{
        "cursor", "selectedFallback", "mainFallback", "firstVisibleFallback", "allVisible", "none"};
    ASSERT_EQ(cursorDisplayTargetReasonAllCases.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(rawValue(cursorDisplayTargetReasonAllCases[index]), expected[index]);
        EXPECT_EQ(fromRawValue<Reason>(expected[index]), cursorDisplayTargetReasonAllCases[index]);
    }
    // Names are matched with their exact case.
    EXPECT_EQ(fromRawValue<Reason>("Cursor"), std::nullopt);
}

TEST(CursorDisplayTargetResolverTest, ChoosesByPointerThenSelectionThenMainThenFirst) {
    struct Case {
        const char* name;
        std::optional<DisplayPoint> cursor;
        std::optional<DisplayID> selected;
        bool flagMain;
        std::optional<DisplayID> expectedDisplay;
        Reason expectedReason;
    };
    // A rectangle includes its left and top edges but not its right and bottom ones. The left
    // monitor spans -1920 up to but not including 0, so x = 0 belongs to display 1, while y =
    // 1079.5 is still inside a height of 1080. A NaN coordinate lies in no rectangle and is
    // treated like a missing pointer.
    const Case cases[] = {
        {"pointer on the right monitor", DisplayPoint{2000, 700}, 1, true, 3, Reason::cursor},
        {"pointer at a negative position", DisplayPoint{-5, 1079.5}, 3, true, 2, Reason::cursor},
        {"top-left corner belongs to the display", DisplayPoint{1512, 0}, std::nullopt, true, 3, Reason::cursor},
        {"shared edge belongs to the right display", DisplayPoint{0, 10}, std::nullopt, true, 1, Reason::cursor},
        {"pointer below every display", DisplayPoint{100, 5000}, 3, true, 3, Reason::selectedFallback},
        {"no pointer location", std::nullopt, 2, true, 2, Reason::selectedFallback},
        {"pointer that is not a number", DisplayPoint{std::numeric_limits<double>::quiet_NaN(), 10}, 2, true, 2,
         Reason::selectedFallback},
        {"selected display gone", DisplayPoint{100, 5000}, 9, true, 1, Reason::mainFallback},
        {"nothing selected", std::nullopt, std::nullopt, true, 1, Reason::mainFallback},
        {"no main display flagged", DisplayPoint{100, 5000}, 9, false, 2, Reason::firstVisibleFallback},
    };
    for (const auto& c : cases) {
        // Every case gets its own list, so clearing the main flags does not affect the others.
        auto displays = desk();
        if (!c.flagMain) {
            for (auto& display : displays) {
                display.isMain = false;
            }
        }
        const auto resolution = CursorDisplayTargetResolver::resolve(c.cursor, displays, c.selected);
        EXPECT_EQ(resolution.reason, c.expectedReason) << c.name;
        // Checked before the id is read through the optional, which would be undefined if it were
        // empty.
        ASSERT_TRUE(resolution.display.has_value()) << c.name;
        EXPECT_EQ(resolution.display->id, c.expectedDisplay) << c.name;
    }
}

TEST(CursorDisplayTargetResolverTest, ReturnsTheWholeSnapshotOfTheChosenDisplay) {
    const auto displays = desk();
    const auto resolution = CursorDisplayTargetResolver::resolve(DisplayPoint{2000, 700}, displays, std::nullopt);
    // The full snapshot is compared, since a matching id alone would not reveal a lost or altered
    // field.
    EXPECT_EQ(resolution, (CursorDisplayTargetResolution{displays[2], Reason::cursor}));
}

TEST(CursorDisplayTargetResolverTest, OverlappingDisplaysResolveToTheEarlierOne) {
    const std::vector<DisplaySnapshot> mirrored{
        test::externalDisplay(5, "First", 1, {0, 0, 1920, 1080}),
        test::externalDisplay(6, "Second", 2, {0, 0, 1920, 1080}, true),
    };
    // Both rectangles contain the point, so list order decides. Display 6 is also the selected
    // one, but the selection is not used to break a tie.
    const auto resolution = CursorDisplayTargetResolver::resolve(DisplayPoint{50, 50}, mirrored, 6);
    ASSERT_TRUE(resolution.display);
    EXPECT_EQ(resolution.display->id, 5U);
    EXPECT_EQ(resolution.reason, Reason::cursor);
}

TEST(CursorDisplayTargetResolverTest, EmptyOrDegenerateBoundsContainNothing) {
    // The second rectangle starts at 1000 and extends backwards, so it covers 0 to 1000 on both
    // axes and contains the origin. Testing its raw values, at least 1000 and below 0, could never
    // succeed.
    const std::vector<DisplaySnapshot> displays{
        test::externalDisplay(7, "Asleep", 1, {0, 0, 0, 0}),
        test::externalDisplay(8, "Flipped", 2, {1000, 1000, -1000, -1000}),
    };
    // A zero-sized display never catches the pointer; a rectangle with a negative size counts by
    // its extent.
    const auto onOrigin = CursorDisplayTargetResolver::resolve(DisplayPoint{0, 0}, displays, std::nullopt);
    ASSERT_TRUE(onOrigin.display);
    // Display 7 comes first and also sits at the origin, so it would win if an empty rectangle
    // could contain its own corner, or if the search fell through to the first in the list.
    EXPECT_EQ(onOrigin.display->id, 8U);
    EXPECT_EQ(onOrigin.reason, Reason::cursor);
}

TEST(CursorDisplayTargetResolverTest, NoDisplayWhateverThePointerAndSelection) {
    // The selection of 1 in the first call must not bring back a display that is absent from the
    // list.
    const auto none = CursorDisplayTargetResolution{std::nullopt, Reason::none};
    EXPECT_EQ(CursorDisplayTargetResolver::resolve(DisplayPoint{1, 1}, {}, 1), none);
    EXPECT_EQ(CursorDisplayTargetResolver::resolve(std::nullopt, {}, std::nullopt), none);
}

} // namespace
} // namespace ulvo
