/*
 * Exercises saving, clearing, drift detection and restoring of a protected display arrangement
 * through a DisplayStore whose surroundings are fakes. A test fills displayManager->displays, lets
 * start build the store and finish its first refresh, saves a layout, then moves displays so that
 * they differ from the saved origins. That vector plays the desktop: the store learns of a change
 * in it through a refresh, while the fake configurator reads and writes it directly through two
 * hooks. A restore reaches the configurator as one list of moves, which the fake records. The
 * tests then compare the published state, the stored preferences, the status line and the recorded
 * lists.
 */
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/Layout/DisplayLayoutDrift.h"
#include "Models/Layout/DisplayLayoutRestoreResult.h"
#include "Models/Layout/DisplayOrigins.h"
#include "Models/RecoveryJournal/RecoveryJournalStatus.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/Displays/DisplayOriginConfigurator.h"
#include "Support/Fakes/FakeDisplayOriginConfigurator.h"
#include "Support/Fakes/FakeDisplayPlatform.h"
#include "Services/DisplayStore/DeskArrangement.h"
#include "Services/DisplayStore/RecentChanges.h"

namespace ulvo::test {
namespace {

using LayoutMove = FakeDisplayOriginConfigurator::Move;

// The built-in panel in the middle, Left and Right monitors told apart by serial number.
DisplaySnapshot layoutPanel() {
    return builtInDisplay(1);
}
DisplaySnapshot layoutLeft() {
    return externalDisplay(2, "Left", 101, {-2560, 0, 2560, 1440});
}
DisplaySnapshot layoutRight() {
    return externalDisplay(3, "Right", 202, {1512, 0, 2560, 1440});
}
// Two monitors of one model without serial numbers share an identity.
DisplaySnapshot layoutTwinA() {
    // Twin A covers x from 0 to 1920 and Twin B starts at 1920, so the two sit side by side and
    // can trade origins without overlapping.
    return externalDisplay(4, "Twin", 0, {0, 982, 1920, 1080});
}
DisplaySnapshot layoutTwinB() {
    return externalDisplay(5, "Twin", 0, {1920, 982, 1920, 1080});
}

// Follows the action's own status text after " · " when the preferences store refuses the write.
const std::string layoutLockFailure = "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.";

class ProtectedLayoutTest : public DisplayStoreFixture {
protected:
    // Shared with the store's dependencies, so a test can still script errors and read the
    // recorded configurations after the store has been built.
    std::shared_ptr<FakeDisplayOriginConfigurator> originConfigurator =
        std::make_shared<FakeDisplayOriginConfigurator>();
    // Null until start, or the test itself, assigns it; status() and rearrangeAndRefresh
    // dereference it without a check.
    std::shared_ptr<DisplayStore> store;

