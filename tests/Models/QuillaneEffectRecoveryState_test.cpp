/*
 * Exercises the per-display record of whether effects are active, suspended or being compared with
 * stock, and whether a previous adjustment can be undone. Modes and undo values sit in two
 * separate maps keyed by the identity's raw value, and snapshot combines both for one display. The
 * active mode is stored as the absence of an entry, and reconcileVisibleIdentities drops entries
 * of displays that are no longer visible. The last tests cover the stored mode names and the
 * tokens that tell one comparison press from another.
 */
#include "Models/QuillaneEffectRecoveryState.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayFixtures.h"

namespace ulvo {
namespace {

using test::externalDisplay;

// The name is the same for all identities made here, so tests can tell displays apart by raw value
// alone.
DisplayIdentity identityNamed(std::string rawValue) {
    return DisplayIdentity{std::move(rawValue), "Studio Panel", false};
}

TEST(QuillaneEffectRecoveryState, DisplayWithoutEntriesIsActiveWithoutUndo) {
    const QuillaneEffectRecoveryState state;
    EXPECT_EQ(state.snapshot(identityNamed("a")),
              (QuillaneEffectRecoverySnapshot{"a", QuillaneEffectRecoveryMode::active, false}));
}

TEST(QuillaneEffectRecoveryState, ActiveRemovesTheEntry) {
    QuillaneEffectRecoveryState state;
    state.setMode(QuillaneEffectRecoveryMode::suspended, identityNamed("a"));
    EXPECT_EQ(state.snapshot(identityNamed("a")).mode, QuillaneEffectRecoveryMode::suspended);
    // Setting a second mode replaces the first, as there is one mode per display.
    state.setMode(QuillaneEffectRecoveryMode::comparingStock, identityNamed("a"));
    EXPECT_EQ(state.snapshot(identityNamed("a")).mode, QuillaneEffectRecoveryMode::comparingStock);
    state.setMode(QuillaneEffectRecoveryMode::active, identityNamed("a"));
    // Checks the map itself, because snapshot reports active whether the entry was erased or
    // stored as active.
    EXPECT_TRUE(state.modesByDisplayIdentity.empty());
    EXPECT_EQ(state.snapshot(identityNamed("a")).mode, QuillaneEffectRecoveryMode::active);
}

TEST(QuillaneEffectRecoveryState, UndoOfNoneStillCountsAsUndoable) {
    QuillaneEffectRecoveryState state;
    // None records that there was no adjustment before, so undoing means going back to that. This
    // differs from having no undo entry, which makes canUndo false.
    state.undoByDisplayIdentity["a"] = QuillanePreviousAdjustment::none();
    ColorAdjustment dim;
    dim.softwareBrightness = 0.5;
    state.undoByDisplayIdentity["b"] = QuillanePreviousAdjustment::of(dim);

    EXPECT_TRUE(state.snapshot(identityNamed("a")).canUndo);
    EXPECT_TRUE(state.snapshot(identityNamed("b")).canUndo);
    EXPECT_EQ(state.undoByDisplayIdentity["a"].adjustment(), nullptr);
    // Stops the test here if the pointer is null, since the next line dereferences it.
    ASSERT_NE(state.undoByDisplayIdentity["b"].adjustment(), nullptr);
    EXPECT_EQ(*state.undoByDisplayIdentity["b"].adjustment(), dim);
    // Having had no adjustment and having had a neutral one are different previous states and must
    // not compare equal.
    EXPECT_NE(QuillanePreviousAdjustment::none(), QuillanePreviousAdjustment::of(ColorAdjustment{}));
}

TEST(QuillaneEffectRecoveryState, ReconcilingKeepsOnlyVisibleEntries) {
    QuillaneEffectRecoveryState state;
    state.setMode(QuillaneEffectRecoveryMode::suspended, identityNamed("gone"));
    state.setMode(QuillaneEffectRecoveryMode::suspended, identityNamed("kept"));
    state.undoByDisplayIdentity["gone"] = QuillanePreviousAdjustment::none();
    state.undoByDisplayIdentity["kept"] = QuillanePreviousAdjustment::none();

    // Both maps are filtered by the same set, and a visible identity without entries, such as
    // "never-seen", gets none.
    state.reconcileVisibleIdentities({"kept", "never-seen"});
    EXPECT_EQ(state.modesByDisplayIdentity,
              (std::map<std::string, QuillaneEffectRecoveryMode>{{"kept", QuillaneEffectRecoveryMode::suspended}}));
    EXPECT_EQ(state.undoByDisplayIdentity.size(), 1U);
    EXPECT_EQ(state.undoByDisplayIdentity.count("kept"), 1U);

    state.reconcileVisibleIdentities({});
    EXPECT_TRUE(state.modesByDisplayIdentity.empty());
    EXPECT_TRUE(state.undoByDisplayIdentity.empty());
}

TEST(QuillaneEffectRecoveryState, LookAlikeDisplaysKeepSeparateEntries) {
    // The two displays share a name and size and differ in display number and position, so their
    // identities have to be told apart by the keying.
    const auto left = externalDisplay(2, "Studio Panel", 0, {-2560, 0, 2560, 1440});
    const auto right = externalDisplay(3, "Studio Panel", 0, {1512, 0, 2560, 1440});
    const std::vector<DisplaySnapshot> visible{left, right};
    const auto leftIdentity = DisplayAdjustmentKeying::decision(left, visible, {}).recoveryIdentity;
    const auto rightIdentity = DisplayAdjustmentKeying::decision(right, visible, {}).recoveryIdentity;
    // If both raw values were equal, the entries below would share one key and the later checks
    // would mean nothing.
    ASSERT_NE(leftIdentity.rawValue, rightIdentity.rawValue);

    QuillaneEffectRecoveryState state;
    // The left display gets just a mode and the right one just an undo value, so an entry leaking
    // across would show in either snapshot.
    state.setMode(QuillaneEffectRecoveryMode::suspended, leftIdentity);
    state.undoByDisplayIdentity[rightIdentity.rawValue] = QuillanePreviousAdjustment::none();

    EXPECT_EQ(state.snapshot(leftIdentity),
              (QuillaneEffectRecoverySnapshot{leftIdentity.rawValue, QuillaneEffectRecoveryMode::suspended, false}));
    EXPECT_EQ(state.snapshot(rightIdentity),
              (QuillaneEffectRecoverySnapshot{rightIdentity.rawValue, QuillaneEffectRecoveryMode::active, true}));
}

TEST(QuillaneEffectRecoveryMode, RawValues) {
    for (const auto mode : quillaneEffectRecoveryModeAllCases) {
        EXPECT_EQ(fromRawValue<QuillaneEffectRecoveryMode>(rawValue(mode)), mode);
    }
    EXPECT_EQ(rawValue(QuillaneEffectRecoveryMode::comparingStock), "comparingStock");
    // Matching is case sensitive, and unknown text gives nullopt rather than a default mode.
    EXPECT_EQ(fromRawValue<QuillaneEffectRecoveryMode>("Active"), std::nullopt);
}

TEST(QuillaneTemporaryNeutralComparisonToken, EveryPressIsFresh) {
    const auto first = QuillaneTemporaryNeutralComparisonToken::fresh("a");
    const auto second = QuillaneTemporaryNeutralComparisonToken::fresh("a");
    // Two presses for the same display must differ, so that a token from an earlier press cannot
    // be taken for the current one.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.displayIdentityRawValue, "a");
    const std::string text = first.id.uuidString();
    // The size is asserted first because the next checks index into the text.
    ASSERT_EQ(text.size(), 36U);
    EXPECT_EQ(text[14], '4');
    // In a version 4 UUID the character at index 14 is 4 and the one at index 19 is 8, 9, A or B;
    // this also requires upper case.
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
}

} // namespace
} // namespace ulvo
