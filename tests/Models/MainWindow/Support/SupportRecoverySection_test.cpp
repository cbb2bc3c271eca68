/*
 * Checks which recovery cards are offered for an effect state and how the two reset actions pass
 * through a confirmation. The first tests build a section from an optional snapshot, the
 * correction switch and a language, then read its cards and texts. The later ones share a fixture
 * whose file() hands a request to the coordinator; the request stays pending until
 * confirmPending() runs its callback, which records a label in performed. Deferred work sits in a
 * manual queue, so a test decides when it happens.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Foundation/ManualMainQueue.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/MainWindow/Support/SupportRecoverySection.h"

namespace ulvo {
namespace {

using RecoveryAction = SupportRecoveryAction;
using RecoveryMode = EffectRecoveryMode;

// The display key is the same for all snapshots here; tests vary the mode and whether an undo is
// available.
EffectRecoverySnapshot recoverySnapshotOf(RecoveryMode mode, bool canUndo) {
    return EffectRecoverySnapshot{"display-key", mode, canUndo};
}

// Which three effect cards a state offers, and which of them can be pressed: the store refuses a
// comparison while suspended or with the correction off, so the card must not be pressable then.
TEST(SupportRecoverySectionTest, EffectCardsFollowModeUndoAndCorrectionSwitch) {
    // Expected values for one state. The first card has no disabled column because it must be
    // pressable in every row, and undoDetail is used twice, for the card's detail and its help.
    struct CardChoiceCase {
        RecoveryMode mode;
        bool canUndo;
        bool correctionOn;
        RecoveryAction first;
        RecoveryAction second;
        bool secondDisabled;
        const char* secondHelp;
        bool undoDisabled;
        const char* undoDetail;
        const char* stateTitle;
        ThemeToken stateColor;
    };
    // The help of the comparison card doubles as the reason when it is disabled: correction off,
    // or effect already suspended. The plain text belongs to the state where a comparison can
    // start.
    const char* plainHelp = "저장값을 지우지 않고 앱 효과를 잠시 끈 화면과 비교합니다.";
    const char* offHelp = "조정한 색감 적용이 꺼져 있어 이미 앱 보정 없이 보고 있습니다.";
    const char* suspendedHelp = "이미 Ulvo 효과가 꺼져 있습니다. 비교하려면 먼저 저장된 효과를 다시 켜세요.";
    const char* canUndoDetail = "이 디스플레이에서 방금 바꾼 마지막 화면 색감만 되돌립니다.";
    const char* nothingToUndo = "아직 되돌릴 Ulvo 색상 변경이 없습니다.";
    // Taking the third row as an example: suspended, with an undo and the correction on, offers
    // resume first, disables the comparison with suspendedHelp, keeps undo pressable and shows the
    // state in the warning colour.
    const CardChoiceCase cases[] = {
        {RecoveryMode::active, true, true, RecoveryAction::suspendEffect, RecoveryAction::enterStockComparison, false,
         plainHelp, false, canUndoDetail, "저장된 효과 적용 가능", ThemeToken::success},
        {RecoveryMode::active, false, false, RecoveryAction::suspendEffect, RecoveryAction::enterStockComparison, true,
         offHelp, true, nothingToUndo, "저장된 효과 적용 가능", ThemeToken::success},
        {RecoveryMode::suspended, true, true, RecoveryAction::resumeEffect, RecoveryAction::enterStockComparison, true,
         suspendedHelp, false, canUndoDetail, "잠시 꺼짐", ThemeToken::warning},
        // Correction off wins over "suspended" in the help text.
        {RecoveryMode::suspended, false, false, RecoveryAction::resumeEffect, RecoveryAction::enterStockComparison,
         true, offHelp, true, nothingToUndo, "잠시 꺼짐", ThemeToken::warning},
        // While comparing, switching off stays offered and the second card ends the comparison.
        {RecoveryMode::comparingStock, true, true, RecoveryAction::suspendEffect, RecoveryAction::exitStockComparison,
         false, "시스템 기본 색상 비교를 끝내고 현재 Ulvo 색감으로 돌아갑니다.", false, canUndoDetail,
         "기본 색상과 비교 중", ThemeToken::accent},
        {RecoveryMode::comparingStock, false, false, RecoveryAction::suspendEffect, RecoveryAction::exitStockComparison,
         false, "시스템 기본 색상 비교를 끝내고 현재 Ulvo 색감으로 돌아갑니다.", true, nothingToUndo,
         "기본 색상과 비교 중", ThemeToken::accent},
    };
    for (const auto& c : cases) {
        const std::string name = "mode " + std::to_string(static_cast<int>(c.mode)) + " undo " +
                                 std::to_string(c.canUndo) + " correction " + std::to_string(c.correctionOn);
        const auto section =
            SupportRecoverySection::make(recoverySnapshotOf(c.mode, c.canUndo), c.correctionOn, Language::korean);
        // Stops the test before the three index accesses below if a card is missing.
        ASSERT_EQ(section.effectCards.size(), 3u) << name;
        const auto& first = section.effectCards[0];
        const auto& second = section.effectCards[1];
        const auto& undo = section.effectCards[2];
        EXPECT_EQ(first.action, c.first) << name;
        EXPECT_FALSE(first.isDisabled) << name;
        // Accent marks the way back to the saved effect, so it is expected just in the suspended
        // rows, where the first card resumes. Suspending stays neutral.
        EXPECT_EQ(first.prominence,
                  c.first == RecoveryAction::resumeEffect ? ChipProminence::accent : ChipProminence::neutral)
            << name;
        EXPECT_EQ(second.action, c.second) << name;
        EXPECT_EQ(second.isDisabled, c.secondDisabled) << name;
        EXPECT_EQ(second.help, c.secondHelp) << name;
        EXPECT_EQ(undo.action, RecoveryAction::undoLastChange) << name;
        EXPECT_EQ(undo.isDisabled, c.undoDisabled) << name;
        EXPECT_EQ(undo.detail, c.undoDetail) << name;
        EXPECT_EQ(undo.help, c.undoDetail) << name << ": without help of its own the tooltip is the detail";
        EXPECT_TRUE(section.state.hasSnapshot) << name;
        EXPECT_EQ(section.state.title, c.stateTitle) << name;
        EXPECT_EQ(section.state.colorToken, c.stateColor) << name;
        // The reset block never depends on the state.
        EXPECT_FALSE(section.restoreCard.isDisabled) << name;
        EXPECT_FALSE(section.deleteCard.isDisabled) << name;
    }
}

TEST(SupportRecoverySectionTest, UnknownDisplayKeepsOnlyTheFallbackAndTheResetBlock) {
    // With no snapshot the effect cards vanish altogether instead of appearing disabled, even
    // though the correction is on. The restore and delete cards do not need a known state.
    const auto section = SupportRecoverySection::make(std::nullopt, true, Language::korean);
    EXPECT_FALSE(section.state.hasSnapshot);
    EXPECT_EQ(section.state.fallbackText, "아직 이 화면의 Ulvo 효과 상태를 읽지 못했습니다.");
    EXPECT_TRUE(section.effectCards.empty());
    EXPECT_EQ(section.restoreCard.action, RecoveryAction::restoreOutputColorCorrection);
    EXPECT_EQ(section.restoreCard.title, "화면 색 되돌리기");
    EXPECT_EQ(section.restoreCard.prominence, ChipProminence::warning);
    // Prominence and isDestructive are separate fields: restoring is a warning and not
    // destructive, deleting is both. The card's flag does not carry over to the dialog, as the
    // confirmation test below expects the destructive style for both actions.
    EXPECT_FALSE(section.restoreCard.isDestructive);
    EXPECT_EQ(section.deleteCard.action, RecoveryAction::deleteSavedColorValues);
    EXPECT_EQ(section.deleteCard.prominence, ChipProminence::destructive);
    EXPECT_TRUE(section.deleteCard.isDestructive);
    EXPECT_EQ(section.irreversibleNote.title, "되돌릴 수 없는 작업");
    EXPECT_EQ(section.irreversibleNote.colorToken, ThemeToken::destructive);
}

// English shows no Korean fragment anywhere in the section, in any state.
TEST(SupportRecoverySectionTest, EnglishSectionHasNoKoreanLeft) {
    // Starts with the unknown display and adds three modes times two undo values, giving seven
    // snapshots. With the switch on and off, fourteen sections are searched.
    std::vector<std::optional<EffectRecoverySnapshot>> snapshots{std::nullopt};
    for (const auto mode : {RecoveryMode::active, RecoveryMode::suspended, RecoveryMode::comparingStock}) {
        for (const bool canUndo : {true, false}) snapshots.emplace_back(recoverySnapshotOf(mode, canUndo));
    }
    for (const auto& snapshot : snapshots) {
        for (const bool correctionOn : {true, false}) {
            const auto section = SupportRecoverySection::make(snapshot, correctionOn, Language::english);
            std::vector<std::string> texts{section.state.title, section.state.detail, section.state.fallbackText,
                                           section.irreversibleNote.title, section.irreversibleNote.text};
            // A copy, so that the two reset cards can be appended and go through the same loop as
            // the effect cards, of which there may be none.
            auto cards = section.effectCards;
            cards.push_back(section.restoreCard);
            cards.push_back(section.deleteCard);
            for (const auto& card : cards) {
                texts.insert(texts.end(), {card.title, card.detail, card.help});
            }
            for (const auto& text : texts) {
                EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(text)) << text;
            }
        }
    }
}

// Gives each test its own queue, coordinator and record of performed actions, since GoogleTest
// constructs a new fixture object per test.
class SupportRecoveryConfirmationTest : public ::testing::Test {
protected:
    ManualMainQueue queue;
    // Must stay declared after queue: members are initialised in declaration order and destroyed
    // in reverse, so the queue exists before the coordinator receives it and is still there when
    // the coordinator goes away.
    DestructiveConfirmationCoordinator coordinator{queue};
    std::vector<std::string> performed;

    // Returns whether the request was accepted, not whether anything was done. The callback copies
    // label because it runs later, when the argument may be gone, and it writes to performed
    // through the fixture.
    bool file(RecoveryAction action, const std::string& label) {
        return requestSupportRecoveryConfirmation(coordinator, action, label,
                                                  [this, label] { performed.push_back(label); });
    }
};

TEST_F(SupportRecoveryConfirmationTest, ResetActionsAskFirstWithTheirOwnCopy) {
    struct ConfirmationCase {
        RecoveryAction action;
        std::string label;
        const char* title;
        const char* confirmTitle;
    };
    // The label is trimmed before it enters the delete title: "  Studio Display \n" is shown as
    // Studio Display, and " \t" trims to nothing, so a general phrase for the selected item takes
    // its place. The restore title does not mention the label at all.
    const ConfirmationCase cases[] = {
        {RecoveryAction::restoreOutputColorCorrection, "Studio", "화면 출력 색상 보정을 기본값으로 복원할까요?",
         "출력 색상 보정 복원"},
        {RecoveryAction::deleteSavedColorValues, "  Studio Display \n", "‘Studio Display’의 저장 색상값을 삭제할까요?",
         "저장 색상값 삭제"},
        {RecoveryAction::deleteSavedColorValues, " \t", "‘선택한 항목’의 저장 색상값을 삭제할까요?",
         "저장 색상값 삭제"},
    };
    for (const auto& c : cases) {
        // The loop shares one fixture, so the record of the previous case has to go before the
        // next emptiness check.
        performed.clear();
        ASSERT_TRUE(file(c.action, c.label)) << c.title;
        EXPECT_TRUE(performed.empty()) << "nothing changes before the user confirms";
        // Read before confirmPending() and not touched afterwards, because confirming empties the
        // coordinator's pending request.
        const auto& pending = coordinator.pending().value();
        ASSERT_TRUE(pending.has_value());
        EXPECT_EQ(pending->copy.title, c.title);
        EXPECT_EQ(pending->copy.confirmButtonTitle, c.confirmTitle);
        EXPECT_EQ(pending->style, DestructiveConfirmationStyle::destructive);
        EXPECT_TRUE(coordinator.confirmationPresented().value());
        coordinator.confirmPending();
        EXPECT_EQ(performed, std::vector<std::string>{c.label});
    }
    EXPECT_FALSE(file(RecoveryAction::suspendEffect, "x")) << "only the reset actions ask";
    // Covers two things: the refused action left no request behind, and the last confirmed request
    // of the loop was cleared. A request still pending would also have made the next file() call
    // fail.
    EXPECT_FALSE(coordinator.pending().value().has_value());
}

TEST_F(SupportRecoveryConfirmationTest, SecondClickWhilePendingChangesNothing) {
    ASSERT_TRUE(file(RecoveryAction::restoreOutputColorCorrection, "first"));
    // Copied by value, so it can be compared after the further attempts.
    const auto firstID = coordinator.pending().value()->id;
    // A pending request blocks both a different action and the same one again. Refused requests
    // are not queued for later, so confirming performs "first" alone.
    EXPECT_FALSE(file(RecoveryAction::deleteSavedColorValues, "second"));
    EXPECT_FALSE(file(RecoveryAction::restoreOutputColorCorrection, "third"));
    EXPECT_EQ(coordinator.pending().value()->id, firstID);
    coordinator.confirmPending();
    EXPECT_EQ(performed, std::vector<std::string>{"first"});
}

// A dialog dismissed by Escape clears its request one turn later; a new request filed in between
// (after the old one was cancelled) is not the one that clearing was for and must survive it.
TEST_F(SupportRecoveryConfirmationTest, DeferredClearLeavesALaterRequestAlone) {
    ASSERT_TRUE(file(RecoveryAction::restoreOutputColorCorrection, "dismissed"));
    // Dismissal leaves its clearing step in the manual queue. Cancelling then frees the pending
    // slot at once, which is what allows the next file() call to succeed before the queue has run.
    coordinator.setConfirmationPresented(false);
    coordinator.cancelPending();
    ASSERT_TRUE(file(RecoveryAction::deleteSavedColorValues, "later"));
    // Runs the clearing left over from the dismissed dialog while the later request is already
    // pending, the order this test is about.
    queue.runUntilIdle();
    ASSERT_TRUE(coordinator.pending().value().has_value());
    EXPECT_EQ(coordinator.pending().value()->copy.confirmButtonTitle, "저장 색상값 삭제");
    coordinator.confirmPending();
    EXPECT_EQ(performed, std::vector<std::string>{"later"});
}

} // namespace
} // namespace ulvo
