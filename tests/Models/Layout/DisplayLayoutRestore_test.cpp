#include "Models/Layout/DisplayLayoutRestore.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

DisplayLayoutDrift restoreDrift(const std::string& entryID, DisplayID displayID, DisplayLayoutPoint saved,
                                DisplayLayoutPoint current) {
    return {entryID + "-" + std::to_string(displayID), entryID, displayID, "Display " + entryID, saved, current};
}

// Three displays that moved: A from (0, 0) to (10, 0), B from (1920, 0) to (1900, 40), C from
// (-1280, 0) to (-1300, -20).
std::vector<DisplayLayoutDrift> threeRestoreDrifts() {
    return {restoreDrift("A", 1, {0, 0}, {10, 0}), restoreDrift("B", 2, {1920, 0}, {1900, 40}),
            restoreDrift("C", 3, {-1280, 0}, {-1300, -20})};
}

struct RecordedOriginMove {
    DisplayID displayID;
    DisplayLayoutPoint origin;
    bool operator==(const RecordedOriginMove&) const = default;
};

std::vector<std::string> driftIDs(const std::vector<DisplayLayoutDrift>& drifts) {
    std::vector<std::string> ids;
    for (const auto& drift : drifts) ids.push_back(drift.id);
    return ids;
}

std::vector<std::string> failureIDs(const std::vector<DisplayLayoutRestoreFailure>& failures) {
    std::vector<std::string> ids;
    for (const auto& failure : failures) {
        EXPECT_EQ(failure.id, failure.drift.id);
        ids.push_back(failure.id);
    }
    return ids;
}

struct LayoutRestoreCase {
    const char* name;
    // Positions among all moves asked for (forward and return) that fail.
    std::set<std::size_t> failingMoves;
    std::vector<RecordedOriginMove> expectedMoves;
    std::vector<std::string> restored;
    std::vector<std::string> failures;
    std::vector<std::string> rolledBack;
    std::vector<std::string> rollbackFailures;
    std::string status;
};