    // Builds the store over the given displays. A null configurator selects the recording fake;
    // when another one is passed, the hooks below are still set on the fake, but the store does
    // not move displays through it.
    void start(std::vector<DisplaySnapshot> displays, Language language = Language::korean,
               std::shared_ptr<DisplayOriginConfiguring> configurator = nullptr) {
        // Displays and language go in before the store is made, so that its first refresh and
        // first status texts already work with them.
        displayManager->displays = std::move(displays);
        preferencesStore->stored.language = language;
        auto deps = dependencies();
        deps.displayOriginConfigurator = configurator ? configurator : originConfigurator;
        store = DisplayStore::make(std::move(deps));
        queue->runUntilIdle();
        finishFullRefreshes();
        // An accepted move puts the display where the platform would, for the refresh to read.
        originConfigurator->onAcceptedMove = [this](DisplayID displayID, DisplayLayoutPoint origin) {
            moveInPlatform(displayID, origin.x, origin.y);
        };
        // The platform reads the displays where they stand now, whatever the store last published.
        originConfigurator->shownOrigins = [this] {
            // The origins come in the order of displayManager->displays, so a display pushed to
            // the back of that vector is also last here.
            DisplayOrigins origins;
            for (const auto& display : displayManager->displays)
                origins.emplace_back(display.id, DisplayLayoutPoint{display.bounds.x, display.bounds.y});
            return origins;
        };
    }
    // Changes only the origin and keeps the size. The store's published bounds stay as they were
    // until a refresh, and an ID that is not in the list changes nothing.
    void moveInPlatform(DisplayID displayID, double x, double y) {
        for (auto& display : displayManager->displays) {
            if (display.id == displayID) {
                display.bounds.x = x;
                display.bounds.y = y;
            }
        }
    }
    // The user drags displays in the system's arrangement; the store sees it at its next refresh.
    void rearrangeAndRefresh(const std::vector<LayoutMove>& moves) {
        // Every move is applied before the single refresh, so the store sees one finished
        // arrangement and no steps in between.
        for (const auto& move : moves) moveInPlatform(move.displayID, move.origin.x, move.origin.y);
        store->refresh(RefreshIntent::explicitUserRefresh);
        finishFullRefreshes();
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    // Keeps the order of the drifts, so that a comparison checks their order as well as which
    // displays are in it.
    static std::vector<DisplayID> displayIDsOf(const std::vector<DisplayLayoutDrift>& drifts) {
        std::vector<DisplayID> ids;
        for (const auto& drift : drifts) ids.push_back(drift.displayID);
        return ids;
    }
};

TEST_F(ProtectedLayoutTest, SavingKeepsEveryDisplaysOriginInThePublishedAndStoredLayout) {
    start({layoutPanel(), layoutLeft(), layoutRight()});
    // Moves the clock on from the moment the store was made, so that savedAt can match only if it
    // is taken when saving.
    clock.advance(120);

    store->deskArrangement().saveProtectedDisplayLayout();

    const auto& layout = store->state().protectedDisplayLayout.value();
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->savedAt, clock.now());
    // Entries follow the order in which the displays were given to start: index 1 is Left and
    // index 2 is Right.
    ASSERT_EQ(layout->entries.size(), 3U);
    EXPECT_EQ(layout->entries[1].displayIdentityRawValue, DisplayIdentity::of(layoutLeft()).rawValue);
    EXPECT_EQ(layout->entries[1].displayLabel, "Left");
    EXPECT_EQ(layout->entries[1].originX, -2560);
    EXPECT_EQ(layout->entries[2].originX, 1512);
    // The stored copy must equal the published one as a whole, not just in the origins checked
    // above.
    EXPECT_EQ(preferencesStore->stored.protectedDisplayLayout, layout);
    EXPECT_EQ(status(), "현재 디스플레이 배치를 보호 기준으로 저장했습니다");
    // Nothing has moved since.
    EXPECT_TRUE(store->deskArrangement().protectedDisplayLayoutDrift().empty());
}

TEST_F(ProtectedLayoutTest, DisplaysThatMovedAfterARefreshAreTheDrift) {
    start({layoutPanel(), layoutLeft(), layoutRight()});
    // With nothing saved there is nothing to compare with, so the answer is an empty list and not
    // an error.
    EXPECT_TRUE(store->deskArrangement().protectedDisplayLayoutDrift().empty()) << "no layout saved yet";
    store->deskArrangement().saveProtectedDisplayLayout();

    // Right moved well away; Left only by half a point, which is no drift.
    rearrangeAndRefresh({{3, {-2560, -1440}}, {2, {-2559.5, 0.5}}});

    const auto drifts = store->deskArrangement().protectedDisplayLayoutDrift();
    ASSERT_EQ(drifts.size(), 1U);
    const auto& entry = store->state().protectedDisplayLayout.value()->entries[2];
    // The drift's own ID joins the entry's ID and the display number, here ending in "-3". The
    // saved origin (1512, 0) comes first, then the one where the display stands now.
    EXPECT_EQ(drifts[0], (DisplayLayoutDrift{entry.id + "-3", entry.id, 3, "Right", DisplayLayoutPoint{1512, 0},
                                             DisplayLayoutPoint{-2560, -1440}}));

    // Left is now a full point from its saved x, -2561 against -2560, and that counts, whereas
    // half a point on both axes did not. Right has not been moved back, so both are drifts.
    rearrangeAndRefresh({{2, {-2561, 0}}});
    EXPECT_EQ(displayIDsOf(store->deskArrangement().protectedDisplayLayoutDrift()), (std::vector<DisplayID>{2, 3}))
        << "drifts follow the saved order, not the order they moved in";
}

TEST_F(ProtectedLayoutTest, SavingWithoutDisplaysKeepsTheLayoutThatIsThere) {
    start({layoutPanel(), layoutLeft()});
    store->deskArrangement().saveProtectedDisplayLayout();
    // A copy, not a reference, so it still holds the first layout when the state is compared with
    // it after the second save.
    const auto saved = store->state().protectedDisplayLayout.value();
    // Taken after the first save, so an unchanged count shows that the save without displays did
    // not write to the preferences at all.
    const int mutationsBefore = preferencesStore->mutationCount;

    displayManager->displays.clear();
    // Saving works from the displays the store has published, so the empty list has to be read
    // before the save can find none.
    store->refresh(RefreshIntent::explicitUserRefresh);
    finishFullRefreshes();
    store->deskArrangement().saveProtectedDisplayLayout();

    EXPECT_EQ(status(), "활성 디스플레이를 찾지 못했습니다.");
    EXPECT_EQ(store->state().protectedDisplayLayout.value(), saved);
    EXPECT_EQ(preferencesStore->stored.protectedDisplayLayout, saved);
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
}

TEST_F(ProtectedLayoutTest, ClearingForgetsBothCopies) {
    start({layoutPanel(), layoutLeft()});
    store->deskArrangement().saveProtectedDisplayLayout();
    rearrangeAndRefresh({{2, {-1920, 0}}});
    // Makes sure there is a drift to lose; otherwise the empty list after clearing would prove
    // nothing.
    ASSERT_FALSE(store->deskArrangement().protectedDisplayLayoutDrift().empty());

    store->deskArrangement().clearProtectedDisplayLayout();

    EXPECT_FALSE(store->state().protectedDisplayLayout.value().has_value());
    EXPECT_FALSE(preferencesStore->stored.protectedDisplayLayout.has_value());
    // Left still stands at -1920 and not at -2560, yet without a saved layout that is no longer a
    // drift.
    EXPECT_TRUE(store->deskArrangement().protectedDisplayLayoutDrift().empty());
    EXPECT_EQ(status(), "디스플레이 배치 보호 기준을 삭제했습니다");
}

TEST_F(ProtectedLayoutTest, AFailedSaveKeepsTheChangeInMemoryAndSaysItWasNotSaved) {
    start({layoutPanel(), layoutLeft()});
    // Covers exactly one write: the save right below uses it up, and the clear and save after that
    // go through.
    preferencesStore->refusedMutationsRemaining = 1;
    store->deskArrangement().saveProtectedDisplayLayout();
    // The status keeps the success text and appends the reason, because the layout does protect
    // the running store even though it was not stored.
    EXPECT_EQ(status(), "현재 디스플레이 배치를 보호 기준으로 저장했습니다 · " + layoutLockFailure);
    ASSERT_TRUE(store->state().protectedDisplayLayout.value().has_value());
    EXPECT_FALSE(preferencesStore->stored.protectedDisplayLayout.has_value());

    // The next save carries the layout.
    store->deskArrangement().clearProtectedDisplayLayout();
    store->deskArrangement().saveProtectedDisplayLayout();
    // The two copies agree again once a write is accepted, so the earlier refusal leaves no
    // lasting difference.
    EXPECT_EQ(preferencesStore->stored.protectedDisplayLayout, store->state().protectedDisplayLayout.value());

    // The same refusal on clearing gives the opposite mismatch: the published layout is gone while
    // the stored one remains.
    preferencesStore->refusedMutationsRemaining = 1;
    store->deskArrangement().clearProtectedDisplayLayout();
    EXPECT_EQ(status(), "디스플레이 배치 보호 기준을 삭제했습니다 · " + layoutLockFailure);
    EXPECT_FALSE(store->state().protectedDisplayLayout.value().has_value());
    EXPECT_TRUE(preferencesStore->stored.protectedDisplayLayout.has_value());
}

TEST_F(ProtectedLayoutTest, RestoreMovesTheDriftedDisplaysBackInOneConfigurationAndRefreshes) {
    start({layoutPanel(), layoutLeft(), layoutRight()});
    store->deskArrangement().saveProtectedDisplayLayout();
    // Both displays leave their saved places, to fractional origins. The restore has to send the
    // saved values -2560 and 1512, not the current ones rounded.
    rearrangeAndRefresh({{2, {-1920.25, 300}}, {3, {100.5, -100.5}}});
    // Read before the restore, because afterwards these drifts no longer exist and the result
    // could not be compared with them.
    const auto drifts = store->deskArrangement().protectedDisplayLayoutDrift();
    // Counted just before the restore, so that a larger number afterwards can come only from a
    // refresh that the restore asked for.
    const auto refreshesBefore = refreshCollector->pending.size();

    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();

    // One configuration with every display's final origin: the panel stays where it stands.
    EXPECT_EQ(originConfigurator->configurations,
              (std::vector<std::vector<LayoutMove>>{{{1, {0, 0}}, {2, {-2560, 0}}, {3, {1512, 0}}}}));
    // The result reports each restored display as the drift it was before the move, with its saved
    // and its former origin.
    EXPECT_EQ(result.restored, drifts);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(result.rolledBack.empty());
    EXPECT_TRUE(result.rollbackFailures.empty());
    EXPECT_EQ(status(), "디스플레이 배치 복원됨: 2개");
    EXPECT_GT(refreshCollector->pending.size(), refreshesBefore) << "the new arrangement is read again";

    // The accepted moves were written into displayManager->displays by the onAcceptedMove hook, so
    // this refresh reads the saved origins and the drift disappears.
    finishFullRefreshes();
    EXPECT_TRUE(store->deskArrangement().protectedDisplayLayoutDrift().empty());
    EXPECT_EQ(status(), "디스플레이 배치 복원됨: 2개") << "the refresh does not hide the outcome";
}

TEST_F(ProtectedLayoutTest, ARefusedRestoreMovesNothingAndSaysWhy) {
    start({layoutPanel(), layoutLeft(), layoutRight(), externalDisplay(6, "Top", 303, {0, -1080, 1920, 1080})});
    store->deskArrangement().saveProtectedDisplayLayout();
    // Left and Right slide down by 200 and 300, and Top goes from above the panel at y -1080 to y
    // 982. That makes three drifts.
    rearrangeAndRefresh({{2, {-2560, 200}}, {3, {1512, 300}}, {6, {0, 982}}});
    const auto drifts = store->deskArrangement().protectedDisplayLayoutDrift();
    ASSERT_EQ(drifts.size(), 3U);
    // Errors are keyed by the position of a configuration among those this fake has received; 0 is
    // the first, which is the restore below.
    originConfigurator->errorsByConfigurationIndex = {{0, DisplayControlError::displayService(1001)}};

    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();

    // The desktop refused the arrangement whole: no second configuration, no display moved.
    ASSERT_EQ(originConfigurator->configurations.size(), 1U);
    EXPECT_TRUE(result.restored.empty());
    // One refused configuration fails every drift in it, so there are three failures, in the same
    // order as the drifts and with the same message.
    ASSERT_EQ(result.failures.size(), 3U);
    EXPECT_EQ(result.failures[1].drift, drifts[1]);
    // The number at the end is the code handed to DisplayControlError::displayService above.
    const std::string why = "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)";
    EXPECT_EQ(result.failures[0].message, why);
    // Both rollback lists stay empty although the status speaks of a rollback: the configuration
    // was refused as a whole, so no accepted move had to be taken back.
    EXPECT_TRUE(result.rolledBack.empty());
    EXPECT_TRUE(result.rollbackFailures.empty());
    // The outcome says why the restore failed, in the status line and in the journal.
    EXPECT_EQ(status(), "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · " + why);
    const auto& journal = store->state().recoveryJournal.value().entries;
    ASSERT_FALSE(journal.empty());
    // The newest journal entry is at the front, and its summary repeats the status line while its
    // detail holds only the reason.
    EXPECT_EQ(journal.front().status, RecoveryJournalStatus::blocked) << "every display is where it was";
    EXPECT_EQ(journal.front().actionTitle, "화면 배치");
    EXPECT_EQ(journal.front().summary, status());
    EXPECT_EQ(journal.front().detail, why);
    EXPECT_EQ(journal.front().targets.size(), 3U) << "the displays that could not be moved";
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value()) << "nothing moved, nothing to undo";

