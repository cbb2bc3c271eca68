/*
 * Checks how the locks Ulvo waits for refuse when another holder has them: how long the caller
 * waits and what the refusal says. In both tests the lock files are first taken with flock on
 * descriptors of the test's own, and then the code under test is asked for the same files. The
 * clock is a ManualClock shared with the FakeSleeper, so the wait is read off that clock and not
 * spent in real time. Messages go through EnglishRuntimeLocalization before they are searched, as
 * the expected words are the English ones.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/DesiredState/DisplayDesiredStateApplyLock.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// A settings folder of the user's alone, as Ulvo makes it.
std::filesystem::path privateFolderIn(const test::TempDir& root) {
    const auto folder = root / "defaults";
    std::filesystem::create_directories(folder);
    // The mode that create_directories gives depends on the umask, so it is set outright here:
    // replace leaves exactly the owner's read, write and execute bits.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return folder;
}

// Every lock Ulvo waits for, each through its own user with that user's default bound: all give
// up after the same wait, and each refusal names the lock file and the process that holds it.
struct LockUserCase {
    std::string name;
    // The lock file the user takes, in `folder`.
    std::function<std::filesystem::path(const std::filesystem::path& folder)> lockFile;
    // Tries to take it within the default bound; the refusal's words, empty when it got the lock.
    std::function<std::string(const std::filesystem::path& folder, std::shared_ptr<ManualClock>,
                              std::shared_ptr<test::FakeSleeper>)>
        attempt;
};

// The holder is this very process, so the process number expected in each refusal is getpid(). The
// bound is checked twice, once in the words and once on the clock, so a message that names a wait
// it did not make would fail.
TEST(LockRefusal, EveryLockGivesUpAfterTheSameBoundAndNamesItsFileAndHolder) {
    const std::vector<LockUserCase> cases{
        {"preferences save",
         [](const std::filesystem::path& folder) {
             // Worked out from the storage key alone, so no store has to be opened before the lock
             // is held.
             return folder /
                    SettingsSuitePreferencesStore::lockFileName(SettingsSuitePreferencesStore::productionStorageKey);
         },
         [](const std::filesystem::path& folder, std::shared_ptr<ManualClock> clock,
            std::shared_ptr<test::FakeSleeper> sleeper) {
             auto suite = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", folder);
             // Starts from the production configuration and swaps only the clock and the sleeper,
             // so the wait bound being tested stays the store's own default.
             auto configuration = SettingsSuitePreferencesStore::production(
                                      std::shared_ptr<platform::SettingsSuite>(std::move(suite.defaults)))
                                      .configuration();
             configuration.clock = clock;
             configuration.sleeper = sleeper;
             std::string problem;
             const auto reserved = SettingsSuitePreferencesStore(configuration).reserveWrite(&problem);
             return reserved ? std::string() : problem;
         }},
        {"display-config apply or rollback",
         [](const std::filesystem::path& folder) {
             return folder /
                    DisplayDesiredStateApplyLock::lockFileName("com.pelloran.ulvo.displayDesiredState.rollback.v1");
         },
         [](const std::filesystem::path& folder, std::shared_ptr<ManualClock> clock,
            std::shared_ptr<test::FakeSleeper> sleeper) {
             std::string problem;
             // This lock takes its bound as an argument, so the default is passed in by name; a
             // literal here would no longer test what callers get by default.
             const auto lock = DisplayDesiredStateApplyLock::acquire(
                 folder /
                     DisplayDesiredStateApplyLock::lockFileName("com.pelloran.ulvo.displayDesiredState.rollback.v1"),
                 *clock, *sleeper, DisplayDesiredStateApplyLock::defaultWaitSeconds, &problem);
             return lock ? std::string() : problem;
         }},
        {"settings suite write",
         [](const std::filesystem::path& folder) {
             auto suite = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", folder);
             return suite.defaults->lockPath();
         },
         [](const std::filesystem::path& folder, std::shared_ptr<ManualClock> clock,
            std::shared_ptr<test::FakeSleeper> sleeper) {
             // Only the sleeper is replaced. The other members keep their defaults, and with them
             // the default bound.
             platform::JSONFileSettingsSuite::LockWait wait;
             wait.sleeper = sleeper;
             auto suite = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", folder, clock, wait);
             // The suite reports a refusal through the returned status and not through an out
             // parameter, so the message is taken from there.
             const auto status = suite.defaults->setValue("key", "value");
             return status.error ? status.error->message : std::string();
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        test::TempDir root;
        const auto folder = privateFolderIn(root);
        // Asked for before the lock is held, as the settings suite case opens a suite to learn its
        // path.
        const auto lockFile = testCase.lockFile(folder);
        // Held through another open file, as another process would hold it.
        const int holder = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(holder, 0);
        // A flock lock belongs to the open file description, not to the process. A second open of
        // the same file in this process therefore conflicts with this one, which lets one process
        // play both sides.
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);

        auto clock = std::make_shared<ManualClock>();
        // Must be built on the clock that the attempt gets: the measured wait below comes only
        // from this clock moving on while the code sleeps.
        auto sleeper = std::make_shared<test::FakeSleeper>(*clock);
        const auto started = clock->monotonicNow();
        const auto problem = EnglishRuntimeLocalization::translate(testCase.attempt(folder, clock, sleeper));
        ::close(holder);

        EXPECT_NE(problem.find(lockFile.string()), std::string::npos) << problem;
        // The " (" after the number closes it off, so that process 424 is not found inside a
        // message about process 4242.
        EXPECT_NE(problem.find("(process " + std::to_string(::getpid()) + " ("), std::string::npos) << problem;
        EXPECT_NE(problem.find("after 5 seconds"), std::string::npos) << problem;
        const double waited = std::chrono::duration<double>(clock->monotonicNow() - started).count();
        // The wait must reach the full bound and may pass it by less than half a second, which
        // leaves room for a last sleep that overshoots: 5 up to 5.5 seconds.
        EXPECT_GE(waited, platform::lockWaitBoundSeconds);
        EXPECT_LT(waited, platform::lockWaitBoundSeconds + 0.5);
    }
}

// A request that needs two locks, both held elsewhere, waits the one bound in all: the second lock
// is tried once when the first has used up the wait, and its refusal says so. Without a budget
// each lock waits its own bound, as before.
TEST(LockRefusal, ARequestOnABudgetWaitsTheOneBoundForAllItsLocks) {
    // expectedWait is the total over both locks: 5 seconds on a budget, 2 * 5 = 10 without one.
    // secondRefusalWords is looked for only in the suite's message, since the first lock's refusal
    // reads the same in both cases.
    struct BudgetCase {
        std::string name;
        bool onBudget;
        double expectedWait;
        std::string secondRefusalWords;
    };
    const std::vector<BudgetCase> cases{
        {"one budget for the request", true, platform::lockWaitBoundSeconds,
         "still held it when this request's wait of 5 seconds for its locks had run out."},
        {"no budget", false, 2 * platform::lockWaitBoundSeconds, "still held it after 5 seconds."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        test::TempDir root;
        const auto folder = privateFolderIn(root);
        auto clock = std::make_shared<ManualClock>();
        auto sleeper = std::make_shared<test::FakeSleeper>(*clock);
        platform::JSONFileSettingsSuite::LockWait wait;
        wait.sleeper = sleeper;
        auto suite = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", folder, clock, wait);
        // Shared, because the preferences store and the direct setValue call below work on this
        // same suite.
        std::shared_ptr<platform::SettingsSuite> defaults(std::move(suite.defaults));
        auto configuration = SettingsSuitePreferencesStore::production(defaults).configuration();
        // Store and suite must run on the same clock and sleeper, or their two waits would not add
        // up in the single measurement below.
        configuration.clock = clock;
        configuration.sleeper = sleeper;
        SettingsSuitePreferencesStore preferences(configuration);

        std::vector<int> holders;
        for (const auto& lockFile :
             {preferences.lockFilePath(),
              platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", folder).defaults->lockPath()}) {
            // O_CREAT makes the lock file if nothing has made it yet, so the holder can come
            // first.
            holders.push_back(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
            ASSERT_GE(holders.back(), 0);
            ASSERT_EQ(::flock(holders.back(), LOCK_EX), 0);
        }

        const auto started = clock->monotonicNow();
        std::string preferencesProblem;
        std::string suiteProblem;
        {
            // The budget is not passed to either call; it works by being alive while they run. It
            // must therefore exist before the first attempt and last through the second, and the
            // optional lets one block serve both cases. The end of the block destroys it before
            // the next case starts.
            std::optional<platform::LockWaitBudget> budget;
            if (testCase.onBudget) budget.emplace();
            EXPECT_FALSE(preferences.reserveWrite(&preferencesProblem).has_value());
            const auto status = defaults->setValue("journal", "entry");
            // Stops the test here if the write went through, as the next line reads the optional
            // error.
            ASSERT_TRUE(status.error.has_value());
            suiteProblem = status.error->message;
        }
        // Closing the only descriptor of each open file releases its lock.
        for (const int holder : holders) ::close(holder);
        // As the English interface and the command line read them.
        preferencesProblem = EnglishRuntimeLocalization::translate(preferencesProblem);
        suiteProblem = EnglishRuntimeLocalization::translate(suiteProblem);

        const double waited = std::chrono::duration<double>(clock->monotonicNow() - started).count();
        EXPECT_GE(waited, testCase.expectedWait);
        EXPECT_LT(waited, testCase.expectedWait + 0.5);
        // The first lock had the whole wait to itself, so its refusal names the plain 5 seconds
        // with or without a budget.
        EXPECT_NE(preferencesProblem.find("still held it after 5 seconds."), std::string::npos) << preferencesProblem;
        EXPECT_NE(suiteProblem.find(testCase.secondRefusalWords), std::string::npos) << suiteProblem;
        EXPECT_NE(suiteProblem.find("(process " + std::to_string(::getpid()) + " ("), std::string::npos)
            << suiteProblem;
    }
}

} // namespace
} // namespace ulvo
