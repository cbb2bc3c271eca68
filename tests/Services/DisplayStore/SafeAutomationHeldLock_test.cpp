/*
 * Runs one preset request through the automation URL, the D-Bus intent, the command line or the
 * interface while the settings lock files are held, then checks what was written, what the caller
 * was told and how long it waited. SetUp builds a store over real settings files; the test body
 * takes the locks, calls the request kept in its HeldLockCase and compares the outcome with values
 * read beforehand. The locks must come after SetUp, which itself writes preferences through the
 * same store. The store and the command line share one gamma controller, so sceneWrites() sees the
 * colour writes of both.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Automation/ApplySafeAutomationIntent.h"
#include "Services/Automation/SafeAutomationFacading.h"
#include "Services/Automation/SafeAutomationRegistry.h"
#include "Services/CLI/CLI.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/SafeAutomation.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"
#include "Support/Fakes/FakeCLIDisplaySnapshotProvider.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

// Serial numbers 777 and 778 keep the two displays distinguishable, and Side starts at x = 2560,
// the right edge of Desk, so they do not overlap.
DisplaySnapshot heldLockDesk() {
    return externalDisplay(4, "Desk", 777, {0, 0, 2560, 1440});
}
DisplaySnapshot heldLockSide() {
    return externalDisplay(5, "Side", 778, {2560, 0, 2560, 1440});
}

// Returns a reference into the built-in list, so it relies on that list outliving the call. A
// missing preset throws instead of yielding a default that would quietly test the wrong colours.
const DisplayPreset& heldLockNightPreset() {
    for (const auto& preset : DisplayPreset::builtIns()) {
        if (preset.id == "night") return preset;
    }
    throw std::logic_error("no built-in preset night");
}

// What the caller of a path was told: whether it succeeded and the words it got.
struct HeldLockReply {
    bool succeeded = false;
    std::string text;
};

// Declared early because the two types need each other: the case takes the fixture by reference,
// and the fixture's base class is parameterised by the case.
class SafeAutomationUnderHeldLocks;

struct HeldLockCase {
    std::string name;
    // Performs the request on the running fixture. It is called only after the locks are held, so
    // it must not need the settings to be writable.
    std::function<HeldLockReply(SafeAutomationUnderHeldLocks&)> request;
    // An automation request refuses before it writes; the interface's own preset is the user's
    // choice, shown and kept for the next save, and says that it was not saved.
    bool refusesBeforeWriting = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the object's raw bytes.
void PrintTo(const HeldLockCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// The store, the D-Bus actions and the command line over the real preferences and journal stores in
// one settings folder, with every lock file beside the settings held by "another process" (this
// test, through files of its own) from the moment the request arrives. The lock waits pass in the
// virtual time of their own clock.
class SafeAutomationUnderHeldLocks : public SceneStoreTest, public ::testing::WithParamInterface<HeldLockCase> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(defaultsFolder);
        std::filesystem::permissions(defaultsFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        platform::JSONFileSettingsSuite::LockWait wait;
        // The suite and the preferences store below both wait on lockSleeper and lockClock. With
        // separate clocks, secondsWaited() would miss part of the time a request spent waiting.
        wait.sleeper = lockSleeper;
        auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", defaultsFolder, lockClock, wait);
        // The path has to be read before the next statement moves opened.defaults away.
        suiteLockFile = opened.defaults->lockPath();
        std::shared_ptr<platform::SettingsSuite> defaults(std::move(opened.defaults));
        // Starts from the production configuration and replaces just the clock and sleeper, so the
        // locking under test keeps its production settings.
        auto configuration = SettingsSuitePreferencesStore::production(defaults).configuration();
        configuration.clock = lockClock;
        configuration.sleeper = lockSleeper;
        realPreferences = std::make_shared<SettingsSuitePreferencesStore>(configuration);
        realJournal = std::make_shared<SettingsSuiteRecoveryJournalStore>(
            SettingsSuiteRecoveryJournalStore::production(defaults));
        ASSERT_TRUE(realPreferences->mutateLatest([](Preferences& preferences) {
            preferences.language = Language::korean;
            preferences.urlPresetAutomationEnabled = true;
        }));

        displayManager->displays = {heldLockDesk(), heldLockSide()};
        auto real = dependencies();
        real.preferencesStore = realPreferences;
        real.recoveryJournalStore = realJournal;
        store = DisplayStore::make(real);
        queue->runUntilIdle();
        finishFullRefreshes();
        // Marks where start-up ends, so that colours written by the first refresh are not counted
        // as the request's.
        sceneWritesAtStart = gammaController->writes().size();
        // The aliasing constructor points at the automation part while sharing ownership of the
        // whole store, so the registry cannot be left with a facade whose store is gone.
        registry.setFacade(std::shared_ptr<SafeAutomationFacading>(store, &store->automation()));
        storedBefore = realPreferences->loadResult().preferences.displayAdjustments;
    }

    void TearDown() override {
        // Closing the descriptor releases its flock, which is why the descriptors stay in holders
        // until the checks are over.
        for (const int holder : holders) ::close(holder);
    }

    // Every lock file beside the settings, held as `flock -x` in another process holds it.
    void holdEveryLock() {
        for (const auto& lockFile : {realPreferences->lockFilePath(), suiteLockFile}) {
            // flock belongs to the open file description, so this separate open conflicts with the
            // stores' own descriptors even inside one process. O_CREAT covers a lock file that
            // does not exist yet.
            const int holder = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
            holders.push_back(holder);
        }
    }

    double secondsWaited() const {
        return std::chrono::duration<double>(lockClock->monotonicNow() - lockWaitStart).count();
    }

public:
    // This and the other request helpers are public because the lambdas in the instantiation below
    // call them from outside the class.
    HeldLockReply dbusCall() {
        const auto pending =
            ApplySafePresetIntent{"night", SafeAutomationIntentTarget::allVisible, ""}.perform(*queue, registry);
        queue->runUntilIdle();
        // The outer optional is empty while no answer has arrived, the inner one when the request
        // succeeded. value_or turns a missing answer into an error, so silence cannot pass as
        // success.
        const auto error = pending.result().value_or(SafeAutomationIntentError::failed("never answered"));
        return {!error.has_value(), error ? error->errorDescription() : std::string()};
    }

    HeldLockReply url() {
        const bool handled =
            store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&scope=all-visible");
        return {handled, std::string()};
    }

    HeldLockReply commandLine() {
        CLIEnvironment environment;
        environment.preferencesStore = realPreferences;
        auto provider = std::make_shared<FakeCLIDisplaySnapshotProvider>();
        provider->displays = {heldLockDesk(), heldLockSide()};
        environment.displayProvider = provider;
        // The fixture's own controllers are passed in so that a colour written by the command line
        // would fail the same sceneWrites() check as one written by the store.
        environment.brightnessController = brightnessController;
        environment.gammaController = gammaController;
        std::string standardError;
        environment.standardOutput = [](std::string_view) { return true; };
        environment.standardError = [&standardError](std::string_view text) {
            standardError += text;
            return true;
        };
        const auto status = CLI(std::move(environment)).handleApplySafePreset({"night", "--all-visible"});
        return {status == 0, standardError};
    }

    HeldLockReply interfacePreset() {
        store->presets().applyPreset(heldLockNightPreset(), heldLockDesk().id);
        queue->runUntilIdle();
        // The interface call hands back no outcome, so this reply is a placeholder; its case is
        // judged by the colour writes and the status line.
        return {true, std::string()};
    }

    test::TempDir folder;
    // Members are initialised in declaration order: this path needs folder, and lockSleeper and
    // lockWaitStart need lockClock.
    std::filesystem::path defaultsFolder = folder / "defaults";
    std::shared_ptr<ManualClock> lockClock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeSleeper> lockSleeper = std::make_shared<FakeSleeper>(*lockClock);
    MonotonicInstant lockWaitStart = lockClock->monotonicNow();
    std::filesystem::path suiteLockFile;
    std::shared_ptr<SettingsSuitePreferencesStore> realPreferences;
    std::shared_ptr<SettingsSuiteRecoveryJournalStore> realJournal;
    SafeAutomationRegistry registry;
    std::map<std::string, ColorAdjustment> storedBefore;
    std::vector<int> holders;
};

TEST_P(SafeAutomationUnderHeldLocks, RefusesBeforeWritingAndSaysWhyWithinTheOneBound) {
    const auto& testCase = GetParam();
    holdEveryLock();
    const auto journalBefore = journal().size();
    // Restarts the measurement here, so virtual time spent during set-up does not count towards
    // the bound.
    lockWaitStart = lockClock->monotonicNow();

    const auto reply = testCase.request(*this);

    // Nothing reached the settings file.
    EXPECT_EQ(realPreferences->loadResult().preferences.displayAdjustments, storedBefore);
    const std::string lockFile = realPreferences->lockFilePath().string();
    // The test process holds the locks itself, so its own pid is the one the message must name.
    // The text stops at the second parenthesis and leaves what follows unchecked.
    const std::string holder = "(process " + std::to_string(::getpid()) + " (";
    // One bound for the whole request, whatever locks it met (its save and its journal entry).
    EXPECT_LE(secondsWaited(), platform::lockWaitBoundSeconds + 0.5);

    if (!testCase.refusesBeforeWriting) {
        // The user's own choice is on screen and kept; the status says it was not saved, and why.
        EXPECT_FALSE(sceneWrites().empty());
        EXPECT_NE(status().find("변경 내용을 저장하지 못했습니다"), std::string::npos) << status();
        EXPECT_NE(status().find(lockFile), std::string::npos) << status();
        return;
    }
    EXPECT_TRUE(sceneWrites().empty()) << "no colour table was written";
    EXPECT_FALSE(reply.succeeded);
    // The command line answers on standard error and is not given the store, so the status and
    // journal checks further down do not apply to it.
    if (testCase.name == "commandLine") {
        EXPECT_NE(reply.text.find("설정을 저장할 수 없어 어떤 디스플레이에도 적용하지 않았습니다."), std::string::npos)
            << reply.text;
        EXPECT_NE(reply.text.find(lockFile), std::string::npos) << reply.text;
        EXPECT_NE(reply.text.find(holder), std::string::npos) << reply.text;
        return;
    }
    // rfind with position 0 can match only at the start, so a result of 0 means the status begins
    // with this text, lock path included.
    EXPECT_EQ(status().rfind("설정을 저장할 수 없어 자동화 프리셋을 적용하지 않았습니다: Cannot take the lock file " +
                                 lockFile,
                             0),
              0u)
        << status();
    EXPECT_NE(status().find(holder), std::string::npos) << status();
    if (testCase.name == "dbus") {
        EXPECT_EQ(reply.text, status()) << "the D-Bus error carries the status text";
    }
    // The refusal is journalled; the interface keeps the entry until the journal can be stored.
    ASSERT_EQ(journal().size(), journalBefore + 1);
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    EXPECT_EQ(journal()[0].summary, status());
}

// The names do more than label the tests: the body compares them with "commandLine" and "dbus" to
// choose its checks, so a renamed case must be renamed there too. They also become test name
// suffixes and must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    EveryPath, SafeAutomationUnderHeldLocks,
    ::testing::Values(HeldLockCase{"url", [](SafeAutomationUnderHeldLocks& test) { return test.url(); }},
                      HeldLockCase{"dbus", [](SafeAutomationUnderHeldLocks& test) { return test.dbusCall(); }},
                      HeldLockCase{"commandLine",
                                   [](SafeAutomationUnderHeldLocks& test) { return test.commandLine(); }},
                      HeldLockCase{"interfacePreset",
                                   [](SafeAutomationUnderHeldLocks& test) { return test.interfacePreset(); }, false}),
    [](const ::testing::TestParamInfo<HeldLockCase>& info) { return info.param.name; });

} // namespace
} // namespace ulvo::test