    finishFullRefreshes();
    // The drifts equal those read before the restore, so neither the displays nor the saved layout
    // changed.
    EXPECT_EQ(store->deskArrangement().protectedDisplayLayoutDrift(), drifts) << "every display is where it was";
    EXPECT_EQ(status(), "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · " + why)
        << "the refresh does not hide the outcome";
}

// The arrangement before the restore is read from the desktop when the restore starts, not taken
// from the published bounds, which lag behind a move made elsewhere a moment ago: the display
// that was moved meanwhile stays where it is, and undo puts every display back where the desktop
// showed it, in one configuration again.
TEST_F(ProtectedLayoutTest, TheArrangementBeforeIsReadFromTheDesktopAndUndoPutsItBackWhole) {
    start({layoutPanel(), layoutLeft(), layoutRight()});
    store->deskArrangement().saveProtectedDisplayLayout();
    rearrangeAndRefresh({{3, {1512, 300}}});
    // Left moved too, not yet read by the store.
    moveInPlatform(2, -2560, 100);

    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();
    // Only Right is a drift, since drifts are worked out from the published bounds, where Left
    // still has y 0.
    ASSERT_EQ(displayIDsOf(result.restored), std::vector<DisplayID>{3});
    ASSERT_EQ(originConfigurator->configurations.size(), 1U);
    // Left is sent with y 100, which only the shownOrigins hook could supply. With the published y
    // 0, the restore would have pulled Left back without reporting it.
    EXPECT_EQ(originConfigurator->configurations[0],
              (std::vector<LayoutMove>{{1, {0, 0}}, {2, {-2560, 100}}, {3, {1512, 0}}}));
    // Lets the store read the restored arrangement before the undo is asked for.
    finishFullRefreshes();

    const auto& prompt = store->state().recentChangeRecoveryPrompt.value();
    ASSERT_TRUE(prompt.has_value());
    EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(prompt->id));
    ASSERT_EQ(originConfigurator->configurations.size(), 2U);
    // The second list differs from the first only in Right's y, 300 in place of 0. Left keeps y
    // 100, as that is where the desktop showed it when the restore began.
    EXPECT_EQ(originConfigurator->configurations[1],
              (std::vector<LayoutMove>{{1, {0, 0}}, {2, {-2560, 100}}, {3, {1512, 300}}}));
}

