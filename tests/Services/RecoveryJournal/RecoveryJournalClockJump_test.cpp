#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Models/RecoveryJournal/RecoveryJournalFixtures.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// The interface and a command line, each with its own store of one shared suite, appending as
// they do: the interface keeps the journal a save gives back and appends to it; the command line
// loads, appends and saves.
struct ClockJumpJournals {
    test::TempDir dir;
    // The wall clock, which the test sets back and forward.
    Date now = test::utcDate(2026, 12, 12, 12, 0);
    std::shared_ptr<platform::SettingsSuite> suite = std::shared_ptr<platform::SettingsSuite>(
        platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", dir / "defaults").defaults);

    SettingsSuiteRecoveryJournalStore store() const {
        return SettingsSuiteRecoveryJournalStore(
            suite, std::string(SettingsSuiteRecoveryJournalStore::primaryStorageKey), {}, nullptr);
    }

    // An entry numbered `number`, dated by the clock, which then moves a minute on.
    RecoveryJournalEntry next(std::uint16_t number) {
        auto entry = test::journalEntry(number, now);
        now += std::chrono::minutes(1);
        return entry;
    }
};

std::vector<UUID> clockJumpIDs(std::initializer_list<int> numbers) {
    std::vector<UUID> ids;
    for (const int number : numbers) ids.push_back(test::journalEntryID(static_cast<std::uint16_t>(number)));
    return ids;
}

TEST(RecoveryJournalClockJump, EntriesKeepTheOrderTheyWereAddedInWhenTheClockGoesBackAtTheCap) {
    ClockJumpJournals world;
    auto interfaceStore = world.store();
    auto interfaceJournal = interfaceStore.loadResult().journal;
    for (std::uint16_t number = 1; number <= 19; ++number) {
        interfaceJournal = *interfaceStore.save(interfaceJournal.appending(world.next(number)));
    }

    // The clock jumps two years back; the command line adds two entries, which pushes entry 1 out.
    world.now -= std::chrono::hours(730 * 24);
    for (std::uint16_t number = 101; number <= 102; ++number) {
        auto commandLine = world.store();
        const auto loaded = commandLine.loadResult().journal;
        ASSERT_TRUE(commandLine.save(loaded.appending(world.next(number))).has_value());
    }

    // The interface, still holding entry 1, adds one of its own: newest first, as added, and
    // nothing pushed out comes back.
    interfaceJournal = *interfaceStore.save(interfaceJournal.appending(world.next(20)));
    EXPECT_EQ(test::entryIDs(interfaceJournal),
              clockJumpIDs({20, 102, 101, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));

    // The clock set right again changes nothing either; a new process reads the same order.
    world.now += std::chrono::hours(730 * 24);
    interfaceJournal = *interfaceStore.save(interfaceJournal.appending(world.next(21)));
    const auto expected = clockJumpIDs({21, 20, 102, 101, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4});
    EXPECT_EQ(test::entryIDs(interfaceJournal), expected);
    EXPECT_EQ(test::entryIDs(world.store().loadResult().journal), expected);
}

} // namespace
} // namespace ulvo
