/*
 * Checks that restoring a display layout asks for one complete configuration and reports the
 * outcome correctly. Each drift pairs a display's saved origin with its current one; restore()
 * combines the drifts with the origins read beforehand, hands the result to a callable, and sorts
 * the drifts into restored or failed by its answer. The tests pass callables that return a fixed
 * answer, so no real display is touched. statusText() then turns the result into one line, which
 * is also tested on results built by hand.
 */
#include "Models/Layout/DisplayLayoutRestore.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

DisplayLayoutDrift restoreDrift(const std::string& entryID, DisplayID displayID, DisplayLayoutPoint saved,
                                DisplayLayoutPoint current) {
    // The drift id joins both ids, so entry "A" on display 1 becomes "A-1", the form the expected
    // lists use.
    return {entryID + "-" + std::to_string(displayID), entryID, displayID, "Display " + entryID, saved, current};
}

// Three displays that moved: A from (0, 0) to (10, 0), B from (1920, 0) to (1900, 40), C from
// (-1280, 0) to (-1300, -20).
std::vector<DisplayLayoutDrift> threeRestoreDrifts() {
    return {restoreDrift("A", 1, {0, 0}, {10, 0}), restoreDrift("B", 2, {1920, 0}, {1900, 40}),
            restoreDrift("C", 3, {-1280, 0}, {-1300, -20})};
}

std::vector<std::string> driftIDs(const std::vector<DisplayLayoutDrift>& drifts) {
    std::vector<std::string> ids;
    for (const auto& drift : drifts) ids.push_back(drift.id);
    return ids;
}

// Also checks that each failure carries its drift's id. EXPECT is used because a fatal ASSERT
// can't be used in a function that returns a value.
std::vector<std::string> failureIDs(const std::vector<DisplayLayoutRestoreFailure>& failures) {
    std::vector<std::string> ids;
    for (const auto& failure : failures) {
        EXPECT_EQ(failure.id, failure.drift.id);
        ids.push_back(failure.id);
    }
    return ids;
}

// Every display where it stands, as read before the restore: A, B and C where they drifted to, and
// D, which never moved, between them in the display list.
DisplayOrigins shownBeforeRestore() {
    // The order 1, 4, 2, 3 matters: the expected configurations keep it and change only the
    // origins.
    return {{1, {10, 0}}, {4, {0, 1080}}, {2, {1900, 40}}, {3, {-1300, -20}}};
}

// The rows below fill these fields by position, so the two must be changed together.
struct LayoutRestoreCase {
    const char* name;
    std::vector<DisplayLayoutDrift> drifts;
    DisplayOrigins shown;
    // What the callable returns: nullopt means the configuration was applied, an error that it was
    // refused as a whole.
    std::optional<DisplayControlError> answer;
    // The one configuration asked for; none when there is nothing to move.
    std::vector<DisplayOrigins> expectedConfigurations;
    std::vector<std::string> restored;
    std::vector<std::string> failures;
    std::string status;
};