TEST_F(ProtectedLayoutTest, MissingAndLookAlikeDisplaysAreNeverMoved) {
    start({layoutPanel(), layoutLeft(), layoutTwinA(), layoutTwinB()});
    store->deskArrangement().saveProtectedDisplayLayout();
    // Left is unplugged, the twins swap places.
    displayManager->displays = {layoutPanel(), layoutTwinA(), layoutTwinB()};
    // Each twin now stands on the other's saved origin. As they share one identity, the swap
    // cannot be told from no move at all, so it must not count as a drift.
    rearrangeAndRefresh({{4, {1920, 982}}, {5, {0, 982}}});
    ASSERT_EQ(store->state().protectedDisplayLayout.value()->entries.size(), 4U) << "the layout keeps Left";
    const auto refreshesBefore = refreshCollector->pending.size();

    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();

    EXPECT_TRUE(originConfigurator->configurations.empty());
    // A restore with nothing to move returns a default result, with neither successes nor
    // failures.
    EXPECT_EQ(result, DisplayLayoutRestoreResult{});
    EXPECT_EQ(status(), "보호된 디스플레이 배치와 현재 배치가 같습니다");
    EXPECT_EQ(refreshCollector->pending.size(), refreshesBefore) << "nothing was moved, nothing to read";

    // Left comes back elsewhere: now it is the one drift, and the saved origin is where it goes.
    displayManager->displays.push_back(externalDisplay(2, "Left", 101, {4000, 0, 2560, 1440}));
    // Left is back in the platform's list but unknown to the store until this refresh publishes
    // it; the entry saved for it earlier then applies again.
    store->refresh(RefreshIntent::explicitUserRefresh);
    finishFullRefreshes();
    (void)store->deskArrangement().restoreProtectedDisplayLayout();
    // Left was pushed to the back of the display list and so is last in the configuration. The
    // twins are sent with their swapped origins, which leaves them in place.
    EXPECT_EQ(originConfigurator->configurations,
              (std::vector<std::vector<LayoutMove>>{
                  {{1, {0, 0}}, {4, {1920, 982}}, {5, {0, 982}}, {2, {-2560, 0}}}}))
        << "the twins stay where they stand";
}

