#include "Models/RecoveryJournal/RecoveryJournal.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"

namespace ulvo {
namespace {

using std::chrono::minutes;
using test::entryIDs;
using test::journalEntry;
using test::journalEntryID;
using test::journalOfEntries;
using test::utcDate;

const Date noon = utcDate(2026, 12, 12, 12, 0);

std::vector<UUID> ids(std::initializer_list<std::uint16_t> numbers) {
    std::vector<UUID> result;
    for (const auto number : numbers) {
        result.push_back(journalEntryID(number));
    }
    return result;
}

TEST(RecoveryJournalAppend, PutsTheNewEntryFirstAndKeepsTheNewestTwenty) {
    const auto short_ = journalOfEntries(2, noon);
    EXPECT_EQ(entryIDs(short_.appending(journalEntry(50, noon + minutes(1)))), ids({50, 1, 2}));

    const auto full = journalOfEntries(20, noon);
    const auto appended = full.appending(journalEntry(50, noon + minutes(1)));
    ASSERT_EQ(appended.entries.size(), 20u);
    EXPECT_EQ(appended.entries.front().id, journalEntryID(50));
    EXPECT_EQ(appended.entries.back().id, journalEntryID(19));

    // A journal an earlier version left longer than the maximum is cut down too.
    EXPECT_EQ(journalOfEntries(25, noon).appending(journalEntry(50, noon)).entries.size(), 20u);
}

TEST(RecoveryJournalMerge, InterleavesBothJournalsNewestFirst) {
    // This process appended 10 and 12; another process meanwhile stored 11 and 13.
    const RecoveryJournal mine{
        {journalEntry(12, noon + minutes(4)), journalEntry(10, noon + minutes(2)), journalEntry(1, noon)}};
    const RecoveryJournal stored{
        {journalEntry(13, noon + minutes(5)), journalEntry(11, noon + minutes(3)), journalEntry(1, noon)}};
    EXPECT_EQ(entryIDs(mine.merging(stored)), ids({13, 12, 11, 10, 1}));
    EXPECT_EQ(entryIDs(stored.merging(mine)), ids({13, 12, 11, 10, 1}));
}

TEST(RecoveryJournalMerge, AnIDAppearsOnceWithTheSavingJournalsEntry) {
    // Dates come back from storage without their fraction of a second, so the same entry may
    // differ in its date; it must still count as one.
    auto mineEntry = journalEntry(5, noon + std::chrono::milliseconds(400), "이 프로세스의 요약");
    const RecoveryJournal mine{{mineEntry, journalEntry(5, noon - minutes(9), "중복")}};
    const RecoveryJournal stored{
        {journalEntry(5, noon, "저장된 요약"), journalEntry(6, noon - minutes(1)), journalEntry(6, noon - minutes(2))}};

    const auto merged = mine.merging(stored);
    ASSERT_EQ(entryIDs(merged), ids({5, 6}));
    EXPECT_EQ(merged.entries[0], mineEntry);
    EXPECT_EQ(merged.entries[1].createdAt, noon - minutes(1));
}

TEST(RecoveryJournalMerge, KeepsTheTwentyNewestOfBoth) {
    // Both hold 20 entries, this journal's on the even minutes and the other's on the odd ones.
    RecoveryJournal mine;
    RecoveryJournal stored;
    for (std::uint16_t index = 0; index < 20; ++index) {
        mine.entries.push_back(journalEntry(static_cast<std::uint16_t>(100 + index), noon - minutes(2 * index)));
        stored.entries.push_back(journalEntry(static_cast<std::uint16_t>(200 + index), noon - minutes(2 * index + 1)));
    }
    const auto merged = mine.merging(stored);
    ASSERT_EQ(merged.entries.size(), 20u);
    for (std::size_t index = 0; index < merged.entries.size(); ++index) {
        EXPECT_EQ(merged.entries[index].createdAt, noon - minutes(static_cast<int>(index))) << index;
    }
    EXPECT_EQ(merged.entries[19].id, journalEntryID(209));
}

TEST(RecoveryJournalMerge, EqualTimesAndUnorderedListsKeepEachListsOrder) {
    // Same second: the saving journal's entry goes first. A list whose dates are out of order
    // (a clock set back) keeps its own order rather than being re-sorted.
    const RecoveryJournal mine{{journalEntry(1, noon), journalEntry(2, noon + minutes(10))}};
    const RecoveryJournal stored{{journalEntry(3, noon), journalEntry(4, noon - minutes(1))}};
    EXPECT_EQ(entryIDs(mine.merging(stored)), ids({1, 2, 3, 4}));

    EXPECT_EQ(entryIDs(mine.merging({})), ids({1, 2}));
    EXPECT_EQ(entryIDs(RecoveryJournal{}.merging(stored)), ids({3, 4}));
}

} // namespace
} // namespace ulvo
