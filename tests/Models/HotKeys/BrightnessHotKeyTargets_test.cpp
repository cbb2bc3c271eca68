/*
 * Checks which displays a brightness key acts on, and why. The scope decides whether the pointer
 * is asked for at all; in the cursor scope the order is the display under the pointer, then the
 * selected one, then the main one. The pointer comes through a callback, so the tests can count
 * the reads.
 */
#include "Models/HotKeys/BrightnessHotKeyTargets.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayFixtures.h"

namespace ulvo {
namespace {

using Reason = CursorDisplayTargetReason;

// The external display covers x from 1512 to 3432, so the point 2000, 10 used below lies on it.
std::vector<DisplaySnapshot> hotKeyDesk() {
    return {test::builtInDisplay(1), test::externalDisplay(2, "Right", 22, {1512, 0, 1920, 1080})};
}

TEST(BrightnessHotKeyTargets, AllVisibleTakesEveryDisplayWithoutAskingForThePointer) {
    int cursorReads = 0;
    const auto readCursor = [&]() -> std::optional<DisplayPoint> {
        ++cursorReads;
        return DisplayPoint{2000, 10};
    };

    const auto all =
        BrightnessHotKeyTargets::resolve(BrightnessHotKeyScope::allVisibleDisplays, hotKeyDesk(), 1, readCursor);
    EXPECT_EQ(all.displays, hotKeyDesk());
    EXPECT_EQ(all.reason, Reason::allVisible);
    // With no displays the reason is none, even though display 1 is given as selected.
    const auto none = BrightnessHotKeyTargets::resolve(BrightnessHotKeyScope::allVisibleDisplays, {}, 1, readCursor);
    EXPECT_TRUE(none.displays.empty());
    EXPECT_EQ(none.reason, Reason::none);
    EXPECT_EQ(cursorReads, 0);
}

TEST(BrightnessHotKeyTargets, CursorScopeAsksThePointerOnceAndFallsBackWithoutIt) {
    const struct {
        const char* name;
        std::optional<DisplayPoint> cursor;
        std::optional<DisplayID> selected;
        std::optional<DisplayID> target;
        Reason reason;
    } cases[] = {
        {"UnderThePointer", DisplayPoint{2000, 10}, 1, 2, Reason::cursor},
        {"NoPointerTakesTheSelection", std::nullopt, 2, 2, Reason::selectedFallback},
        {"PointerOffEveryDisplayWithoutSelectionTakesTheMain", DisplayPoint{-5000, 0}, std::nullopt, 1,
         Reason::mainFallback},
    };
    for (const auto& c : cases) {
        int cursorReads = 0;
        const auto targets =
            BrightnessHotKeyTargets::resolve(BrightnessHotKeyScope::cursorDisplay, hotKeyDesk(), c.selected, [&] {
                ++cursorReads;
                return c.cursor;
            });
        // One read per press, because a second could return another place.
        EXPECT_EQ(cursorReads, 1) << c.name;
        // Stops before the index below would read an empty list.
        ASSERT_EQ(targets.displays.size(), 1U) << c.name;
        EXPECT_EQ(targets.displays[0].id, c.target) << c.name;
        EXPECT_EQ(targets.reason, c.reason) << c.name;
    }
    const auto nothing = BrightnessHotKeyTargets::resolve(BrightnessHotKeyScope::cursorDisplay, {}, std::nullopt,
                                                          [] { return std::optional<DisplayPoint>(); });
    EXPECT_TRUE(nothing.displays.empty());
    EXPECT_EQ(nothing.reason, Reason::none);
}

} // namespace
} // namespace ulvo