TEST_F(ProtectedLayoutTest, RestoreWithoutASavedLayoutHasNothingToDo) {
    start({layoutPanel(), layoutLeft()});
    // No saved layout and a layout that already matches end alike: an empty result, no
    // configuration and the same status text.
    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();
    EXPECT_EQ(result, DisplayLayoutRestoreResult{});
    EXPECT_TRUE(originConfigurator->configurations.empty());
    EXPECT_EQ(status(), "보호된 디스플레이 배치와 현재 배치가 같습니다");
}

TEST_F(ProtectedLayoutTest, StatusTextsFollowTheInterfaceLanguage) {
    start({layoutPanel(), layoutLeft()}, Language::english);
    // Runs before anything is saved and so gives the text for an arrangement that matches.
    store->deskArrangement().restoreProtectedDisplayLayout();
    EXPECT_EQ(status(), "The current arrangement matches the protected display layout");
    store->deskArrangement().saveProtectedDisplayLayout();
    EXPECT_EQ(status(), "Saved the current display arrangement as the protected layout");
    rearrangeAndRefresh({{2, {0, -1440}}});
    store->deskArrangement().restoreProtectedDisplayLayout();
    EXPECT_EQ(status(), "Display layout restored: 1");
    // The restore above put Left back at its saved origin, so it has to be moved away once more to
    // give the next restore something to do.
    rearrangeAndRefresh({{2, {0, -1440}}});
    // The one configuration made so far was index 0: this restore's fails.
    originConfigurator->errorsByConfigurationIndex = {{1, DisplayControlError::displayService(1001)}};
    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();
    EXPECT_EQ(status(), "Display layout restore failed · rolled back to the previous arrangement · Could not change "
                        "the screen settings. Try again shortly. (code 1001)");
    ASSERT_EQ(result.failures.size(), 1U);
    // The failure's own message is in the interface language too, not only the status line that is
    // built from it.
    EXPECT_EQ(result.failures[0].message, "Could not change the screen settings. Try again shortly. (code 1001)");
    store->deskArrangement().clearProtectedDisplayLayout();
    EXPECT_EQ(status(), "Deleted the protected display layout");
}

