/*
 * Decides what an undo reports from the displays restored, failed and skipped. Cases are tested in
 * order: nothing restored, some failed, then full success with or without skips. Each branch fills
 * the texts and status, and flags it leaves alone keep their defaults of false.
 */
#include "Models/RecoveryJournal/RecentChangeUndoOutcome.h"
#include "Foundation/TextJoining.h"

namespace ulvo {

namespace {} // namespace

RecentChangeUndoOutcome RecentChangeUndoOutcome::make(const std::vector<std::string>& restoredLabels,
                                                      const std::vector<std::string>& failedLabels,
                                                      std::size_t skippedCount) {
    RecentChangeUndoOutcome outcome;
    if (restoredLabels.empty()) {
        outcome.journalStatus = RecoveryJournalStatus::blocked;
        if (failedLabels.empty()) {
            outcome.statusMessage = "되돌릴 Ulvo 색상 변경이 없습니다";
            outcome.journalDetail = "되돌릴 직전 Ulvo 화면 색감 값을 찾지 못했습니다.";
            return outcome;
        }
        // Every write failed: saying there was nothing to undo would hide the failure, and
        // dropping the prompt would take the one-click retry away although nothing changed.
        outcome.statusMessage = "변경을 되돌리지 못했습니다: 실패 " + joinedTexts(failedLabels, ", ");
        outcome.journalDetail = "직전 Ulvo 화면 색감 값을 화면에 쓰지 못해 되돌리지 않았습니다.";
        outcome.keepsPrompt = true;
        return outcome;
    }

    // One restored display is enough, so this holds for the partial failure below too.
    outcome.changedSavedColor = true;
    // Failures take precedence over skips: with 1 restored, 1 failed and 1 skipped, only the
    // failed label is reported.
    if (!failedLabels.empty()) {
        outcome.statusMessage = "일부 변경만 되돌렸습니다: 실패 " + joinedTexts(failedLabels, ", ");
        outcome.journalStatus = RecoveryJournalStatus::partial;
        outcome.journalDetail = "일부 화면만 직전 Ulvo 색감 값으로 되돌렸습니다.";
        return outcome;
    }

    outcome.succeeded = true;
    outcome.statusMessage = restoredLabels.size() == 1 ? "방금 변경을 되돌렸습니다: " + restoredLabels.front()
                                                       : "방금 변경을 " + std::to_string(restoredLabels.size()) +
                                                             "개 디스플레이에서 되돌렸습니다";
    // Skips lower the journal status but not success: 2 restored and 1 skipped gives succeeded
    // with partial, and the status text counts only the 2.
    if (skippedCount == 0) {
        outcome.journalStatus = RecoveryJournalStatus::undone;
        outcome.journalDetail = "방금 변경한 Ulvo 화면 색감 값을 되돌렸습니다.";
    } else {
        outcome.journalStatus = RecoveryJournalStatus::partial;
        outcome.journalDetail = "일부 화면은 되돌릴 직전 값이 없어 건너뛰었습니다.";
    }
    return outcome;
}

} // namespace ulvo
