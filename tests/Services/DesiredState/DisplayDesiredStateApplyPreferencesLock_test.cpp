#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Platform/Shared/FileLock.h"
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
    explicit ClockAdvancingSleeper(ManualClock& clock) : clock_(clock) {}

protected:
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
        auto preferencesConfiguration = test::productionStoreIn(folder.path()).configuration();
        preferencesConfiguration.clock = clock;
        preferencesConfiguration.sleeper = sleeper;
        preferences = std::make_shared<SettingsSuitePreferencesStore>(preferencesConfiguration);

        auto rollbackConfiguration =
            SettingsSuiteDisplayDesiredStateRollbackStore::production(preferencesConfiguration.defaults)
                .configuration();
        rollbackConfiguration.clock = clock;
        rollbackConfiguration.sleeper = sleeper;
        rollbackStore = std::make_shared<SettingsSuiteDisplayDesiredStateRollbackStore>(rollbackConfiguration);
        journal = std::make_shared<SettingsSuiteRecoveryJournalStore>(
            SettingsSuiteRecoveryJournalStore::production(preferencesConfiguration.defaults));
        gamma = std::make_shared<platform::sim::SimulatedGammaPlatform>(
            platform::sim::SimulatedWorldFile(folder / "world.json"));

        // A saved value, a rollback record and a journal entry of an earlier apply, and a world
        // that exists: everything a refused apply could wrongly touch.
        ASSERT_TRUE(preferences->mutateLatest([](Preferences& p) { p.displayAdjustments["D2"].warmth = 0.2; }));
        DisplayDesiredStateApplier earlier(preferences, rollbackStore, journal, controller(), clock);
        ASSERT_TRUE(earlier.apply(planFor(0.3), {}).blocked.empty());
        ASSERT_TRUE(rollbackStore->loadLastRollback());
    }

    std::shared_ptr<GammaController> controller() { return std::make_shared<GammaController>(gamma); }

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
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ClockAdvancingSleeper> sleeper = std::make_shared<ClockAdvancingSleeper>(*clock);
    std::shared_ptr<SettingsSuitePreferencesStore> preferences;
    std::shared_ptr<SettingsSuiteDisplayDesiredStateRollbackStore> rollbackStore;
    std::shared_ptr<SettingsSuiteRecoveryJournalStore> journal;
    std::shared_ptr<platform::sim::SimulatedGammaPlatform> gamma;
};

TEST_F(ApplyUnderAHeldPreferencesLock, ARefusedApplyOrRollbackChangesNothingAtAll) {
    const auto defaultsFile = folder / "defaults" / "com.pelloran.ulvo.json";
    const auto worldFile = folder / "world.json";
    const std::string defaultsBefore = bytesOf(defaultsFile);
    const std::string worldBefore = bytesOf(worldFile);
    ASSERT_NE(defaultsBefore, "<none>");
    ASSERT_NE(worldBefore, "<none>");

    const int holder = ::open(preferences->lockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    DisplayDesiredStateApplier applier(preferences, rollbackStore, journal, controller(), clock);
    // This process holds it, and is named as the holder.
    std::string command;
    std::getline(std::ifstream("/proc/self/comm"), command);
    const std::string heldBy = "Cannot take the lock file " + preferences->lockFilePath().string() +
                               ": another Ulvo window or command saving settings (process " +
                               std::to_string(::getpid()) + " (" + command + ")) ";
    const auto applied = applier.apply(planFor(0.6), {});
    EXPECT_EQ(applied.blocked,
              std::vector<std::string>{std::string(DisplayDesiredStateApplier::applyPreferencesUnavailableText) + " " +
                                       heldBy + "still held it after 5 seconds. Try again once it has finished."});
    EXPECT_TRUE(applied.applied.empty());
    // Still held: the rollback right after does not wait for it a second time.
    const auto rolledBack = applier.rollback({});
    EXPECT_EQ(rolledBack.blocked,
              std::vector<std::string>{std::string(DisplayDesiredStateApplier::rollbackPreferencesUnavailableText) +
                                       " " + heldBy +
                                       "still holds it, as it did through the last wait of 5 seconds, so it was not "
                                       "waited for again. Try again once it has finished."});

    EXPECT_EQ(bytesOf(worldFile), worldBefore);
    EXPECT_EQ(bytesOf(defaultsFile), defaultsBefore);
    ::close(holder);

    // Once the lock is free the same apply goes through.
    EXPECT_TRUE(applier.apply(planFor(0.6), {}).blocked.empty());
    EXPECT_EQ(preferences->loadResult().preferences.displayAdjustments["D2"].warmth, 0.6);
}

} // namespace
} // namespace ulvo