// Through the platform's configuration calls: a saved origin the platform cannot take fails the
// restore before the platform is asked anything, and no display moves.
TEST_F(ProtectedLayoutTest, ASavedOriginBeyondThePlatformsRangeFailsBeforeAnythingMoves) {
    // All three platform calls are set to succeed, so a failure in this test cannot come from the
    // platform's answer.
    const auto platform = std::make_shared<FakeDisplayPlatform>();
    platform->beginConfigurationResult = platform::DisplayErrorCode::success;
    platform->configureOriginResult = platform::DisplayErrorCode::success;
    platform->completeConfigurationResult = platform::DisplayErrorCode::success;
    // Uses the real DisplayOriginConfigurator on the fake platform, because the recording fake
    // would accept any origin.
    start({layoutPanel(), layoutLeft(), layoutRight()}, Language::korean,
          std::make_shared<DisplayOriginConfigurator>(platform));
    // A layout from a stored record whose second origin no display configuration can take.
    ProtectedDisplayLayout layout = ProtectedDisplayLayout::of(displayManager->displays, clock.now());
    // Left gets an unusual but small saved x, while Right's y of 5e12 is far beyond what a 32-bit
    // integer can hold. Both differ from where the displays stand, so both are drifts.
    layout.entries[1].originX = -100.5;
    layout.entries[2].originY = 5e12;
    // Written straight into the state, since saving could only record origins where displays
    // really stand. No refresh is needed, because the restore compares this layout with the
    // displays already published.
    editableState(*store).protectedDisplayLayout = layout;

    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();

    // Not even the call that begins a configuration was made, so there was nothing to cancel.
    EXPECT_TRUE(platform->configurationCalls.empty());
    // The single origin that is out of range fails the whole restore: Left is reported as well,
    // with the same message.
    ASSERT_EQ(result.failures.size(), 2U);
    EXPECT_EQ(result.failures[1].drift.displayID, 3U);
    EXPECT_EQ(result.failures[0].message, "이 화면 환경에서는 디스플레이 배치를 변경할 수 없습니다.");
    EXPECT_TRUE(result.restored.empty());
    EXPECT_EQ(status(),
              "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · 이 화면 환경에서는 디스플레이 배치를 변경할 수 "
              "없습니다.");
}

TEST_F(ProtectedLayoutTest, WithoutAWayToMoveDisplaysEveryMoveIsUnsupported) {
    // Sets up the store by hand, because start replaces a null configurator with the fake. Here
    // the dependencies keep whatever dependencies() puts there.
    displayManager->displays = {layoutPanel(), layoutLeft()};
    preferencesStore->stored.language = Language::korean;
    auto deps = dependencies();
    store = DisplayStore::make(std::move(deps));
    finishFullRefreshes();
    // Saving and finding drifts need no configurator; only the restore does.
    store->deskArrangement().saveProtectedDisplayLayout();
    rearrangeAndRefresh({{2, {0, -1440}}});

    const auto result = store->deskArrangement().restoreProtectedDisplayLayout();

    // Left is the one drift and comes back as one failure; the missing ability is reported in the
    // result and the status line like any other refusal.
    ASSERT_EQ(result.failures.size(), 1U);
    EXPECT_EQ(result.failures[0].message, "이 화면 환경에서는 디스플레이 배치를 변경할 수 없습니다.");
    EXPECT_EQ(status(),
              "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · 이 화면 환경에서는 디스플레이 배치를 변경할 수 "
              "없습니다.");
}

} // namespace
} // namespace ulvo::test