TEST(DisplayLayoutRestoreOutcome, MovesForwardStopsAtTheFirstFailureAndReturnsTheMovedDisplaysLastFirst) {
    const RecordedOriginMove aSaved{1, {0, 0}}, bSaved{2, {1920, 0}}, cSaved{3, {-1280, 0}};
    const RecordedOriginMove aBack{1, {10, 0}}, bBack{2, {1900, 40}};
    const LayoutRestoreCase cases[] = {
        {"every move succeeds",
         {},
         {aSaved, bSaved, cSaved},
         {"A-1", "B-2", "C-3"},
         {},
         {},
         {},
         "디스플레이 배치 복원됨: 3개"},
        {"the first move fails: nothing to return",
         {0},
         {aSaved},
         {},
         {"A-1"},
         {},
         {},
         "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 "
         "주세요. (코드 1001)"},
        {"the second move fails: the first returns, the third is never tried",
         {1},
         {aSaved, bSaved, aBack},
         {},
         {"B-2"},
         {"A-1"},
         {},
         "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 "
         "주세요. (코드 1001)"},
        {"a failed return does not stop the others and stays restored",
         {2, 3},
         {aSaved, bSaved, cSaved, bBack, aBack},
         {"B-2"},
         {"C-3"},
         {"A-1"},
         {"B-2"},
         "디스플레이 배치 복원과 일부 롤백에 실패했습니다 · 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 "
         "주세요. (코드 1001)"},
        {"every return fails",
         {2, 3, 4},
         {aSaved, bSaved, cSaved, bBack, aBack},
         {"A-1", "B-2"},
         {"C-3"},
         {},
         {"B-2", "A-1"},
         "디스플레이 배치 복원과 일부 롤백에 실패했습니다 · 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 "
         "주세요. (코드 1001)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecordedOriginMove> moves;
        const auto result = DisplayLayoutRestore::restore(
            threeRestoreDrifts(),
            [&](DisplayID displayID, DisplayLayoutPoint origin) -> std::optional<DisplayControlError> {
                const auto index = moves.size();
                moves.push_back({displayID, origin});
                if (c.failingMoves.contains(index)) return DisplayControlError::displayService(1001);
                return std::nullopt;
            },
            Language::korean);
        EXPECT_EQ(moves, c.expectedMoves);
        EXPECT_EQ(driftIDs(result.restored), c.restored);
        EXPECT_EQ(failureIDs(result.failures), c.failures);
        EXPECT_EQ(driftIDs(result.rolledBack), c.rolledBack);
        EXPECT_EQ(failureIDs(result.rollbackFailures), c.rollbackFailures);
        EXPECT_EQ(DisplayLayoutRestore::statusText(result, Language::korean), c.status);
    }
}

TEST(DisplayLayoutRestoreOutcome, FailureMessagesAreTheErrorsDescriptionInTheInterfaceLanguage) {
    const std::vector<DisplayLayoutDrift> drifts{restoreDrift("A", 1, {0, 0}, {10, 0}),
                                                 restoreDrift("B", 2, {5e12, 0}, {1900, 40})};
    std::size_t moveCount = 0;
    const auto failSecondAndThird = [&](DisplayID, DisplayLayoutPoint) -> std::optional<DisplayControlError> {
        ++moveCount;
        if (moveCount == 2) return DisplayControlError::layoutUnsupported();
        if (moveCount == 3) return DisplayControlError::displayService(1004);
        return std::nullopt;
    };
    const auto korean = DisplayLayoutRestore::restore(drifts, failSecondAndThird, Language::korean);
    ASSERT_EQ(korean.failures.size(), 1U);
    EXPECT_EQ(korean.failures[0].drift, drifts[1]);
    EXPECT_EQ(korean.failures[0].message, "이 화면 환경에서는 디스플레이 배치를 변경할 수 없습니다.");
    ASSERT_EQ(korean.rollbackFailures.size(), 1U);
    EXPECT_EQ(korean.rollbackFailures[0].drift, drifts[0]);
    EXPECT_EQ(korean.rollbackFailures[0].message,
              "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1004)");

    moveCount = 0;
    const auto english = DisplayLayoutRestore::restore(drifts, failSecondAndThird, Language::english);
    ASSERT_EQ(english.failures.size(), 1U);
    EXPECT_EQ(english.failures[0].message, "The display arrangement cannot be changed in this screen environment.");
    ASSERT_EQ(english.rollbackFailures.size(), 1U);
    EXPECT_EQ(english.rollbackFailures[0].message,
              "Could not change the screen settings. Try again shortly. (code 1004)");
}

TEST(DisplayLayoutRestoreOutcome, StatusTextsInEnglish) {
    const auto drifts = threeRestoreDrifts();
    DisplayLayoutRestoreResult restored;
    restored.restored = {drifts[0], drifts[2]};
    DisplayLayoutRestoreResult rolledBack;
    rolledBack.failures = {{drifts[1].id, drifts[1], "x"}};
    rolledBack.rolledBack = {drifts[0]};
    DisplayLayoutRestoreResult rollbackFailed = rolledBack;
    rollbackFailed.rollbackFailures = {{drifts[0].id, drifts[0], "y"}};

    const auto english = Language::english;
    EXPECT_EQ(DisplayLayoutRestore::statusText(restored, english), "Display layout restored: 2");
    EXPECT_EQ(DisplayLayoutRestore::statusText(restored, Language::korean), "디스플레이 배치 복원됨: 2개");
    // After a failure the line ends with why the move failed (the failure's message, already in
    // the interface language); a failure without words adds nothing.
    EXPECT_EQ(DisplayLayoutRestore::statusText(rolledBack, english),
              "Display layout restore failed · rolled back to the previous arrangement · x");
    EXPECT_EQ(DisplayLayoutRestore::statusText(rollbackFailed, english),
              "Display layout restore failed, and part of the rollback failed too · x");
    auto wordless = rolledBack;
    wordless.failures[0].message.clear();
    EXPECT_EQ(DisplayLayoutRestore::statusText(wordless, english),
              "Display layout restore failed · rolled back to the previous arrangement");
}

} // namespace
} // namespace ulvo
