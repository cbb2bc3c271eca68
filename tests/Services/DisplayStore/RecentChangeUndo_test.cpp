/*
 * Checks what one click on the undo prompt does to the saved colours, the screens, the status
 * line, the journal and the prompt itself. The fixture saves a colour for Left and none for Right,
 * then changes displays as a preset would: record an undo value, overwrite the saved colour,
 * publish one prompt. The tests hand the prompt's id to the undo call and compare the store's
 * state with the fake preferences and the writes the gamma controller recorded. start() has to run
 * before changeTogether and the reading helpers, which all work on the store it makes.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/RecentChanges.h"
#include "Services/DisplayStore/ColorRecovery.h"

namespace ulvo::test {
namespace {

// Left's colour before the change. Its warmth has the opposite sign to the evening colour's, so a
// restored value cannot be mistaken for the changed one or for neutral.
ColorAdjustment promptUndoMorning() {
    ColorAdjustment adjustment;
    adjustment.warmth = -0.3;
    return adjustment;
}

// The colour changeTogether saves; finding it after an undo means the display was not restored.
ColorAdjustment promptUndoEvening() {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = 0.8;
    adjustment.warmth = 0.5;
    return adjustment;
}

class RecentChangeUndoTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;
    // Left had the morning colour saved before the change, Right had nothing saved.
    DisplaySnapshot left = externalDisplay(2, "Left", 77, {1512, 0, 2560, 1440});
    DisplaySnapshot right = externalDisplay(3, "Right", 88, {4072, 0, 2560, 1440});

    // Seeded before start() makes the store, so the store comes up with Left's morning colour.
    // Right has no entry, which is why undoing its change means having no saved value again. The
    // status texts are compared literally, so the language is fixed here.
    RecentChangeUndoTest() {
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.softwareColorCorrectionEnabled = true;
        preferencesStore->stored.displayAdjustments[key(left)] = promptUndoMorning();
    }

    // May be called again within one test, as the table test does for each case: the old store is
    // replaced while the fixture's fakes live on.
    void start() {
        displayManager->displays = {builtInDisplay(1), left, right};
        store = makeStore();
        finishFullRefreshes();
    }

    // A change of several displays at once, as a preset makes it: each records its undo value
    // and saves the evening colour, then one prompt offers to undo them together.
    UUID changeTogether(const std::vector<DisplaySnapshot>& displays) {
        for (const auto& display : displays) {
            // The undo value has to be recorded before the evening colour is stored, because it
            // must hold what was saved until now.
            store->softwareColor().recordUndoAndActivate(display);
            // The map is copied, changed and assigned back whole. It is read afresh for each
            // display, so Right's turn keeps the entry Left's turn has just written.
            auto adjustments = store->state().colorAdjustments.value();
            adjustments[key(display)] = promptUndoEvening();
            editableState(*store).colorAdjustments = adjustments;
        }
        store->recentChanges().publishRecentChangeRecoveryPrompt(displays, "프리셋", RecoveryJournalStatus::applied,
                                                                 std::nullopt);
        // Needs a non-empty list: publishing for no displays leaves the previous prompt in place,
        // so this would return an older id or dereference an empty optional.
        return store->state().recentChangeRecoveryPrompt.value()->id;
    }

    // Saved colours and undo values are filed under the identity, which does not depend on the
    // display number.
    static std::string key(const DisplaySnapshot& display) { return DisplayIdentity::of(display).rawValue; }
    // Reads the running store's state. Nothing means that there is no entry, which is different
    // from a saved neutral colour.
    std::optional<ColorAdjustment> saved(const DisplaySnapshot& display) const {
        const auto& adjustments = store->state().colorAdjustments.value();
        const auto found = adjustments.find(key(display));
        return found == adjustments.end() ? std::nullopt : std::optional(found->second);
    }
    // Reads what reached the fake preferences store, to show that an outcome was persisted and not
    // just held in memory.
    std::optional<ColorAdjustment> stored(const DisplaySnapshot& display) const {
        const auto& adjustments = preferencesStore->stored.displayAdjustments;
        const auto found = adjustments.find(key(display));
        return found == adjustments.end() ? std::nullopt : std::optional(found->second);
    }
    // Presence decides, not the value: Right has an entry here even though the colour to go back
    // to is "nothing saved".
    bool canUndo(const DisplaySnapshot& display) {
        return ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.contains(key(display));
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
};

// Every outcome of one click: which displays go back, what is saved, said and journalled, and
// whether the prompt stays.
TEST_F(RecentChangeUndoTest, UndoRestoresThePresentDisplaysAndJournalsTheOutcome) {
    using Status = RecoveryJournalStatus;
    // beforeUndo runs between the change and the click, so it disturbs the undo and not the
    // recording of it. expectedResult is the call's return value: still true when a display is
    // merely skipped, false once a write fails, even if another display was restored.
    struct PromptUndoCase {
        const char* name;
        std::function<void()> beforeUndo;
        std::string expectedStatus;
        Status expectedJournalStatus;
        std::string expectedDetail;
        bool expectedResult;
        bool promptStays;
        // Left and Right afterwards (nothing: no saved value).
        std::optional<ColorAdjustment> expectedLeft;
        std::optional<ColorAdjustment> expectedRight;
    };
    // The lambdas capture by reference and run only after start(); no store exists yet while this
    // table is built.
    const std::vector<PromptUndoCase> cases = {
        {"both restored", [] {}, "방금 변경을 2개 디스플레이에서 되돌렸습니다", Status::undone,
         "방금 변경한 Ulvo 화면 색감 값을 되돌렸습니다.", true, false, promptUndoMorning(), std::nullopt},
        {"one without an undo value is skipped",
         [&] { ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.erase(key(right)); },
         "방금 변경을 되돌렸습니다: Left", Status::partial, "일부 화면은 되돌릴 직전 값이 없어 건너뛰었습니다.", true,
         false, promptUndoMorning(), promptUndoEvening()},
        {"an absent display is neither restored nor counted",
         [&] {
             // Right leaves the visible list after the change. It keeps the evening colour, and
             // the outcome is a full undo of one display, where a missing undo value makes it
             // partial.
             editableState(*store).displays = std::vector<DisplaySnapshot>{builtInDisplay(1), left};
         },
         "방금 변경을 되돌렸습니다: Left", Status::undone, "방금 변경한 Ulvo 화면 색감 값을 되돌렸습니다.", true, false,
         promptUndoMorning(), promptUndoEvening()},
        {"one write fails", [&] { gammaController->refusing[right.id] = 5; }, "일부 변경만 되돌렸습니다: 실패 Right",
         Status::partial, "일부 화면만 직전 Ulvo 색감 값으로 되돌렸습니다.", false, false, promptUndoMorning(),
         promptUndoEvening()},
        {"every write fails",
         [&] {
             // With both displays refusing, nothing is restored, and this is the one case where
             // the prompt stays for another click.
             gammaController->refusing[left.id] = 5;
             gammaController->refusing[right.id] = 5;
         },
         "변경을 되돌리지 못했습니다: 실패 Left, Right", Status::blocked,
         "직전 Ulvo 화면 색감 값을 화면에 쓰지 못해 되돌리지 않았습니다.", false, true, promptUndoEvening(),
         promptUndoEvening()},
    };

    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Refusals and stored colours left by the previous case would leak into this one, so both
        // are reset before a new store reads them.
        gammaController->refusing.clear();
        preferencesStore->stored.displayAdjustments = {{key(left), promptUndoMorning()}};
        start();
        const auto promptID = changeTogether({left, right});
        // Counted after the change, which has journalled itself, so the one extra entry expected
        // later is the undo's own.
        const auto journalBefore = store->state().recoveryJournal.value().entries.size();
        testCase.beforeUndo();
        const bool rightWasUndoable = canUndo(right);

        EXPECT_EQ(store->recentChanges().undoRecentChangeRecoveryPrompt(promptID), testCase.expectedResult);

        EXPECT_EQ(status(), testCase.expectedStatus);
        EXPECT_EQ(saved(left), testCase.expectedLeft);
        EXPECT_EQ(saved(right), testCase.expectedRight);
        // Left can stand for the whole case, because it goes back in every case where anything
        // does.
        const bool anyRestored = testCase.expectedLeft == promptUndoMorning();
        // changeTogether edits the state and does not itself save preferences, so there is a saved
        // result to compare only when something was restored.
        if (anyRestored) {
            EXPECT_EQ(stored(left), testCase.expectedLeft);
            EXPECT_EQ(stored(right), testCase.expectedRight);
        }
        // A display that was not restored keeps its undo value for another try.
        EXPECT_EQ(canUndo(left), !anyRestored);
        // If the undo value was erased beforehand, the first half is false and none may reappear.
        // For the absent display both halves are true and the value must still be there. After a
        // full undo the expected colour is empty, so the value must be used up.
        EXPECT_EQ(canUndo(right), rightWasUndoable && testCase.expectedRight == promptUndoEvening());
        const auto& prompt = store->state().recentChangeRecoveryPrompt.value();
        EXPECT_EQ(prompt.has_value(), testCase.promptStays);

        const auto& journal = store->state().recoveryJournal.value().entries;
        ASSERT_EQ(journal.size(), journalBefore + 1);
        EXPECT_EQ(journal[0].status, testCase.expectedJournalStatus);
        EXPECT_EQ(journal[0].actionTitle, "되돌리기");
        EXPECT_EQ(journal[0].summary, testCase.expectedStatus);
        EXPECT_EQ(journal[0].detail, testCase.expectedDetail);
        // Absent displays too: the journal names every display the change touched.
        EXPECT_EQ(journal[0].targets,
                  (std::vector<RecoveryJournalTarget>{{left.id, key(left), "Left"}, {right.id, key(right), "Right"}}));
    }
}

// The restore writes go to the screen, neutral for a display that had nothing saved.
TEST_F(RecentChangeUndoTest, UndoWritesTheEarlierColoursToTheScreens) {
    start();
    const auto promptID = changeTogether({left, right});
    // Writes made while starting or changing colours are cut off, so the comparison covers the
    // undo alone.
    const auto writesBefore = gammaController->writes().size();
    ASSERT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(promptID));
    const auto writes = gammaController->writes();
    EXPECT_EQ(std::vector(writes.begin() + static_cast<std::ptrdiff_t>(writesBefore), writes.end()),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{left.id, promptUndoMorning()},
                                                                  {right.id, ColorAdjustment()}}));
}

// A display that came back under another number is not the one that was changed.
TEST_F(RecentChangeUndoTest, ADisplayBackUnderANewNumberIsLeftAlone) {
    start();
    const auto promptID = changeTogether({right});
    auto renumbered = right;
    // The identity still matches the undo value, so the number has to rule this display out: the
    // prompt targets 3, and only 5 is present.
    renumbered.id = 5;
    editableState(*store).displays = std::vector<DisplaySnapshot>{builtInDisplay(1), left, renumbered};
    const auto writesBefore = gammaController->writes().size();

    EXPECT_FALSE(store->recentChanges().undoRecentChangeRecoveryPrompt(promptID));

    EXPECT_EQ(status(), "되돌릴 Ulvo 색상 변경이 없습니다");
    EXPECT_EQ(gammaController->writes().size(), writesBefore);
    EXPECT_EQ(saved(right), promptUndoEvening());
    EXPECT_TRUE(canUndo(right));
    // The journal says blocked, as when every write is refused, but here the prompt goes, while
    // the undo value stays.
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    const auto& entry = store->state().recoveryJournal.value().entries.at(0);
    EXPECT_EQ(entry.status, RecoveryJournalStatus::blocked);
    EXPECT_EQ(entry.detail, "되돌릴 직전 Ulvo 화면 색감 값을 찾지 못했습니다.");
}

// A click on a prompt that a newer change replaced, or that is gone, changes nothing.
TEST_F(RecentChangeUndoTest, AStalePromptIDDoesNothing) {
    start();
    const auto oldPrompt = changeTogether({left});
    // This replaces the first prompt although it names another display; Left's undo value is kept
    // all the same.
    const auto newPrompt = changeTogether({right});
    const auto journalBefore = store->state().recoveryJournal.value().entries.size();
    const auto writesBefore = gammaController->writes().size();

    EXPECT_FALSE(store->recentChanges().undoRecentChangeRecoveryPrompt(oldPrompt));
    EXPECT_EQ(status(), "이미 지난 되돌리기 요청입니다");
    EXPECT_EQ(store->state().recentChangeRecoveryPrompt.value()->id, newPrompt);
    EXPECT_EQ(store->state().recoveryJournal.value().entries.size(), journalBefore);
    EXPECT_EQ(gammaController->writes().size(), writesBefore);
    EXPECT_TRUE(canUndo(left));
    EXPECT_TRUE(canUndo(right));

    // Now no prompt is shown at all, and the latest id is refused just like a replaced one.
    store->recentChanges().clearRecentChangeRecoveryPrompt(std::nullopt);
    EXPECT_FALSE(store->recentChanges().undoRecentChangeRecoveryPrompt(newPrompt));
    EXPECT_EQ(status(), "이미 지난 되돌리기 요청입니다");
    EXPECT_TRUE(canUndo(right));
}

// Undoing one display from the Support page takes the prompt away; its button would otherwise
// offer an undo that is no longer there.
TEST_F(RecentChangeUndoTest, UndoOfOneDisplayRemovesThePrompt) {
    start();
    const auto promptID = changeTogether({left, right});
    store->colorRecovery().undoLastSoftwareAdjustment(left.id);
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    EXPECT_FALSE(store->recentChanges().undoRecentChangeRecoveryPrompt(promptID));
    EXPECT_EQ(status(), "이미 지난 되돌리기 요청입니다");
    // Right's change can still be undone from the Support page.
    store->colorRecovery().undoLastSoftwareAdjustment(right.id);
    // Right had nothing saved before the change, so going back means deleting its saved value, and
    // the text says so.
    EXPECT_EQ(status(), "마지막 변경을 되돌려 저장 색상값을 삭제했습니다");
    EXPECT_FALSE(saved(right).has_value());
}

TEST_F(RecentChangeUndoTest, ComposedOutcomesAreShownInEnglish) {
    // Overrides the fixture's Korean before the store is made.
    preferencesStore->stored.language = Language::english;
    start();
    EXPECT_TRUE(store->recentChanges().undoRecentChangeRecoveryPrompt(changeTogether({left, right})));
    EXPECT_EQ(status(), "Reverted the recent change on 2 displays");

    // The first undo used up its prompt, so the change is made again to get a valid id for the
    // failing case.
    const auto promptID = changeTogether({left, right});
    gammaController->refusing[right.id] = 5;
    EXPECT_FALSE(store->recentChanges().undoRecentChangeRecoveryPrompt(promptID));
    EXPECT_EQ(status(), "Only some changes were undone: failed Right");
}

} // namespace
} // namespace ulvo::test
