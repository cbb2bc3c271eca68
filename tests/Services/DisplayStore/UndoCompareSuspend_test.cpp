/*
 * Checks how a saved colour effect is suspended, compared with neutral, held and undone, using a
 * gamma controller that records writes and can be told to refuse them. The usual start leaves the
 * evening colour saved over the morning one, so a recorded write shows what reached the screen: a
 * default adjustment is neutral, evening is the saved effect and morning is the undone one. Tests
 * mark the number of writes, run an operation, then compare the later writes with the mode, status
 * text and saved value. A hold hands out a token that its release must give back, and a refused
 * write must leave the mode as it was.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/ColorRecovery.h"

namespace ulvo::test {
namespace {

constexpr DisplayID undoMonitorID = 2;
// Used both to make the gamma controller refuse and to build the expected error text, so the two
// cannot drift apart.
constexpr std::int32_t undoRefusalCode = 1001;
// These texts are Korean because the fixture stores that language before it builds a store.
constexpr const char* undoSuspendedText = "이 디스플레이의 Ulvo 효과를 잠시 껐습니다 — 저장값은 유지됩니다";
constexpr const char* undoResumedText = "저장된 Ulvo 효과를 다시 켰습니다";
// Resuming with correction off does make the mode active again, yet the screen gets neutral, hence
// a text of its own.
constexpr const char* undoResumedWhileOffText =
    "저장된 효과는 유지했습니다 — 조정한 색감 적용이 꺼져 있어 화면은 원래 색으로 둡니다";
// Shared by stock comparison and hold: both are refused with it while the display is suspended or
// already in stock comparison.
constexpr const char* undoNeedsActiveText = "비교하려면 먼저 저장된 효과를 다시 켜세요";
constexpr const char* undoStockStartedText = "시스템 기본에 가까운 색상과 비교 중 — 저장값은 유지됩니다";
constexpr const char* undoStockEndedText = "비교를 종료하고 저장된 Ulvo 효과로 돌아왔습니다";
constexpr const char* undoStockEndedWhileOffText =
    "비교를 종료했습니다 — 조정한 색감 적용이 꺼져 있어 화면은 원래 색으로 둡니다";
constexpr const char* undoStockWithoutCorrectionText = "조정한 색감 적용이 꺼져 있어 비교할 보정 효과가 없습니다";
constexpr const char* undoHoldWithoutCorrectionText =
    "조정한 색감 적용이 꺼져 있어 이미 원래 색에 가깝게 보고 있습니다";
// The mode table also uses this text as its sign that a press succeeded and must have returned a
// token.
constexpr const char* undoHoldStartedText = "누르는 동안 원래 색을 보여줍니다";
constexpr const char* undoHoldEndedText = "원래 색 보기를 끝내고 현재 색감으로 돌아왔습니다";
constexpr const char* undoHoldDisplayGoneText = "비교하던 디스플레이가 사라져 임시 비교를 종료했습니다";
constexpr const char* undoNothingText = "되돌릴 Ulvo 색상 변경이 없습니다";
constexpr const char* undoDoneText = "마지막 Ulvo 색상 변경을 되돌렸습니다";
// Shown when the undone change was the display's first one, so that no earlier value exists to
// return to. Otherwise undoDoneText appears.
constexpr const char* undoDeletedText = "마지막 변경을 되돌려 저장 색상값을 삭제했습니다";

// The value that undo brings back. It has to differ from the evening colour and from a default
// adjustment, or the writes could not be told apart.
ColorAdjustment undoMorningAdjustment() {
    ColorAdjustment adjustment;
    adjustment.warmth = -0.3;
    return adjustment;
}

ColorAdjustment undoEveningAdjustment() {
    ColorAdjustment adjustment;
    // The morning colour leaves this field at its default, so a correct undo has to restore the
    // whole record and not just the warmth.
    adjustment.softwareBrightness = 0.8;
    adjustment.warmth = 0.5;
    return adjustment;
}

using UndoWrites = std::vector<std::pair<DisplayID, ColorAdjustment>>;
using UndoEffectMode = EffectRecoveryMode;

// The store is a member that start replaces, while the preferences and the gamma controller stay
// for the whole test. Loops must therefore reset saved colours and refusals themselves and count
// writes from a mark.
class UndoCompareSuspendTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;
    DisplaySnapshot monitor = externalDisplay(undoMonitorID, "Studio", 77, {1512, 0, 2560, 1440});
    // Held by the hold-to-compare that a case starts from.
    std::optional<TemporaryNeutralComparisonToken> heldToken;

    // The members have their initial values before this body runs, so key() can already read
    // monitor.
    UndoCompareSuspendTest() {
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.softwareColorCorrectionEnabled = true;
        preferencesStore->stored.displayAdjustments[key()] = undoMorningAdjustment();
    }

    // The monitor saves the evening colour over the morning one, so its undo value is the
    // morning colour.
    void start() {
        // The display list must be set before the store is made, and the saved colours must be in
        // the preferences by then.
        displayManager->displays = {builtInDisplay(1), monitor};
        store = makeStore();
        finishFullRefreshes();
        // The evening colour goes through a commit and not straight into the preferences, because
        // the commit is what records the undo value.
        store->softwareColor().updateColorAdjustment(
            undoMonitorID, [](ColorAdjustment& adjustment) { adjustment = undoEveningAdjustment(); });
    }

    std::string key() const { return DisplayIdentity::of(monitor).rawValue; }
    const std::string& status() const { return store->state().statusMessage.value(); }
    DisplayStoreInternals& internals() { return DisplayStoreTestAccess::internals(*store); }
    // Dereferences the snapshot, so call it only while the store has one for the monitor.
    UndoEffectMode mode() const { return store->colorRecovery().recoverySnapshot(undoMonitorID)->mode; }
    // Returns nullopt when nothing is saved, which differs from a saved default adjustment. The
    // undo of a first change depends on that difference.
    std::optional<ColorAdjustment> saved() const {
        const auto& adjustments = store->state().colorAdjustments.value();
        const auto found = adjustments.find(key());
        return found == adjustments.end() ? std::nullopt : std::optional(found->second);
    }
    // Copies the list once so that both iterators belong to the same container. The minimum guards
    // against a mark past the end: a mark of 5 with 3 writes gives an empty list.
    UndoWrites writesSince(std::size_t from) const {
        const auto all = gammaController->writes();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    // Edits the state directly, so a test can reach a starting mode with correction on and switch
    // it off afterwards.
    void setCorrection(bool enabled) { editableState(*store).softwareColorCorrectionEnabled = enabled; }
    static std::string refusalText() { return DisplayControlError::displayService(undoRefusalCode).description(); }
};

// Every mode a display can be in, every event, the write succeeding or failing and software
// colour on or off: the mode afterwards, what reached the screen and what the user is told.
TEST_F(UndoCompareSuspendTest, TheEffectModeMovesOnlyWhenItsWriteSucceeds) {
    // Stock and hold share the mode comparingStock. What separates them is the token, so the same
    // event can end differently: releasing ends a hold, while exiting ends a stock comparison.
    enum class From { active, suspended, stock, hold };
    enum class Event { suspend, resume, enterStock, exitStock, beginHold, endHold, undo };
    // What the event should send to the screen. The loop turns each value into the exact list of
    // writes, with nothing meaning an empty list.
    enum class Output { nothing, neutral, saved, undone };
    struct ModeCase {
        const char* name;
        From from;
        Event event;
        bool correction;
        bool writeFails;
        UndoEffectMode expectedMode;
        Output expectedOutput;
        std::string expectedStatus;
    };
    const std::string refused = refusalText();
    // With correction off, a new comparison is refused without a write, while suspending,
    // resuming, exiting, releasing and undoing still succeed and write neutral. A refused write
    // keeps the starting mode and reports the error. Undo leads to active from each starting mode
    // when its write succeeds. A second press during a hold gets its token without another write,
    // because the screen is already neutral.
    const std::vector<ModeCase> cases = {
        {"suspend while active", From::active, Event::suspend, true, false, UndoEffectMode::suspended, Output::neutral,
         undoSuspendedText},
        {"suspend during stock comparison", From::stock, Event::suspend, true, false, UndoEffectMode::suspended,
         Output::neutral, undoSuspendedText},
        {"suspend while held", From::hold, Event::suspend, true, false, UndoEffectMode::suspended, Output::neutral,
         undoSuspendedText},
        {"suspend fails", From::active, Event::suspend, true, true, UndoEffectMode::active, Output::nothing, refused},
        {"suspend with correction off", From::active, Event::suspend, false, false, UndoEffectMode::suspended,
         Output::neutral, undoSuspendedText},
        {"resume", From::suspended, Event::resume, true, false, UndoEffectMode::active, Output::saved, undoResumedText},
        {"resume fails", From::suspended, Event::resume, true, true, UndoEffectMode::suspended, Output::nothing,
         refused},
        {"resume with correction off shows neutral", From::suspended, Event::resume, false, false,
         UndoEffectMode::active, Output::neutral, undoResumedWhileOffText},
        {"enter stock comparison", From::active, Event::enterStock, true, false, UndoEffectMode::comparingStock,
         Output::neutral, undoStockStartedText},
        {"enter stock comparison fails", From::active, Event::enterStock, true, true, UndoEffectMode::active,
         Output::nothing, refused},
        {"enter stock comparison with correction off", From::active, Event::enterStock, false, false,
         UndoEffectMode::active, Output::nothing, undoStockWithoutCorrectionText},
        {"enter stock comparison while suspended", From::suspended, Event::enterStock, true, false,
         UndoEffectMode::suspended, Output::nothing, undoNeedsActiveText},
        {"enter stock comparison twice", From::stock, Event::enterStock, true, false, UndoEffectMode::comparingStock,
         Output::nothing, undoNeedsActiveText},
        {"enter stock comparison while held", From::hold, Event::enterStock, true, false,
         UndoEffectMode::comparingStock, Output::nothing, undoNeedsActiveText},
        {"exit stock comparison", From::stock, Event::exitStock, true, false, UndoEffectMode::active, Output::saved,
         undoStockEndedText},
        {"exit stock comparison from suspended", From::suspended, Event::exitStock, true, false, UndoEffectMode::active,
         Output::saved, undoStockEndedText},
        {"exit stock comparison fails", From::stock, Event::exitStock, true, true, UndoEffectMode::comparingStock,
         Output::nothing, refused},
        {"exit stock comparison with correction off shows neutral", From::stock, Event::exitStock, false, false,
         UndoEffectMode::active, Output::neutral, undoStockEndedWhileOffText},
        {"begin hold", From::active, Event::beginHold, true, false, UndoEffectMode::comparingStock, Output::neutral,
         undoHoldStartedText},
        {"begin hold fails", From::active, Event::beginHold, true, true, UndoEffectMode::active, Output::nothing,
         refused},
        {"begin hold with correction off", From::active, Event::beginHold, false, false, UndoEffectMode::active,
         Output::nothing, undoHoldWithoutCorrectionText},
        {"begin hold while suspended", From::suspended, Event::beginHold, true, false, UndoEffectMode::suspended,
         Output::nothing, undoNeedsActiveText},
        {"begin hold during stock comparison", From::stock, Event::beginHold, true, false,
         UndoEffectMode::comparingStock, Output::nothing, undoNeedsActiveText},
        {"a second holder joins", From::hold, Event::beginHold, true, false, UndoEffectMode::comparingStock,
         Output::nothing, undoHoldStartedText},
        {"the last holder ends", From::hold, Event::endHold, true, false, UndoEffectMode::active, Output::saved,
         undoHoldEndedText},
        {"the last holder ends but the write fails", From::hold, Event::endHold, true, true,
         UndoEffectMode::comparingStock, Output::nothing, refused},
        {"the last holder ends with correction off", From::hold, Event::endHold, false, false, UndoEffectMode::active,
         Output::neutral, undoHoldEndedText},
        {"undo while active", From::active, Event::undo, true, false, UndoEffectMode::active, Output::undone,
         undoDoneText},
        {"undo during stock comparison", From::stock, Event::undo, true, false, UndoEffectMode::active, Output::undone,
         undoDoneText},
        {"undo while suspended", From::suspended, Event::undo, true, false, UndoEffectMode::active, Output::undone,
         undoDoneText},
        {"undo while held", From::hold, Event::undo, true, false, UndoEffectMode::active, Output::undone, undoDoneText},
        {"undo fails", From::stock, Event::undo, true, true, UndoEffectMode::comparingStock, Output::nothing, refused},
        {"undo with correction off shows neutral", From::suspended, Event::undo, false, false, UndoEffectMode::active,
         Output::neutral, undoDoneText},
    };

    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A refusal left by the previous case would also hit the writes of start.
        gammaController->refusing.clear();
        // The old token belongs to the store of the previous case, which start is about to
        // replace.
        heldToken.reset();
        // Each case starts from the morning colour saved by an earlier run.
        preferencesStore->stored.displayAdjustments[key()] = undoMorningAdjustment();
        start();
        switch (testCase.from) {
        case From::active: break;
        case From::suspended: store->colorRecovery().suspendEffect(undoMonitorID); break;
        case From::stock: store->colorRecovery().enterStockComparison(undoMonitorID); break;
        // The token is kept in the fixture because the release event further down needs it.
        case From::hold: heldToken = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID); break;
        }
        // Correction goes off only after the starting mode is reached. Done earlier, entering
        // stock comparison or a hold would be refused and the case would begin from active.
        setCorrection(testCase.correction);
        if (testCase.writeFails) {
            // Set this late for the same reason: the preparation has to succeed and only the event
            // may fail.
            gammaController->refusing[undoMonitorID] = undoRefusalCode;
        }
        // Marks the end of the preparation, so the writes of start and of the starting mode are
        // not counted.
        const auto writesBefore = gammaController->writes().size();
        // Read before the event, so that a missing undo value afterwards can be blamed on the
        // event itself.
        const bool undoWasPossible =
            ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.contains(key());
        ASSERT_TRUE(undoWasPossible);

        std::optional<TemporaryNeutralComparisonToken> token;
        switch (testCase.event) {
        case Event::suspend: store->colorRecovery().suspendEffect(undoMonitorID); break;
        case Event::resume: store->colorRecovery().resumeEffect(undoMonitorID); break;
        case Event::enterStock: store->colorRecovery().enterStockComparison(undoMonitorID); break;
        case Event::exitStock: store->colorRecovery().exitStockComparison(undoMonitorID); break;
        case Event::beginHold: token = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID); break;
        case Event::endHold: store->colorRecovery().endTemporaryNeutralComparison(heldToken); break;
        case Event::undo: store->colorRecovery().undoLastSoftwareAdjustment(undoMonitorID); break;
        }

        EXPECT_EQ(mode(), testCase.expectedMode);
        EXPECT_EQ(status(), testCase.expectedStatus);
        UndoWrites expectedWrites;
        switch (testCase.expectedOutput) {
        case Output::nothing: break;
        // A default adjustment means no change to the colours, which is what neutral looks like to
        // the gamma controller.
        case Output::neutral: expectedWrites = {{undoMonitorID, ColorAdjustment()}}; break;
        case Output::saved: expectedWrites = {{undoMonitorID, undoEveningAdjustment()}}; break;
        case Output::undone: expectedWrites = {{undoMonitorID, undoMorningAdjustment()}}; break;
        }
        // Comparing whole lists also catches a repeated write or one to another display.
        EXPECT_EQ(writesSince(writesBefore), expectedWrites);
        if (testCase.event == Event::beginHold) {
            EXPECT_EQ(token.has_value(), testCase.expectedStatus == undoHoldStartedText);
        }
        // Only a successful undo changes the saved value, and it consumes the undo value.
        const bool undone = testCase.event == Event::undo && !testCase.writeFails;
        EXPECT_EQ(saved(), undone ? undoMorningAdjustment() : undoEveningAdjustment());
        EXPECT_EQ(ColorEffectStateTestAccess::effectRecovery(*store).undoByDisplayIdentity.contains(key()), !undone);
        // The snapshot shown to callers has to agree with the stored undo map.
        EXPECT_EQ(store->colorRecovery().recoverySnapshot(undoMonitorID)->canUndo, !undone);
    }
}

TEST_F(UndoCompareSuspendTest, OperationsOnAnUnknownDisplayChangeNothing) {
    start();
    // Display 9 is not among the two that start connects. Releasing a hold is left out because it
    // takes a token and not a display ID.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"suspend", [&] { store->colorRecovery().suspendEffect(9); }},
        {"resume", [&] { store->colorRecovery().resumeEffect(9); }},
        {"enter", [&] { store->colorRecovery().enterStockComparison(9); }},
        {"exit", [&] { store->colorRecovery().exitStockComparison(9); }},
        {"begin", [&] { EXPECT_FALSE(store->colorRecovery().beginTemporaryNeutralComparison(9).has_value()); }},
        {"undo", [&] { store->colorRecovery().undoLastSoftwareAdjustment(9); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        const auto writesBefore = gammaController->writes().size();
        // A copy, not a reference, so the comparison after the operation sees a change in any
        // field that takes part in equality.
        const auto recoveryBefore = ColorEffectStateTestAccess::effectRecovery(*store);
        operation();
        EXPECT_EQ(status(), "디스플레이 9를 찾지 못했습니다.");
        EXPECT_TRUE(writesSince(writesBefore).empty());
        EXPECT_EQ(ColorEffectStateTestAccess::effectRecovery(*store), recoveryBefore);
        // A failed press must not leave a session behind that nobody could release.
        EXPECT_TRUE(store->colorRecovery().comparisonSessions().empty());
    }
}

// Holders are told apart by their tokens: the first release writes nothing, a repeated release
// is ignored, and only the last one brings the saved colour back.
TEST_F(UndoCompareSuspendTest, SeveralHoldersShareOneComparison) {
    start();
    // Taken after start, so the evening commit is not part of the expected writes.
    const auto writesBefore = gammaController->writes().size();
    const auto first = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
    const auto second = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
    ASSERT_TRUE(first && second);
    // Both tokens name the same display, so the ID is what lets the store recognise a repeated
    // release.
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->displayIdentityRawValue, key());
    // Two presses give one neutral write, since the second joins a comparison that is already on
    // the screen.
    EXPECT_EQ(writesSince(writesBefore), (UndoWrites{{undoMonitorID, ColorAdjustment()}}));

    store->colorRecovery().endTemporaryNeutralComparison(first);
    store->colorRecovery().endTemporaryNeutralComparison(first);
    // A refused press returns no token, so its button later releases with nullopt, and that must
    // not count as a holder leaving.
    store->colorRecovery().endTemporaryNeutralComparison(std::nullopt);
    EXPECT_EQ(writesSince(writesBefore).size(), 1u);
    EXPECT_EQ(mode(), UndoEffectMode::comparingStock);

    store->colorRecovery().endTemporaryNeutralComparison(second);
    // The full history is one neutral write for the first press and one evening write for the last
    // release.
    EXPECT_EQ(writesSince(writesBefore),
              (UndoWrites{{undoMonitorID, ColorAdjustment()}, {undoMonitorID, undoEveningAdjustment()}}));
    EXPECT_EQ(mode(), UndoEffectMode::active);
    EXPECT_EQ(status(), undoHoldEndedText);
    EXPECT_TRUE(store->colorRecovery().comparisonSessions().empty());
    // A token that outlived its session could be mistaken for a holder of a later one.
    EXPECT_TRUE(store->colorRecovery().comparisonTokens().empty());

    // The same button can press again.
    EXPECT_TRUE(store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID).has_value());
    EXPECT_EQ(mode(), UndoEffectMode::comparingStock);
}

// A release that could not write back keeps the comparison for cancel-all; tokens from before a
// cancel end nothing.
TEST_F(UndoCompareSuspendTest, CancelAllRetriesAFailedRestoreAndRetiresOldTokens) {
    start();
    // With nothing held there is nothing to restore, and that counts as success.
    EXPECT_TRUE(store->colorRecovery().cancelAllTemporaryNeutralComparisons());
    const auto token = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
    ASSERT_TRUE(token);
    // Refusals start after the press, so the neutral write succeeds and only the restore fails.
    gammaController->refusing[undoMonitorID] = undoRefusalCode;
    store->colorRecovery().endTemporaryNeutralComparison(token);
    EXPECT_EQ(mode(), UndoEffectMode::comparingStock);
    ASSERT_EQ(store->colorRecovery().comparisonSessions().count(key()), 1u);
    // Nobody holds any more, yet the session stays, because the screen is still neutral and the
    // saved colour is still owed to it.
    EXPECT_TRUE(store->colorRecovery().comparisonSessions().at(key()).tokenIDs.empty());

    // The result is false while a restore fails, and the session remains so that a later call can
    // try again.
    EXPECT_FALSE(store->colorRecovery().cancelAllTemporaryNeutralComparisons());
    EXPECT_EQ(store->colorRecovery().comparisonSessions().count(key()), 1u);

    gammaController->refusing.clear();
    const auto writesBefore = gammaController->writes().size();
    EXPECT_TRUE(store->colorRecovery().cancelAllTemporaryNeutralComparisons());
    // The retry writes the saved colour once, although the token that began the comparison was
    // released long before.
    EXPECT_EQ(writesSince(writesBefore), (UndoWrites{{undoMonitorID, undoEveningAdjustment()}}));
    EXPECT_EQ(mode(), UndoEffectMode::active);
    EXPECT_TRUE(store->colorRecovery().comparisonSessions().empty());

    // A holder that was cancelled mid-press releases later: nothing happens.
    const auto held = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
    EXPECT_TRUE(store->colorRecovery().cancelAllTemporaryNeutralComparisons());
    const auto afterCancel = gammaController->writes().size();
    // Emptied so that the check below can tell whether the late release set a text. The text left
    // by the earlier steps would hide that.
    store->assignStatusMessage("");
    store->colorRecovery().endTemporaryNeutralComparison(held);
    EXPECT_TRUE(writesSince(afterCancel).empty());
    EXPECT_EQ(status(), "");
}

TEST_F(UndoCompareSuspendTest, TheLastReleaseOfAVanishedDisplayEndsTheComparison) {
    start();
    const auto token = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
    ASSERT_TRUE(token);
    // Unplugged, before a refresh has reconciled the comparison.
    editableState(*store).displays = std::vector<DisplaySnapshot>{builtInDisplay(1)};
    // The neutral write of the press lies before this mark, so a write found later can only come
    // from the release.
    const auto writesBefore = gammaController->writes().size();

    // There is no display to restore, so the release has to end the comparison without a write and
    // tell the user why.
    store->colorRecovery().endTemporaryNeutralComparison(token);

    EXPECT_EQ(status(), undoHoldDisplayGoneText);
    EXPECT_TRUE(writesSince(writesBefore).empty());
    EXPECT_TRUE(store->colorRecovery().comparisonSessions().empty());
    // Looks into the recovery state itself, because mode() needs a snapshot and the display is no
    // longer listed. The entry has to go, or the display could come back in a comparison that
    // nobody holds.
    EXPECT_FALSE(ColorEffectStateTestAccess::effectRecovery(*store).modesByDisplayIdentity.contains(key()));
}

// A suspension made while a button is held is not undone by the later release.
TEST_F(UndoCompareSuspendTest, ReleasingAfterASuspensionKeepsTheDisplaySuspended) {
    start();
    const auto token = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
    // The suspension takes over from the hold, so the token no longer stands for a comparison that
    // could be ended.
    store->colorRecovery().suspendEffect(undoMonitorID);
    const auto writesBefore = gammaController->writes().size();

    store->colorRecovery().endTemporaryNeutralComparison(token);
    // Cancelling also finds nothing to restore. It reports success and must not switch the effect
    // back on.
    EXPECT_TRUE(store->colorRecovery().cancelAllTemporaryNeutralComparisons());

    EXPECT_TRUE(writesSince(writesBefore).empty());
    EXPECT_EQ(mode(), UndoEffectMode::suspended);
    // The suspension's text is still there, which shows that neither later call reported an end of
    // the comparison.
    EXPECT_EQ(status(), undoSuspendedText);
}

// A change committed while held shows on the screen; the next press must write neutral again
// rather than join a comparison the screen no longer shows.
TEST_F(UndoCompareSuspendTest, APressAfterAChangeDuringAHoldShowsNeutralAgain) {
    start();
    const auto first = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
    // The commit starts from the evening colour and changes one field, so the screen leaves
    // neutral and the mode returns to active although the button is still down.
    store->softwareColor().updateColorAdjustment(undoMonitorID,
                                                 [](ColorAdjustment& adjustment) { adjustment.contrast = 0.9; });
    EXPECT_EQ(mode(), UndoEffectMode::active);
    const auto writesBefore = gammaController->writes().size();

    const auto second = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
    ASSERT_TRUE(second);
    // A new neutral write proves that the press began a new comparison. Joining the old one would
    // have left the changed colour on the screen.
    EXPECT_EQ(writesSince(writesBefore), (UndoWrites{{undoMonitorID, ColorAdjustment()}}));
    // This token belongs to the comparison that the commit ended, so its release must not count
    // against the second holder.
    store->colorRecovery().endTemporaryNeutralComparison(first);
    EXPECT_EQ(writesSince(writesBefore).size(), 1u);
    store->colorRecovery().endTemporaryNeutralComparison(second);
    // The restored colour has brightness 0.8 and warmth 0.5 from the evening record plus the
    // contrast of 0.9 committed during the hold.
    auto changed = undoEveningAdjustment();
    changed.contrast = 0.9;
    EXPECT_EQ(writesSince(writesBefore).back(), std::make_pair(undoMonitorID, changed));
    EXPECT_EQ(mode(), UndoEffectMode::active);
}

// Resuming or leaving stock comparison while a button is held shows the saved colour: the held
// comparison is over, its release writes nothing, and the next press shows neutral again.
TEST_F(UndoCompareSuspendTest, ShowingTheSavedColourWhileHeldEndsTheHold) {
    // The functions reach the store through the fixture when they are called, so they work on the
    // one that start has just made and not on the one that existed when the list was built.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"resume", [&] { store->colorRecovery().resumeEffect(undoMonitorID); }},
        {"exit stock comparison", [&] { store->colorRecovery().exitStockComparison(undoMonitorID); }},
        {"undo", [&] { store->colorRecovery().undoLastSoftwareAdjustment(undoMonitorID); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // The commit of the previous round saved the evening colour. Without this reset the next
        // start would record evening as the undo value.
        preferencesStore->stored.displayAdjustments[key()] = undoMorningAdjustment();
        start();
        const auto held = store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID);
        ASSERT_TRUE(held);
        operation();
        // Marked after the operation, because the operation itself writes a colour. The checks
        // below concern the release and the next press.
        const auto afterOperation = gammaController->writes().size();

        store->colorRecovery().endTemporaryNeutralComparison(held);
        EXPECT_EQ(gammaController->writes().size(), afterOperation);
        EXPECT_EQ(mode(), UndoEffectMode::active);

        EXPECT_TRUE(store->colorRecovery().beginTemporaryNeutralComparison(undoMonitorID).has_value());
        // The release added nothing, so the one entry is the neutral write of the new press.
        EXPECT_EQ(writesSince(afterOperation), (UndoWrites{{undoMonitorID, ColorAdjustment()}}));
        EXPECT_EQ(mode(), UndoEffectMode::comparingStock);
    }
}

TEST_F(UndoCompareSuspendTest, ResumeSaysWhetherASavedEffectExists) {
    // The start helper is not used here because it commits a colour, and this case needs a display
    // with nothing saved.
    preferencesStore->stored.displayAdjustments.clear();
    displayManager->displays = {builtInDisplay(1), monitor};
    store = makeStore();
    finishFullRefreshes();
    // Suspending works without a saved effect too, so resuming needs a separate text for having
    // nothing to bring back.
    store->colorRecovery().suspendEffect(undoMonitorID);
    store->colorRecovery().resumeEffect(undoMonitorID);
    EXPECT_EQ(status(), "저장된 효과가 없어 기본 색상으로 돌아왔습니다");
    EXPECT_EQ(mode(), UndoEffectMode::active);
}

// Undoing the first change of a display removes its saved value; the undo is saved, journalled
// and takes away the prompt, even one that named another display.
TEST_F(UndoCompareSuspendTest, UndoingTheFirstChangeRemovesTheSavedValueSavesAndJournals) {
    // With no saved colour before the commit, the undo value is the absence of one, so undo has to
    // delete the entry and not save a default adjustment.
    preferencesStore->stored.displayAdjustments.clear();
    displayManager->displays = {builtInDisplay(1), monitor};
    store = makeStore();
    finishFullRefreshes();
    store->softwareColor().updateColorAdjustment(
        undoMonitorID, [](ColorAdjustment& adjustment) { adjustment = undoEveningAdjustment(); });
    // A later change on the built-in display makes the prompt name display 1, so the undo below
    // concerns another display than the prompt does.
    store->softwareColor().updateColorAdjustment(1, [](ColorAdjustment& adjustment) { adjustment.warmth = 0.2; });
    ASSERT_EQ(store->state().recentChangeRecoveryPrompt.value()->targets.at(0).displayID, 1u);
    // Both commits have run by now, so the growth measured below belongs to the undo.
    const auto journalBefore = store->state().recoveryJournal.value().entries.size();

    store->colorRecovery().undoLastSoftwareAdjustment(undoMonitorID);

    EXPECT_EQ(status(), undoDeletedText);
    EXPECT_FALSE(saved().has_value());
    EXPECT_FALSE(preferencesStore->stored.displayAdjustments.contains(key()));
    // The deletion concerns one identity, and the built-in display's saved colour must survive it.
    EXPECT_TRUE(preferencesStore->stored.displayAdjustments.contains(DisplayIdentity::of(builtInDisplay(1)).rawValue));
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    const auto& journal = store->state().recoveryJournal.value().entries;
    ASSERT_EQ(journal.size(), journalBefore + 1);
    // The newest entry comes first, so index 0 is the undo that was just recorded.
    EXPECT_EQ(journal[0].status, RecoveryJournalStatus::undone);
    EXPECT_EQ(journal[0].actionTitle, "되돌리기");
    EXPECT_EQ(journal[0].summary, undoDeletedText);
    EXPECT_EQ(journal[0].detail, "이 화면의 직전 Ulvo 화면 색감 변경을 되돌렸습니다.");
    EXPECT_EQ(journal[0].targets, (std::vector<RecoveryJournalTarget>{{undoMonitorID, key(), "Studio"}}));

    // The undo value was used up by the first call. A second one finds nothing, says so and adds
    // no journal entry.
    store->colorRecovery().undoLastSoftwareAdjustment(undoMonitorID);
    EXPECT_EQ(status(), undoNothingText);
    EXPECT_EQ(store->state().recoveryJournal.value().entries.size(), journalBefore + 1);
}

// A commit that leaves the value as it is (the same slider value again, a step stopped at the end
// of its range) is recorded like any change: it writes the value, ends a suspension, and its undo
// value is the value it left, so that undo afterwards brings back that same value.
TEST_F(UndoCompareSuspendTest, AnUnchangedCommitRecordsItsOwnUndoValue) {
    struct Case {
        const char* why;
        std::function<void(ColorAdjustment&)> sameValue;
    };
    // The evening colour already has warmth 0.5, so the three mutations all end in the record that
    // is saved.
    const std::vector<Case> cases{
        {"the same value written again", [](ColorAdjustment& adjustment) { adjustment.warmth = 0.5; }},
        {"a mutation that changes nothing", [](ColorAdjustment&) {}},
        {"the whole record written again", [](ColorAdjustment& adjustment) { adjustment = undoEveningAdjustment(); }},
    };
    for (const auto& c : cases) {
        // The morning colour is not put back between rounds and need not be, since the unchanged
        // commit replaces whichever undo value start recorded.
        start();
        // Suspending first makes the effect of the commit visible: it has to end the suspension
        // even though the value stays the same.
        store->colorRecovery().suspendEffect(undoMonitorID);
        ASSERT_EQ(mode(), UndoEffectMode::suspended) << c.why;
        const auto writesBefore = gammaController->writes().size();

        store->softwareColor().updateColorAdjustment(undoMonitorID, c.sameValue);

        EXPECT_EQ(saved(), undoEveningAdjustment()) << c.why;
        EXPECT_EQ(mode(), UndoEffectMode::active) << c.why;
        // The write is needed although the value is equal, because the screen shows neutral during
        // the suspension.
        EXPECT_EQ(writesSince(writesBefore), (UndoWrites{{undoMonitorID, undoEveningAdjustment()}})) << c.why;
        store->colorRecovery().undoLastSoftwareAdjustment(undoMonitorID);
        // In the first round start leaves the morning colour as the undo value. Had the commit
        // been skipped as unchanged, this undo would bring back morning instead of evening.
        EXPECT_EQ(saved(), undoEveningAdjustment()) << c.why;
    }
}

TEST_F(UndoCompareSuspendTest, StatusTextsAreShownInEnglish) {
    start();
    // The language changes after the store was built, so the texts must be chosen when a message
    // is made and not at start-up.
    editableState(*store).language = Language::english;
    store->colorRecovery().suspendEffect(undoMonitorID);
    EXPECT_EQ(status(), "Ulvo's effect on this display is off for now — the saved values are kept");
    // Undo also works from the suspended state, and the morning colour exists to return to, so the
    // ordinary text is expected and not the one about deletion.
    store->colorRecovery().undoLastSoftwareAdjustment(undoMonitorID);
    EXPECT_EQ(status(), "Undid the last Ulvo color change");
}

} // namespace
} // namespace ulvo::test
