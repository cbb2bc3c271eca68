/*
 * Checks the per-display record of effect recovery: the current mode and whether an adjustment can
 * be undone. Both live in maps keyed by the raw value of a display identity, and snapshot joins
 * them into one answer, with active and no undo for a display without entries. setMode changes the
 * modes, the tests fill the undo map directly, and reconcileVisibleIdentities trims both. The
 * mode's raw values and the comparison token are checked at the end.
 */
#include "Models/EffectRecoveryState.h"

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

// Only the raw value varies, since it is the key of both maps.
DisplayIdentity identityNamed(std::string rawValue) {
    return DisplayIdentity{std::move(rawValue), "Studio Panel", false};
}

TEST(EffectRecoveryState, DisplayWithoutEntriesIsActiveWithoutUndo) {
    const EffectRecoveryState state;
    EXPECT_EQ(state.snapshot(identityNamed("a")), (EffectRecoverySnapshot{"a", EffectRecoveryMode::active, false}));
}

TEST(EffectRecoveryState, ActiveRemovesTheEntry) {
    EffectRecoveryState state;
    state.setMode(EffectRecoveryMode::suspended, identityNamed("a"));
    EXPECT_EQ(state.snapshot(identityNamed("a")).mode, EffectRecoveryMode::suspended);
    state.setMode(EffectRecoveryMode::comparingStock, identityNamed("a"));
    EXPECT_EQ(state.snapshot(identityNamed("a")).mode, EffectRecoveryMode::comparingStock);
    state.setMode(EffectRecoveryMode::active, identityNamed("a"));
    // Active is stored as the absence of an entry, so the map must be empty again and not hold an
    // active value.
    EXPECT_TRUE(state.modesByDisplayIdentity.empty());
    EXPECT_EQ(state.snapshot(identityNamed("a")).mode, EffectRecoveryMode::active);
}

TEST(EffectRecoveryState, UndoOfNoneStillCountsAsUndoable) {
    EffectRecoveryState state;
    // An entry that holds no adjustment: there was nothing set before, and undo leads back to
    // that. canUndo therefore depends on the entry being there, not on its content.
    state.undoByDisplayIdentity["a"] = PreviousAdjustment::none();
    ColorAdjustment dim;
    dim.softwareBrightness = 0.5;
    state.undoByDisplayIdentity["b"] = PreviousAdjustment::of(dim);

    EXPECT_TRUE(state.snapshot(identityNamed("a")).canUndo);
    EXPECT_TRUE(state.snapshot(identityNamed("b")).canUndo);
    EXPECT_EQ(state.undoByDisplayIdentity["a"].adjustment(), nullptr);
    ASSERT_NE(state.undoByDisplayIdentity["b"].adjustment(), nullptr);
    EXPECT_EQ(*state.undoByDisplayIdentity["b"].adjustment(), dim);
    // No earlier adjustment and an earlier default adjustment are different states and must not
    // compare equal.
    EXPECT_NE(PreviousAdjustment::none(), PreviousAdjustment::of(ColorAdjustment{}));
}

TEST(EffectRecoveryState, ReconcilingKeepsOnlyVisibleEntries) {
    EffectRecoveryState state;
    state.setMode(EffectRecoveryMode::suspended, identityNamed("gone"));
    state.setMode(EffectRecoveryMode::suspended, identityNamed("kept"));
    state.undoByDisplayIdentity["gone"] = PreviousAdjustment::none();
    state.undoByDisplayIdentity["kept"] = PreviousAdjustment::none();

    // Drops "gone" from both maps; "never-seen" has no entry and must not gain one.
    state.reconcileVisibleIdentities({"kept", "never-seen"});
    EXPECT_EQ(state.modesByDisplayIdentity,
              (std::map<std::string, EffectRecoveryMode>{{"kept", EffectRecoveryMode::suspended}}));
    EXPECT_EQ(state.undoByDisplayIdentity.size(), 1U);
    EXPECT_EQ(state.undoByDisplayIdentity.count("kept"), 1U);

    state.reconcileVisibleIdentities({});
    EXPECT_TRUE(state.modesByDisplayIdentity.empty());
    EXPECT_TRUE(state.undoByDisplayIdentity.empty());
}

TEST(EffectRecoveryState, LookAlikeDisplaysKeepSeparateEntries) {
    // Same name, different number and position, so the keying has to tell them apart by more than
    // the name.
    const auto left = externalDisplay(2, "Studio Panel", 0, {-2560, 0, 2560, 1440});
    const auto right = externalDisplay(3, "Studio Panel", 0, {1512, 0, 2560, 1440});
    const std::vector<DisplaySnapshot> visible{left, right};
    const auto leftIdentity = DisplayAdjustmentKeying::decision(left, visible, {}).recoveryIdentity;
    const auto rightIdentity = DisplayAdjustmentKeying::decision(right, visible, {}).recoveryIdentity;
    // Stops here if the keys are equal, because the two displays would then share entries and the
    // checks below would mean nothing.
    ASSERT_NE(leftIdentity.rawValue, rightIdentity.rawValue);

    EffectRecoveryState state;
    // The mode goes to the left display and the undo entry to the right one, so a mix-up would
    // show in either snapshot.
    state.setMode(EffectRecoveryMode::suspended, leftIdentity);
    state.undoByDisplayIdentity[rightIdentity.rawValue] = PreviousAdjustment::none();

    EXPECT_EQ(state.snapshot(leftIdentity),
              (EffectRecoverySnapshot{leftIdentity.rawValue, EffectRecoveryMode::suspended, false}));
    EXPECT_EQ(state.snapshot(rightIdentity),
              (EffectRecoverySnapshot{rightIdentity.rawValue, EffectRecoveryMode::active, true}));
}

TEST(EffectRecoveryMode, RawValues) {
    for (const auto mode : effectRecoveryModeAllCases) {
        EXPECT_EQ(fromRawValue<EffectRecoveryMode>(rawValue(mode)), mode);
    }
    EXPECT_EQ(rawValue(EffectRecoveryMode::comparingStock), "comparingStock");
    // Raw values are matched with their case; "Active" is not "active".
    EXPECT_EQ(fromRawValue<EffectRecoveryMode>("Active"), std::nullopt);
}

TEST(TemporaryNeutralComparisonToken, EveryPressIsFresh) {
    const auto first = TemporaryNeutralComparisonToken::fresh("a");
    const auto second = TemporaryNeutralComparisonToken::fresh("a");
    // Two tokens for the same display must differ, so the id has to be new on each call.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.displayIdentityRawValue, "a");
    const std::string text = first.id.uuidString();
    // The length must hold before single characters are read. In the text form of a random UUID,
    // index 14 is the version digit 4 and index 19 is the variant digit, expected here in upper
    // case.
    ASSERT_EQ(text.size(), 36U);
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
}

} // namespace
} // namespace ulvo
