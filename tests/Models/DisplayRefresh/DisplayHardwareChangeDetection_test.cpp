/*
 * Checks how decideDisplayHardwareChanges compares recorded keys, connection tokens and pending
 * work with the current state and names the displays to invalidate. Each test takes the unchanged
 * state from steadyTwoMonitors, alters a few fields and reads the decision, so a result can be
 * traced to those fields. connectionAware splits the expectations: when it is false, token epochs
 * have no effect and the expected invalidations carry true; when it is true, an outdated token
 * also leads to a connection reset and the invalidations carry false.
 */
#include "Models/DisplayRefresh/DisplayHardwareChangeDetection.h"

#include <gtest/gtest.h>

namespace ulvo {
namespace {

// Keys built with the default fingerprint differ only by identity, so a test passes the second
// argument just when the fingerprint itself should differ.
DDCCapabilityCacheKey hardwareKey(const std::string& identity, const std::string& fingerprint = "fp") {
    return {identity, fingerprint};
}

// The epoch comes first here but second in the token: tokenAt(3, 11) gives hardware identity 11 at
// epoch 3.
DDCConnectionToken tokenAt(std::uint64_t epoch, std::uint64_t hardwareIdentity = 7) {
    return {hardwareIdentity, epoch};
}

// Two visible monitors, both recorded exactly as they are now, with live tokens at epoch 3.
DisplayHardwareChangeInput steadyTwoMonitors(bool connectionAware) {
    DisplayHardwareChangeInput input;
    input.visibleDisplayIDs = {1, 2};
    input.currentKeys = {{1, hardwareKey("a")}, {2, hardwareKey("b")}};
    // A copy taken after currentKeys is filled, so a later edit of currentKeys shows up as a
    // difference from the record.
    input.recordedKeys = input.currentKeys;
    input.recordedTokens = {{1, tokenAt(3, 11)}, {2, tokenAt(3, 12)}};
    input.connectionAware = connectionAware;
    // Looks only at the epoch, so a test outdates a token by giving it an epoch other than 3,
    // whatever its hardware identity.
    input.isTokenCurrent = [](const DDCConnectionToken& token) { return token.hotplugEpoch == 3; };
    return input;
}

TEST(DisplayHardwareChangeDetectionTest, NothingChangesWhileEveryDisplayKeepsItsKeyAndToken) {
    for (const bool aware : {false, true}) {
        const auto decision = decideDisplayHardwareChanges(steadyTwoMonitors(aware));
        EXPECT_TRUE(decision.changedDisplayIDs.empty()) << aware;
        EXPECT_TRUE(decision.invalidations.empty()) << aware;
        EXPECT_TRUE(decision.connectionResets.empty()) << aware;
        EXPECT_EQ(decision.survivingTokens.size(), 2u) << aware;
    }
}

TEST(DisplayHardwareChangeDetectionTest, EachKindOfChangeMarksItsDisplayOnTheControllerWithoutTokens) {
    struct ChangeCase {
        const char* name;
        // Edits a fresh steady input in place; whatever it leaves alone still matches the record.
        std::function<void(DisplayHardwareChangeInput&)> change;
        std::set<DisplayID> expectedChanged;
    };
    const std::vector<ChangeCase> cases = {
        {"fingerprint changed (another connection)",
         [](auto& input) { input.currentKeys[2] = hardwareKey("b", "other-connection"); },
         {2}},
        {"another resolution of the same monitor is kept",
         [](auto& input) {
             // The two keys differ only after "|bounds-" in the fingerprint, and that part must
             // not count as a hardware change.
             input.recordedKeys[2] = hardwareKey("b", "fp|bounds-2560x1440");
             input.currentKeys[2] = hardwareKey("b", "fp|bounds-1920x1080");
         },
         {}},
        {"display gone",
         [](auto& input) {
             // Visibility and current key go together, while the recorded key and token of 2 stay
             // behind as the trace of the vanished display.
             input.visibleDisplayIDs.erase(2);
             input.currentKeys.erase(2);
         },
         {2}},
        {"probe started for another monitor", [](auto& input) { input.probeRequestKeys[1] = hardwareKey("old"); }, {1}},
        {"probe with the current key runs on", [](auto& input) { input.probeRequestKeys[1] = hardwareKey("a"); }, {}},
        {"probe on a vanished number without a key (both missing) is kept",
         [](auto& input) { input.probeRequestKeys[9] = std::nullopt; },
         {}},
        {"pending native media key for another monitor",
         [](auto& input) { input.mediaKeyWork[1].pendingNativeDisplayKey = hardwareKey("old"); },
         {1}},
        {"native key decides before the DDC key",
         [](auto& input) {
             // The outdated DDC key would mark display 1 if it were looked at; the matching native
             // key settles the question first.
             input.mediaKeyWork[1].pendingNativeDisplayKey = hardwareKey("a");
             input.mediaKeyWork[1].pendingDDCDisplayKey = hardwareKey("old");
         },
         {}},
        {"pending DDC media key for another monitor",
         [](auto& input) { input.mediaKeyWork[2].pendingDDCDisplayKey = hardwareKey("old"); },
         {2}},
        {"drain alone on a visible display is kept",
         [](auto& input) { input.mediaKeyWork[1].hasDrainTask = true; },
         {}},
        {"drain alone on a vanished number is stale",
         [](auto& input) { input.mediaKeyWork[5].hasDrainTask = true; },
         {5}},
    };
    for (const auto& testCase : cases) {
        // Built anew for each case, so one edit cannot leak into the next.
        auto input = steadyTwoMonitors(false);
        testCase.change(input);
        const auto decision = decideDisplayHardwareChanges(input);
        EXPECT_EQ(decision.changedDisplayIDs, testCase.expectedChanged) << testCase.name;
        std::vector<DisplayHardwareInvalidation> expected;
        for (const DisplayID id : testCase.expectedChanged) {
            // The set is walked in ascending order and the vectors are compared element by
            // element, so the decision must list its invalidations by ascending number too.
            expected.push_back({id, true});
        }
        EXPECT_EQ(decision.invalidations, expected) << testCase.name;
        EXPECT_TRUE(decision.connectionResets.empty()) << testCase.name;
    }
}

TEST(DisplayHardwareChangeDetectionTest, WithoutTokenSupportOnlyVanishedNumbersLoseTheirTokens) {
    auto input = steadyTwoMonitors(false);
    // Epochs are not consulted on a controller that does not pin writes.
    input.isTokenCurrent = [](const DDCConnectionToken&) { return false; };
    // Number 4 is not visible and has no key, so its token is the only trace of it. It is dropped
    // and invalidated, while 1 and 2 keep tokens that the predicate above would refuse.
    input.recordedTokens[4] = tokenAt(3);
    const auto decision = decideDisplayHardwareChanges(input);
    EXPECT_EQ(decision.changedTokenDisplayIDs, std::set<DisplayID>{4});
    EXPECT_EQ(decision.survivingTokens,
              (std::map<DisplayID, DDCConnectionToken>{{1, tokenAt(3, 11)}, {2, tokenAt(3, 12)}}));
    EXPECT_EQ(decision.invalidations, (std::vector<DisplayHardwareInvalidation>{{4, true}}));
}

TEST(DisplayHardwareChangeDetectionTest, OneOutdatedTokenForgetsEveryDisplayAndResetsOnlyItsConnection) {
    auto input = steadyTwoMonitors(true);
    // Epoch 2 fails the steady predicate, which accepts only 3; the token of display 1 stays
    // current.
    input.recordedTokens[2] = tokenAt(2, 12);
    input.recordedKeys[6] = hardwareKey("gone"); // a number known from before, no longer visible
    const auto decision = decideDisplayHardwareChanges(input);
    EXPECT_EQ(decision.changedTokenDisplayIDs, std::set<DisplayID>{2});
    EXPECT_EQ(decision.survivingTokens, (std::map<DisplayID, DDCConnectionToken>{{1, tokenAt(3, 11)}}));
    // Display 1 is listed although its token survives, and 6 although only a recorded key knows
    // it: one outdated token invalidates every known number.
    EXPECT_EQ(decision.invalidations, (std::vector<DisplayHardwareInvalidation>{{1, false}, {2, false}, {6, false}}));
    EXPECT_EQ(decision.connectionResets, std::vector<DisplayID>{2});
}

TEST(DisplayHardwareChangeDetectionTest, ATokenAtEpochZeroNeverSurvivesOnATokenAwareController) {
    auto input = steadyTwoMonitors(true);
    // Accepts any epoch but zero, so both tokens set below are refused and both connections are
    // reset.
    input.isTokenCurrent = [](const DDCConnectionToken& token) { return token.hotplugEpoch != 0; };
    input.recordedTokens[1] = tokenAt(0, 11);
    input.recordedTokens[2] = tokenAt(0, 12);
    const auto decision = decideDisplayHardwareChanges(input);
    EXPECT_EQ(decision.connectionResets, (std::vector<DisplayID>{1, 2}));
    EXPECT_TRUE(decision.survivingTokens.empty());
}

TEST(DisplayHardwareChangeDetectionTest, KeyChangeOnATokenAwareControllerLeavesThePhysicalConnectionAlone) {
    auto input = steadyTwoMonitors(true);
    input.currentKeys[1] = hardwareKey("a", "new-fingerprint");
    const auto decision = decideDisplayHardwareChanges(input);
    // Unlike an outdated token, a changed key invalidates only its own display. Both tokens are
    // still at epoch 3, so nothing is reset.
    EXPECT_EQ(decision.invalidations, (std::vector<DisplayHardwareInvalidation>{{1, false}}));
    EXPECT_TRUE(decision.connectionResets.empty());
}

} // namespace
} // namespace ulvo
