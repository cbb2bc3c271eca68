#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"
#include "Platform/JSONFileUserDefaults.h"
#include "Services/RecoveryJournal/UserDefaultsRecoveryJournalStore.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using test::journalEntry;
using test::journalEntryID;
using test::utcDate;

const Date start = utcDate(2026, 12, 12, 9, 0);

UserDefaultsRecoveryJournalStore storeIn(const std::filesystem::path& folder) {
    auto opened = platform::JSONFileUserDefaults::open(std::string(platform::JSONFileUserDefaults::standardSuiteName),
                                                       folder);
    return UserDefaultsRecoveryJournalStore::production(std::shared_ptr<platform::UserDefaults>(std::move(opened.defaults)));
}

// Runs `work` in `count` child processes. Each child first loads the journal, then waits until
// every child has loaded before it goes on, so that all of them start from the same stored
// journal and save at the same time. The work's result is the child's exit status.
void runTogetherAfterLoading(int count, const std::filesystem::path& folder,
                             const std::function<bool(int index, UserDefaultsRecoveryJournalStore& store,
                                                      QuillaneRecoveryJournal journal)>& work) {
    int loaded[2];
    int go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int index = 0; index < count; ++index) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(loaded[0]);
            ::close(go[1]);
            auto store = storeIn(folder);
            auto journal = store.loadResult().journal;
            char signal = 'l';
            if (::write(loaded[1], &signal, 1) != 1 || ::read(go[0], &signal, 1) != 1) {
                ::_exit(2);
            }
            ::_exit(work(index, store, std::move(journal)) ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(loaded[1]);
    ::close(go[0]);
    int ready = 0;
    char signal = 0;
    while (ready < count && ::read(loaded[0], &signal, 1) == 1) {
        ++ready;
    }
    EXPECT_EQ(ready, count);
    const std::string release(static_cast<std::size_t>(count), 'g');
    EXPECT_EQ(::write(go[1], release.data(), release.size()), static_cast<ssize_t>(release.size()));
    ::close(loaded[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
    }
}

std::vector<UUID> sortedIDs(const QuillaneRecoveryJournal& journal) {
    auto ids = test::entryIDs(journal);
    std::sort(ids.begin(), ids.end(), [](const UUID& a, const UUID& b) { return a.bytes < b.bytes; });
    return ids;
}

TEST(RecoveryJournalProcesses, TwoProcessesAppendingAtOnceKeepBothEntries) {
    test::TempDir folder;
    ASSERT_TRUE(storeIn(folder.path()).save(test::journalOfEntries(3, start, 100)).has_value());

    runTogetherAfterLoading(2, folder.path(), [](int index, auto& store, QuillaneRecoveryJournal journal) {
        const auto number = static_cast<std::uint16_t>(index + 1);
        return store.save(journal.appending(journalEntry(number, start + std::chrono::minutes(number)))).has_value();
    });

    const auto result = storeIn(folder.path()).loadResult();
    EXPECT_FALSE(result.wasReset);
    EXPECT_EQ(test::entryIDs(result.journal),
              (std::vector<UUID>{journalEntryID(2), journalEntryID(1), journalEntryID(100), journalEntryID(101),
                                 journalEntryID(102)}));
}

// Each process keeps the copy it loaded at start-up, as the interface does, and saves after
// every append.
TEST(RecoveryJournalProcesses, ProcessesAppendingRepeatedlyLoseNothing) {
    constexpr int processes = 4;
    constexpr int appendsEach = 5;
    test::TempDir folder;

    runTogetherAfterLoading(processes, folder.path(), [](int index, auto& store, QuillaneRecoveryJournal journal) {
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
    EXPECT_TRUE(std::is_sorted(journal.entries.begin(), journal.entries.end(),
                               [](const auto& a, const auto& b) { return a.createdAt > b.createdAt; }));
}

} // namespace
} // namespace ulvo
