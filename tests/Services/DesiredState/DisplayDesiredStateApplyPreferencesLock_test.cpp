/*
 * Runs an apply and a rollback of a display plan while other descriptors hold the locks they need,
 * and checks what each refusal says, stores and leaves alone. The fixture puts file-backed stores
 * and a simulated world into one temporary folder, then completes one save and one apply so that
 * there is state to compare. The stores wait on a manual clock which the sleeper moves forward, so
 * waits of seconds take no real time. One test holds only the preferences lock and then frees it
 * for a successful retry; the other holds the suite's and the rollback store's locks as well.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"
#include "Services/Gamma/GammaController.h"
#include "Services/Preferences/PreferencesStoreFixtures.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// Lets the bounded lock waits pass in virtual time at once.
class ClockAdvancingSleeper final : public Sleeper {
public:
    // Keeps a reference only, so the clock must outlive the sleeper.
    explicit ClockAdvancingSleeper(ManualClock& clock) : clock_(clock) {}

protected:
    // Moves the clock by the whole time asked for and ignores the cancellation token. A wait loop
    // that checks this clock therefore reaches its deadline after a few calls instead of sleeping.
    SleepResult sleepFor(double seconds, const CancellationToken&) override {
        clock_.advance(seconds);
        return SleepResult::elapsed;
    }

private:
    ManualClock& clock_;
};

// The applier over the real stores in one defaults folder and the simulated displays in one world
// file, with the preferences lock file held by "another process" (this test) throughout.
class ApplyUnderAHeldPreferencesLock : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from the production configuration and replaces only the clock and the sleeper, so
        // the lock file and the storage stay those of the production setup.
        auto preferencesConfiguration = test::productionStoreIn(folder.path()).configuration();
        preferencesConfiguration.clock = clock;
        preferencesConfiguration.sleeper = sleeper;
        preferences = std::make_shared<SettingsSuitePreferencesStore>(preferencesConfiguration);

        auto rollbackConfiguration =
            SettingsSuiteDisplayDesiredStateRollbackStore::production(preferencesConfiguration.defaults)
                .configuration();
        // The same clock and sleeper as the preferences store, so a wait in either store counts on
        // one timeline.
        rollbackConfiguration.clock = clock;
        rollbackConfiguration.sleeper = sleeper;
        rollbackStore = std::make_shared<SettingsSuiteDisplayDesiredStateRollbackStore>(rollbackConfiguration);
        // No clock or sleeper is handed over here, which is why the test that holds the suite's
        // lock opens a journal of its own.
        journal = std::make_shared<SettingsSuiteRecoveryJournalStore>(
            SettingsSuiteRecoveryJournalStore::production(preferencesConfiguration.defaults));
        gamma = std::make_shared<platform::sim::SimulatedGammaPlatform>(
            platform::sim::SimulatedWorldFile(folder / "world.json"));

        // A saved value, a rollback record and a journal entry of an earlier apply, and a world
        // that exists: everything a refused apply could wrongly touch.
        ASSERT_TRUE(preferences->mutateLatest([](Preferences& p) { p.displayAdjustments["D2"].warmth = 0.2; }));
        // Takes D2 from the saved 0.2 to 0.3 with no lock held. Its applier ends with SetUp; the
        // tests make their own over the same stores.
        DisplayDesiredStateApplier earlier(preferences, rollbackStore, journal, controller(), clock);
        ASSERT_TRUE(earlier.apply(planFor(0.3), {}).blocked.empty());
        ASSERT_TRUE(rollbackStore->loadLastRollback());
    }

    // A new controller for each applier over the one simulated platform, so they meet in the
    // display state but share no controller.
    std::shared_ptr<GammaController> controller() { return std::make_shared<GammaController>(gamma); }

    // Builds a planned change by hand instead of comparing a file with the displays. The storage
    // key has to stay "D2", the key SetUp saves under, or the final check of the saved warmth
    // would look at another entry.
    static DisplayDesiredStatePlan planFor(double warmth) {
        DisplayDesiredStateChange change;
        change.status = DisplayDesiredStatePlan::Status::planned;
        change.displayID = 2;
        change.displayName = "Display 2";
        change.identityRawValue = "identity-2";
        change.adjustmentStorageKey = "D2";
        change.selector = "displayID:2";
        change.desired.warmth = warmth;
        change.changedFields = {"warmth"};
        DisplayDesiredStatePlan plan;
        plan.changes = {change};
        return plan;
    }

    std::string bytesOf(const std::filesystem::path& path) { return platform::readWholeFile(path).value_or("<none>"); }

    test::TempDir folder;
    // Must be declared before the sleeper, whose initializer dereferences it. Members are
    // destroyed in reverse order, so the clock also goes after the sleeper and the folder goes
    // last.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ClockAdvancingSleeper> sleeper = std::make_shared<ClockAdvancingSleeper>(*clock);
    std::shared_ptr<SettingsSuitePreferencesStore> preferences;
    std::shared_ptr<SettingsSuiteDisplayDesiredStateRollbackStore> rollbackStore;
    std::shared_ptr<SettingsSuiteRecoveryJournalStore> journal;
    std::shared_ptr<platform::sim::SimulatedGammaPlatform> gamma;
};

TEST_F(ApplyUnderAHeldPreferencesLock, ARefusedApplyOrRollbackChangesNothingButItsJournalEntry) {
    const auto worldFile = folder / "world.json";
    const std::string worldBefore = bytesOf(worldFile);
    ASSERT_NE(worldBefore, "<none>");
    const auto preferencesBefore = preferences->loadResult().preferences;
    const auto rollbackBefore = rollbackStore->loadLastRollback();
    const auto journalBefore = journal->loadResult().journal.entries;

    // A flock lock belongs to the open file description, not to the process. This separate open
    // therefore conflicts with the one the store makes, although both are in the same process.
    const int holder = ::open(preferences->lockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    DisplayDesiredStateApplier applier(preferences, rollbackStore, journal, controller(), clock);
    // This process holds it, and is named as the holder.
    std::string command;
    // Linux keeps the process's short command name here, and getline drops the newline after it.
    std::getline(std::ifstream("/proc/self/comm"), command);
    // The part both refusals share: lock path, process number and command name. It ends in a space
    // because each expectation adds its own ending.
    const std::string heldBy = "Cannot take the lock file " + preferences->lockFilePath().string() +
                               ": another program (process " +
                               std::to_string(::getpid()) + " (" + command + ")) ";
    const auto applied = applier.apply(planFor(0.6), {});
    // As the command line says them, in English.
    const auto english = [](std::vector<std::string> texts) {
        // The applier returns texts that still need translating, so both sides are compared in
        // English.
        for (auto& text : texts) text = EnglishRuntimeLocalization::translate(text);
        return texts;
    };
    // Comparing whole vectors also proves that there is exactly one refusal. The 5 seconds pass on
    // the manual clock.
    EXPECT_EQ(english(applied.blocked),
              std::vector<std::string>{std::string(DisplayDesiredStateApplier::applyPreferencesUnavailableText) + " " +
                                       heldBy + "still held it after 5 seconds. Try again once it has finished."});
    EXPECT_TRUE(applied.applied.empty());
    EXPECT_TRUE(applied.warnings.empty());
    // Still held: the rollback right after does not wait for it a second time.
    const auto rolledBack = applier.rollback({});
    EXPECT_EQ(english(rolledBack.blocked),
              std::vector<std::string>{std::string(DisplayDesiredStateApplier::rollbackPreferencesUnavailableText) +
                                       " " + heldBy +
                                       "still holds it, as it did through the last wait of 5 seconds, so it was not "
                                       "waited for again. Try again once it has finished."});

    // The bytes are compared, so even a rewrite of the world file with other formatting would
    // show.
    EXPECT_EQ(bytesOf(worldFile), worldBefore);
    EXPECT_EQ(preferences->loadResult().preferences, preferencesBefore);
    EXPECT_EQ(rollbackStore->loadLastRollback(), rollbackBefore);
    // One entry per call, each with its refusal.
    const auto entries = journal->loadResult().journal.entries;
    // The newest entry comes first: the rollback, called second, is at index 0 and the apply at
    // index 1.
    ASSERT_EQ(entries.size(), journalBefore.size() + 2);
    EXPECT_EQ(entries[0].actionTitle, DisplayDesiredStateApplier::rollbackActionTitle);
    EXPECT_EQ(entries[0].status, RecoveryJournalStatus::blocked);
    // The journal holds the untranslated text, so it is compared with the raw refusal and not with
    // the English one.
    EXPECT_EQ(entries[0].detail, rolledBack.blocked.front());
    EXPECT_EQ(entries[1].actionTitle, DisplayDesiredStateApplier::applyActionTitle);
    EXPECT_EQ(entries[1].status, RecoveryJournalStatus::blocked);
    EXPECT_EQ(entries[1].detail, applied.blocked.front());
    ::close(holder);

    // Once the lock is free the same apply goes through.
    EXPECT_TRUE(applier.apply(planFor(0.6), {}).blocked.empty());
    // SetUp left 0.3 here, so 0.6 can only come from this retry, made with the very applier that
    // was refused before.
    EXPECT_EQ(preferences->loadResult().preferences.displayAdjustments["D2"].warmth, 0.6);
}

// With every lock beside the settings held, each call waits the one bound in all (not one per
// lock), changes nothing, and says that its journal entry could not be stored either.
TEST_F(ApplyUnderAHeldPreferencesLock, WithEveryLockHeldEachCallWaitsOneBoundAndWarnsOfItsLostEntry) {
    // The journal's writes wait for the settings file's lock in the test's time too.
    platform::JSONFileSettingsSuite::LockWait wait;
    // Only the sleeper is replaced; the other settings of the wait keep their defaults.
    wait.sleeper = sleeper;
    auto opened = platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName),
                                                        folder / "defaults", clock, wait);
    // Has to be read before the suite is moved into the journal store below, which leaves
    // opened.defaults empty.
    const auto suiteLock = opened.defaults->lockPath();
    const auto timedJournal =
        std::make_shared<SettingsSuiteRecoveryJournalStore>(SettingsSuiteRecoveryJournalStore::production(
            std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults))));
    const auto journalBefore = timedJournal->loadResult().journal.entries;
    std::vector<int> holders;
    // Three different files, each locked through its own descriptor. The descriptors stay open
    // until after the loop, so both calls meet all the locks.
    for (const auto& lockFile : {preferences->lockFilePath(), suiteLock, rollbackStore->lockFilePath()}) {
        holders.push_back(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_GE(holders.back(), 0);
        ASSERT_EQ(::flock(holders.back(), LOCK_EX), 0);
    }
    DisplayDesiredStateApplier applier(preferences, rollbackStore, timedJournal, controller(), clock);
    using Call = std::function<DisplayDesiredStateCommandResult()>;
    const std::vector<std::pair<std::string, Call>> calls{
        {"apply", [&] { return applier.apply(planFor(0.6), {}); }},
        {"rollback", [&] { return applier.rollback({}); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const auto started = clock->monotonicNow();
        const auto result = call();
        // Measured on the manual clock, so the speed of the machine does not matter.
        const double waited = std::chrono::duration<double>(clock->monotonicNow() - started).count();
        // Waiting the full bound once for each of the three locks would come to about three times
        // the bound and fail. The half second leaves room for a last sleep that passes the
        // deadline.
        EXPECT_LE(waited, platform::lockWaitBoundSeconds + 0.5);
        ASSERT_EQ(result.blocked.size(), 1u);
        // The preferences lock is held too, but the refusal has to name the rollback store's.
        EXPECT_NE(result.blocked.front().find(rollbackStore->lockFilePath().string()), std::string::npos)
            << result.blocked.front();
        ASSERT_EQ(result.warnings.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks that the warning
        // begins with the text.
        EXPECT_EQ(result.warnings.front().rfind(std::string(DisplayDesiredStateApplier::journalNotStoredText), 0), 0u)
            << result.warnings.front();
        // The warning names the suite's lock, the one that stops the journal's write, while the
        // refusal above names another.
        EXPECT_NE(EnglishRuntimeLocalization::translate(result.warnings.front())
                      .find("Cannot take the lock file " + suiteLock.string()),
                  std::string::npos)
            << result.warnings.front();
    }
    for (const int holder : holders) ::close(holder);
    // Read after the locks are released: the entries of both calls are lost, not stored late.
    EXPECT_EQ(timedJournal->loadResult().journal.entries, journalBefore);
}

} // namespace
} // namespace ulvo
