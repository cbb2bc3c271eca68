/*
 * Checks the renaming of the former product name in saved journal texts. migrateText replaces the
 * name inside a fixed set of known phrases and leaves other uses alone. migrate applies it to the
 * title, summary and detail of each journal entry and keeps the rest of the entry, as well as the
 * order of entries.
 */
#include "Models/RecoveryJournal/ProductNameMigration.h"

#include <string>

#include <gtest/gtest.h>

#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"

namespace ulvo {
namespace {

using test::journalEntry;
using test::utcDate;

TEST(ProductNameMigration, RenamesTheKnownPhrasesOnly) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Phrases match exactly, including case and the space after the name: "Quillane 효과" is
    // renamed, but neither "quillane 효과" nor "Quillane효과" is. A phrase that occurs twice in one
    // text is renamed both times, and a text that already has the new name stays the same, so
    // migrating again does no harm.
    const Case cases[] = {
        {"요청한 Quillane 화면 색감을 적용했습니다.", "요청한 Ulvo 화면 색감을 적용했습니다."},
        {"이전 Quillane 화면 색감 값으로 되돌렸습니다.", "이전 Ulvo 화면 색감 값으로 되돌렸습니다."},
        {"이전 Quillane 색상값 복원", "이전 Ulvo 색상값 복원"},
        {"직전 Quillane 색상값이 없습니다.", "직전 Ulvo 색상값이 없습니다."},
        {"Quillane 색감/RGB 보정이 꺼져 있습니다.", "Ulvo 색감/RGB 보정이 꺼져 있습니다."},
        {"Quillane 효과를 끄고 Quillane 효과 기록을 남겼습니다.", "Ulvo 효과를 끄고 Ulvo 효과 기록을 남겼습니다."},
        {"Restored previous Quillane color values.", "Restored previous Ulvo color values."},
        {"Quillane screen color applied", "Ulvo screen color applied"},
        // Every phrase of one text is renamed, whatever the order.
        {"Quillane 효과 · 요청한 Quillane 화면 색감", "Ulvo 효과 · 요청한 Ulvo 화면 색감"},
        // The former name in any other phrase stays, as does a text with no former name.
        {"Quillane 설정 파일", "Quillane 설정 파일"},
        {"quillane 효과", "quillane 효과"},
        {"Quillane효과", "Quillane효과"},
        {"Previous Quillane Color Values", "Previous Quillane Color Values"},
        {"Ulvo 효과", "Ulvo 효과"},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ProductNameMigration::migrateText(testCase.text), testCase.expected) << testCase.text;
    }
}

TEST(ProductNameMigration, TouchesOnlyTheThreeTextsOfEachEntry) {
    auto entry = journalEntry(1, utcDate(2026, 1, 2, 3, 4, 5));
    entry.actionTitle = "Quillane 효과 끄기";
    entry.summary = "요청한 Quillane 화면 색감";
    entry.detail = "Quillane screen color";
    entry.status = RecoveryJournalStatus::blocked;
    // Both texts of the target hold a phrase that would be renamed in a title, so the test fails
    // if the migration reaches into targets.
    entry.targets = {{3, "Quillane 효과", "Quillane 효과 모니터"}};
    const auto untouched = journalEntry(2, utcDate(2026, 1, 2, 3, 0, 0));

    const auto migrated = ProductNameMigration::migrate(RecoveryJournal{{entry, untouched}});
    ASSERT_EQ(migrated.entries.size(), 2u);
    // Starting from a copy of the input makes the comparison cover the other fields too, such as
    // status and targets.
    auto expected = entry;
    expected.actionTitle = "Ulvo 효과 끄기";
    expected.summary = "요청한 Ulvo 화면 색감";
    expected.detail = "Ulvo screen color";
    EXPECT_EQ(migrated.entries[0], expected);
    EXPECT_EQ(migrated.entries[1], untouched);
}

} // namespace
} // namespace ulvo
