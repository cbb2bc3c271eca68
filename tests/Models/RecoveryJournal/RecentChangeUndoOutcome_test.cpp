/*
 * Runs one table of cases through RecentChangeUndoOutcome::make, which turns the restored names,
 * the failed names and the number of skipped displays into the texts, status and flags shown and
 * recorded after an undo. Each row compares the whole outcome, so a change to a single text or
 * flag is noticed.
 */
#include "Models/RecoveryJournal/RecentChangeUndoOutcome.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(RecentChangeUndoOutcomeTest, StatusJournalAndPromptFollowWhatWasRestoredFailedAndSkipped) {
    using Status = RecoveryJournalStatus;
    struct UndoOutcomeCase {
        const char* name;
        std::vector<std::string> restored;
        std::vector<std::string> failed;
        std::size_t skipped;
        // Filled by position: a message, the journal status, a summary and three flags. In the
        // rows below the first flag needs something restored and nothing failed, the second only
        // something restored, and the third failures with nothing restored.
        RecentChangeUndoOutcome expected;
    };
    // Failures take precedence over skips: with Left restored, two failed and one skipped, the
    // message lists the two failures and does not mention the skip. Skipped displays alone give
    // the same outcome as nothing to undo.
    const std::vector<UndoOutcomeCase> cases = {
        {"nothing to undo",
         {},
         {},
         0,
         {"되돌릴 Ulvo 색상 변경이 없습니다", Status::blocked, "되돌릴 직전 Ulvo 화면 색감 값을 찾지 못했습니다.",
          false, false, false}},
        {"only skipped displays",
         {},
         {},
         2,
         {"되돌릴 Ulvo 색상 변경이 없습니다", Status::blocked, "되돌릴 직전 Ulvo 화면 색감 값을 찾지 못했습니다.",
          false, false, false}},
        {"every write failed keeps the prompt and names the failures",
         {},
         {"Left", "Right"},
         0,
         {"변경을 되돌리지 못했습니다: 실패 Left, Right", Status::blocked,
          "직전 Ulvo 화면 색감 값을 화면에 쓰지 못해 되돌리지 않았습니다.", false, false, true}},
        {"one display restored is named",
         {"Studio"},
         {},
         0,
         {"방금 변경을 되돌렸습니다: Studio", Status::undone, "방금 변경한 Ulvo 화면 색감 값을 되돌렸습니다.", true,
          true, false}},
        {"several restored are counted",
         {"Left", "Right", "Centre"},
         {},
         0,
         {"방금 변경을 3개 디스플레이에서 되돌렸습니다", Status::undone,
          "방금 변경한 Ulvo 화면 색감 값을 되돌렸습니다.", true, true, false}},
        {"a skipped display makes it partial but still a success",
         {"Studio"},
         {},
         1,
         {"방금 변경을 되돌렸습니다: Studio", Status::partial, "일부 화면은 되돌릴 직전 값이 없어 건너뛰었습니다.",
          true, true, false}},
        {"a failed display makes it partial and a failure",
         {"Left"},
         {"Right", "Centre"},
         1,
         {"일부 변경만 되돌렸습니다: 실패 Right, Centre", Status::partial,
          "일부 화면만 직전 Ulvo 색감 값으로 되돌렸습니다.", false, true, false}},
    };
    for (const auto& [name, restored, failed, skipped, expected] : cases) {
        EXPECT_EQ(RecentChangeUndoOutcome::make(restored, failed, skipped), expected) << name;
    }
}

} // namespace
} // namespace ulvo