TEST(DisplayLayoutRestoreOutcome, EveryDriftGoesBackInOneConfigurationThatHoldsEveryDisplaysFinalOrigin) {
    const auto drifts = threeRestoreDrifts();
    // Three parts joined by " · ": the failure, the rollback note and the error's description.
    // Three drifts fail in that row, yet the description appears once.
    const std::string refused =
        "디스플레이 배치 복원 실패 · 이전 배치로 롤백됨 · 화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. "
        "(코드 1001)";
    // Display 4 has no drift but is still part of each request, at its unchanged origin (0, 1080).
    // In the third row the reading lacks display 1, so it is appended after the displays that were
    // read, at its saved origin (0, 0).
    const LayoutRestoreCase cases[] = {
        {"applied: the drifts at their saved origins, the display that never moved where it stands",
         drifts,
         shownBeforeRestore(),
         std::nullopt,
         {{{1, {0, 0}}, {4, {0, 1080}}, {2, {1920, 0}}, {3, {-1280, 0}}}},
         {"A-1", "B-2", "C-3"},
         {},
         "디스플레이 배치 복원됨: 3개"},
        {"refused whole: every drift is a failure and nothing was moved to roll back",
         drifts,
         shownBeforeRestore(),
         DisplayControlError::displayService(1001),
         {{{1, {0, 0}}, {4, {0, 1080}}, {2, {1920, 0}}, {3, {-1280, 0}}}},
         {},
         {"A-1", "B-2", "C-3"},
         refused},
        {"a drift the reading lacks comes last",
         {drifts[0], drifts[1]},
         {{2, {1900, 40}}, {4, {0, 1080}}},
         std::nullopt,
         {{{2, {1920, 0}}, {4, {0, 1080}}, {1, {0, 0}}}},
         {"A-1", "B-2"},
         {},
         "디스플레이 배치 복원됨: 2개"},
        {"no drift: nothing is asked", {}, shownBeforeRestore(), std::nullopt, {}, {}, {}, "디스플레이 배치 복원됨: 0개"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DisplayOrigins> configurations;
        const auto result = DisplayLayoutRestore::restore(
            c.drifts, c.shown,
            [&](const DisplayOrigins& origins) {
                // Each call is recorded, so comparing the whole list also checks the number of
                // calls: one, or none when there are no drifts.
                configurations.push_back(origins);
                return c.answer;
            },
            Language::korean);
        EXPECT_EQ(configurations, c.expectedConfigurations);
        EXPECT_EQ(driftIDs(result.restored), c.restored);
        EXPECT_EQ(failureIDs(result.failures), c.failures);
        // Both rollback lists stay empty even in the refused row: a refused configuration moved
        // nothing, so there is nothing to move back.
        EXPECT_TRUE(result.rolledBack.empty());
        EXPECT_TRUE(result.rollbackFailures.empty());
        // The refused row still reads as rolled back although rolledBack is empty; that wording
        // doesn't depend on the list having entries.
        EXPECT_EQ(DisplayLayoutRestore::statusText(result, Language::korean), c.status);
    }
}

TEST(DisplayLayoutRestoreOutcome, FailureMessagesAreTheErrorsDescriptionInTheInterfaceLanguage) {
    // 5e12 is far beyond a 32-bit integer. restore() still returns that drift unchanged and
    // reports the callable's error for it, not one of its own.
    const std::vector<DisplayLayoutDrift> drifts{restoreDrift("A", 1, {0, 0}, {10, 0}),
                                                 restoreDrift("B", 2, {5e12, 0}, {1900, 40})};
    const auto unsupported = [](const DisplayOrigins&) -> std::optional<DisplayControlError> {
        return DisplayControlError::layoutUnsupported();
    };
    // With an empty reading the callable is still asked, as its error reaching both failures
    // shows.
    const auto korean = DisplayLayoutRestore::restore(drifts, {}, unsupported, Language::korean);
    ASSERT_EQ(korean.failures.size(), 2U);
    EXPECT_EQ(korean.failures[1].drift, drifts[1]);
    EXPECT_EQ(korean.failures[0].message, "이 화면 환경에서는 디스플레이 배치를 변경할 수 없습니다.");
    // There is one answer for the whole configuration, so both failures carry the same text.
    EXPECT_EQ(korean.failures[1].message, korean.failures[0].message);

    const auto english = DisplayLayoutRestore::restore(
        drifts, {},
        [](const DisplayOrigins&) -> std::optional<DisplayControlError> {
            return DisplayControlError::displayService(1004);
        },
        Language::english);
    ASSERT_EQ(english.failures.size(), 2U);
    // The code is the number passed to displayService(), and the wording follows the language
    // given to restore().
    EXPECT_EQ(english.failures[0].message, "Could not change the screen settings. Try again shortly. (code 1004)");
    EXPECT_EQ(DisplayLayoutRestore::statusText(english, Language::english),
              "Display layout restore failed · rolled back to the previous arrangement · Could not change the screen "
              "settings. Try again shortly. (code 1004)");
}

// These results are filled in by hand, so statusText() is tested without restore() and can be
// given rollback states that the tests above don't produce.
TEST(DisplayLayoutRestoreOutcome, StatusTextsInEnglish) {
    const auto drifts = threeRestoreDrifts();
    DisplayLayoutRestoreResult restored;
    restored.restored = {drifts[0], drifts[2]};
    DisplayLayoutRestoreResult rolledBack;
    rolledBack.failures = {{drifts[1].id, drifts[1], "x"}};
    rolledBack.rolledBack = {drifts[0]};
    DisplayLayoutRestoreResult rollbackFailed = rolledBack;
    // The only difference from the result it was copied from, so this list alone switches the
    // wording to a partly failed rollback. Its message "y" is not shown; the line still ends with
    // "x", the reason the move failed.
    rollbackFailed.rollbackFailures = {{drifts[0].id, drifts[0], "y"}};

    const auto english = Language::english;
    // The number counts restored drifts, here two of the three.
    EXPECT_EQ(DisplayLayoutRestore::statusText(restored, english), "Display layout restored: 2");
    EXPECT_EQ(DisplayLayoutRestore::statusText(restored, Language::korean), "디스플레이 배치 복원됨: 2개");
    // After a failure the line ends with why the move failed (the failure's message, already in
    // the interface language); a failure without words adds nothing.
    EXPECT_EQ(DisplayLayoutRestore::statusText(rolledBack, english),
              "Display layout restore failed · rolled back to the previous arrangement · x");
    EXPECT_EQ(DisplayLayoutRestore::statusText(rollbackFailed, english),
              "Display layout restore failed, and part of the rollback failed too · x");
    auto wordless = rolledBack;
    // Without a message the separator before it goes too, so the line doesn't end in a dangling "
    // · ".
    wordless.failures[0].message.clear();
    EXPECT_EQ(DisplayLayoutRestore::statusText(wordless, english),
              "Display layout restore failed · rolled back to the previous arrangement");
}

} // namespace
} // namespace ulvo
