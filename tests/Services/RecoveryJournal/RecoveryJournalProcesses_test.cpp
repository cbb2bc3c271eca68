#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"
#include "Support/ForkedProcesses.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using test::journalEntry;
using test::journalEntryID;
using test::utcDate;

const Date start = utcDate(2026, 12, 12, 9, 0);

SettingsSuiteRecoveryJournalStore storeIn(const std::filesystem::path& folder) {
    auto opened =
        platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName), folder);
    return SettingsSuiteRecoveryJournalStore::production(
        std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults)));
}

// Runs `work` in `count` child processes, each after loading the journal, all of them saving at
// the same time from the same stored journal.
void runTogetherAfterLoading(
    int count, const std::filesystem::path& folder,
    const std::function<bool(int index, SettingsSuiteRecoveryJournalStore& store, RecoveryJournal journal)>& work) {
    test::runForkedTogether(count, [&](int index) -> test::ForkedWork {
        auto store = std::make_shared<SettingsSuiteRecoveryJournalStore>(storeIn(folder));
        auto journal = store->loadResult().journal;
        return [&work, index, store, journal] { return work(index, *store, journal); };
    });
}

std::vector<UUID> sortedIDs(const RecoveryJournal& journal) {
    auto ids = test::entryIDs(journal);
    std::sort(ids.begin(), ids.end(), [](const UUID& a, const UUID& b) { return a.bytes < b.bytes; });
    return ids;
}

TEST(RecoveryJournalProcesses, TwoProcessesAppendingAtOnceKeepBothEntries) {
    test::TempDir folder;
    ASSERT_TRUE(storeIn(folder.path()).save(test::journalOfEntries(3, start, 100)).has_value());

    runTogetherAfterLoading(2, folder.path(), [](int index, auto& store, RecoveryJournal journal) {
        const auto number = static_cast<std::uint16_t>(index + 1);
        return store.save(journal.appending(journalEntry(number, start + std::chrono::minutes(number)))).has_value();
    });

    // Both new entries on top, in the order the two saves came (which one was last is up to the
    // processes), then the earlier ones as they were.
    const auto result = storeIn(folder.path()).loadResult();
    EXPECT_FALSE(result.wasReset);
    auto ids = test::entryIDs(result.journal);
    ASSERT_EQ(ids.size(), 5u);
    if (ids[0] == journalEntryID(1)) std::swap(ids[0], ids[1]);
    EXPECT_EQ(ids, (std::vector<UUID>{journalEntryID(2), journalEntryID(1), journalEntryID(100), journalEntryID(101),
                                      journalEntryID(102)}));
}

// Each process keeps the copy it loaded at start-up, as the interface does, and saves after
// every append.
TEST(RecoveryJournalProcesses, ProcessesAppendingRepeatedlyLoseNothing) {
    constexpr int processes = 4;
    constexpr int appendsEach = 5;
    test::TempDir folder;

    runTogetherAfterLoading(processes, folder.path(), [](int index, auto& store, RecoveryJournal journal) {
        for (int round = 0; round < appendsEach; ++round) {
            const auto number = static_cast<std::uint16_t>(index * 10 + round);
            journal = journal.appending(journalEntry(number, start + std::chrono::seconds(round * processes + index)));
            if (!store.save(journal)) {
                return false;
            }
        }
        return true;
    });

    const auto journal = storeIn(folder.path()).loadResult().journal;
    std::vector<UUID> expected;
    for (int index = 0; index < processes; ++index) {
        for (int round = 0; round < appendsEach; ++round) {
            expected.push_back(journalEntryID(static_cast<std::uint16_t>(index * 10 + round)));
        }
    }
    std::sort(expected.begin(), expected.end(), [](const UUID& a, const UUID& b) { return a.bytes < b.bytes; });
    EXPECT_EQ(sortedIDs(journal), expected);
    // Newest first as added: each process's own entries come in the reverse of the order it added
    // them, however the processes' saves interleaved.
    for (int index = 0; index < processes; ++index) {
        std::vector<UUID> own;
        for (const auto& entry : journal.entries) {
            if (entry.id.bytes[15] / 10 == index) own.push_back(entry.id);
        }
        std::vector<UUID> added;
        for (int round = appendsEach - 1; round >= 0; --round) {
            added.push_back(journalEntryID(static_cast<std::uint16_t>(index * 10 + round)));
        }
        EXPECT_EQ(own, added) << "process " << index;
    }
}

} // namespace
} // namespace ulvo
