#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"
#include "Models/ColorTemperature.h"
#include "Models/Language.h"
#include "Models/Settings/SettingsStatusBarModel.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"
#include "Models/RecoveryJournal/RecoveryJournal.h"
#include "Models/Schedules/ProfileSchedule.h"
#include "Models/Schedules/ProfileScheduleEvaluator.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Services/Automation/ApplySafeAutomationIntent.h"
#include "Services/Automation/SafeAutomationFacading.h"
#include "Services/Automation/SafeAutomationRegistry.h"
#include "Services/CLI/CLI.h"
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/ProfileScheduler.h"
#include "Services/DisplayStore/SafeAutomation.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Services/Gamma/GammaController.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"
#include "Support/Fakes/FakeCLIDisplaySnapshotProvider.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/StoppedLockHolder.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

DisplaySnapshot heldLockDesk() {
    return externalDisplay(4, "Desk", 777, {0, 0, 2560, 1440});
}
DisplaySnapshot heldLockSide() {
    return externalDisplay(5, "Side", 778, {2560, 0, 2560, 1440});
}

template <typename Item>
const Item& builtIn(const std::vector<Item>& list, const std::string& id) {
    for (const auto& item : list) {
        if (item.id == id) return item;
    }
    throw std::logic_error("no built-in " + id);
}

// The desk's own colour before every case: a group's colour match copies it to the side.
ColorAdjustment deskColourBefore() {
    ColorAdjustment adjustment;
    adjustment.warmth = 0.4;
    adjustment.softwareBrightness = 0.8;
    return adjustment;
}

class ColourPathsOverRealSettings;

// The lock files of the settings folder, by the part they play.
struct SettingsLocks {
    std::filesystem::path preferences;
    std::filesystem::path settingsSuite;
    std::filesystem::path displayConfig;
};

// One request of a row whose holders take turns: the holder of the locks when it comes (a number
// new to the row is a new process, the one before it having ended), and whether that holder lets
// go of them two seconds into the wait, as `flock -x LOCK sleep 2` does.
struct HolderTurn {
    int holder = 1;
    bool letsGoWithinTheWait = false;
};

// Which lock files another process holds, and how.
struct HeldLocksRow {
    std::string name;
    std::function<std::vector<std::filesystem::path>(const SettingsLocks&)> held;
    // Held by a stopped child process instead of an open file of this test's.
    bool byStoppedProcess = false;
    // Stopped holders one after the other, a request in each turn; empty: one holder, one request.
    std::vector<HolderTurn> turns = {};
};

// What the caller of a path was told: whether it succeeded and the words it got.
struct HeldLockReply {
    bool succeeded = false;
    std::string text;
};

// One way a colour change reaches the screens.
struct ColourPathRow {
    std::string name;
    std::function<HeldLockReply(ColourPathsOverRealSettings&)> request;
    // The display whose saved value the path changes, and to what, when it is saved.
    std::function<DisplaySnapshot()> changed;
    std::function<ColorAdjustment()> changedTo;
    // A refusal is journalled as blocked (the command line keeps no journal).
    bool journalsRefusal = true;
    // A path of the interface's own (a panel menu, a Modes or Adjust page control, a group's
    // colour sync, a hot key), as opposed to an automation door or the command line.
    bool interfacePath = true;
    // The value the path saves for the changed display when another process has saved `outside`
    // for it (and `outsideSource` for the desk) since the path's first change: a whole preset or
    // work mode replaces it, an edit of some fields keeps the others. Empty: changedTo().
    std::function<ColorAdjustment(const ColorAdjustment& outside, const ColorAdjustment& outsideSource)> afterOutside =
        nullptr;
    // The path takes the display-config lock before the save's (the command line records what it
    // is about to write, as a display-config apply does).
    bool takesDisplayConfigLock = false;
    // Run by a schedule at every check of its window, not asked for: its refusal is journalled
    // once, saying until when it is tried again.
    bool scheduled = false;
};

struct HeldLockCase {
    HeldLocksRow locks;
    ColourPathRow path;
};

void PrintTo(const ColourPathRow& row, std::ostream* out) {
    *out << row.name;
}

void PrintTo(const HeldLockCase& testCase, std::ostream* out) {
    *out << testCase.locks.name << "/" << testCase.path.name;
}

// The store, the D-Bus actions and the command line over the real preferences and journal stores in
// one settings folder, with lock files of that folder held by "another process" (this test,
// through files of its own, or a stopped child) from the moment the request arrives. The lock
// waits pass in the virtual time of their own clock.
class ColourPathsOverRealSettings : public SceneStoreTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(defaultsFolder);
        std::filesystem::permissions(defaultsFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        platform::JSONFileSettingsSuite::LockWait wait;
        wait.sleeper = lockSleeper;
        auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", defaultsFolder, lockClock, wait);
        locks.settingsSuite = opened.defaults->lockPath();
        std::shared_ptr<platform::SettingsSuite> defaults(std::move(opened.defaults));
        auto configuration = SettingsSuitePreferencesStore::production(defaults).configuration();
        configuration.clock = lockClock;
        configuration.sleeper = lockSleeper;
        realPreferences = std::make_shared<SettingsSuitePreferencesStore>(configuration);
        locks.preferences = realPreferences->lockFilePath();
        realJournal = std::make_shared<SettingsSuiteRecoveryJournalStore>(
            SettingsSuiteRecoveryJournalStore::production(defaults));
        // A run that takes every lock the folder has: a save, and a display-config apply's lock.
        auto rollbackConfiguration = SettingsSuiteDisplayDesiredStateRollbackStore::production(defaults).configuration();
        rollbackConfiguration.clock = lockClock;
        rollbackConfiguration.sleeper = lockSleeper;
        realRollbacks = std::make_shared<SettingsSuiteDisplayDesiredStateRollbackStore>(rollbackConfiguration);
        locks.displayConfig = realRollbacks->lockFilePath();
        ASSERT_TRUE(realRollbacks->acquireApplyLock().has_value());
        // What the user recovers from: entries of earlier changes, one short of a full journal.
        RecoveryJournal older;
        for (std::size_t index = 0; index + 1 < RecoveryJournal::maximumEntryCount; ++index) {
            older = older.appending({UUID::random(),
                                     clock.now() - std::chrono::hours(1),
                                     RecoveryJournalStatus::applied,
                                     "display-config",
                                     "older change " + std::to_string(index),
                                     "",
                                     {}});
        }
        ASSERT_TRUE(realJournal->save(older).has_value());

        const auto deskKey = DisplayIdentity::of(heldLockDesk()).rawValue;
        const auto sideKey = DisplayIdentity::of(heldLockSide()).rawValue;
        ASSERT_TRUE(realPreferences->mutateLatest([&](Preferences& preferences) {
            preferences.language = Language::korean;
            preferences.urlPresetAutomationEnabled = true;
            preferences.sceneHotKeysEnabled = true;
            preferences.sceneHotKeyBindings = SceneHotKeyBinding::defaultBindings();
            preferences.displayAdjustments[deskKey] = deskColourBefore();
            preferences.customDisplayGroups = {
                DisplayGroup{"desk-group", "Desk group", DisplayGroup::Kind::custom, {deskKey, sideKey}}};
        }));

        displayManager->displays = {heldLockDesk(), heldLockSide()};
        startStore(gammaController);
    }

public:
    // The store over the real settings, writing colour tables through `gamma`.
    void startStore(std::shared_ptr<GammaControlling> gamma) {
        auto real = dependencies();
        real.preferencesStore = realPreferences;
        real.recoveryJournalStore = realJournal;
        real.gammaController = std::move(gamma);
        // Daily times are read in UTC, as the store's clock counts.
        real.profileScheduleTimeZoneID = "UTC";
        registry.setFacade(nullptr);
        store.reset();
        store = DisplayStore::make(real);
        queue->runUntilIdle();
        finishFullRefreshes();
        sceneWritesAtStart = gammaController->writes().size();
        registry.setFacade(std::shared_ptr<SafeAutomationFacading>(store, &store->automation()));
        storedBefore = storedAdjustments();
    }

    // The settings as another process of this user opens them: its own suite and store over the
    // same folder.
    std::shared_ptr<SettingsSuitePreferencesStore> otherProcessPreferences() const {
        auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", defaultsFolder);
        return std::make_shared<SettingsSuitePreferencesStore>(
            SettingsSuitePreferencesStore::production(std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults))));
    }

protected:
    void TearDown() override {
        stoppedHolder.reset();
        for (const int holder : holders) ::close(holder);
    }

    // The locks of `row`, held as `flock -x` in another process holds them.
    void hold(const HeldLocksRow& row) {
        const auto files = row.held(locks);
        if (row.byStoppedProcess) {
            stoppedHolder = std::make_unique<StoppedLockHolder>(files);
            ASSERT_TRUE(stoppedHolder->stopped());
            return;
        }
        holdFiles(files);
    }

public:
    void holdFiles(const std::vector<std::filesystem::path>& files) {
        for (const auto& lockFile : files) {
            const int holder = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
            holders.push_back(holder);
        }
    }

protected:
    std::map<std::string, ColorAdjustment> storedAdjustments() const {
        return realPreferences->loadResult().preferences.displayAdjustments;
    }

    double secondsWaited() const {
        return std::chrono::duration<double>(lockClock->monotonicNow() - lockWaitStart).count();
    }

    // Every display whose tables were written shows what is saved for it (neutral without a
    // saved value): the colour a restart would bring back.
    void expectScreensShowWhatIsSaved() const {
        const auto saved = storedAdjustments();
        std::map<DisplayID, ColorAdjustment> shown;
        for (const auto& [displayID, adjustment] : sceneWrites()) shown[displayID] = adjustment;
        for (const auto& display : {heldLockDesk(), heldLockSide()}) {
            const auto found = shown.find(display.id);
            if (found == shown.end()) continue;
            const auto value = saved.find(store->color().colorAdjustmentStorageKey(display));
            EXPECT_EQ(found->second, value == saved.end() ? ColorAdjustment() : value->second)
                << "display " << display.id << " shows a colour that is not saved";
        }
    }

public:
    using SceneStoreTest::gammaController;
    using SceneStoreTest::globalHotKeyRegistrar;
    using SceneStoreTest::status;
    using SceneStoreTest::store;

    HeldLockReply dbusPreset() {
        const auto pending =
            ApplySafePresetIntent{"night", SafeAutomationIntentTarget::allVisible, ""}.perform(*queue, registry);
        queue->runUntilIdle();
        const auto error = pending.result().value_or(SafeAutomationIntentError::failed("never answered"));
        return {!error.has_value(), error ? error->errorDescription() : status()};
    }

    HeldLockReply dbusScene() {
        const auto pending =
            ApplySafeSceneIntent{"night", SafeAutomationIntentTarget::allVisible, ""}.perform(*queue, registry);
        queue->runUntilIdle();
        const auto error = pending.result().value_or(SafeAutomationIntentError::failed("never answered"));
        return {!error.has_value(), error ? error->errorDescription() : status()};
    }

    HeldLockReply url() {
        const bool handled =
            store->safeAutomation().handleAutomationURL("ulvo://apply-safe-preset?preset=night&scope=all-visible");
        return {handled, status()};
    }

    HeldLockReply commandLine(bool scene) {
        CLIEnvironment environment;
        environment.preferencesStore = realPreferences;
        auto provider = std::make_shared<FakeCLIDisplaySnapshotProvider>();
        provider->displays = {heldLockDesk(), heldLockSide()};
        environment.displayProvider = provider;
        environment.brightnessController = brightnessController;
        environment.gammaController = gammaController;
        environment.displayDesiredStateRollbackStore = realRollbacks;
        environment.recoveryJournalStore = realJournal;
        std::string standardError;
        environment.standardOutput = [](std::string_view) { return true; };
        environment.standardError = [&standardError](std::string_view text) {
            standardError += text;
            return true;
        };
        const CLI cli(std::move(environment));
        const auto status = scene ? cli.handleApplySafeScene({"night", "--all-visible"})
                                  : cli.handleApplySafePreset({"night", "--all-visible"});
        return {status == 0, standardError};
    }

    // What the interface says: the status line; a change it did not save says so there.
    HeldLockReply interface(const std::function<void()>& action) {
        action();
        queue->runUntilIdle();
        const bool refused = status().find("저장하지 못했습니다") != std::string::npos ||
                             status().find("저장할 수 없어") != std::string::npos;
        return {!refused, status()};
    }

    // A daily schedule "Morning" of the night work mode, due a minute from now and run by the
    // clock checks through its whole window and a minute past it: what the status line says then.
    HeldLockReply scheduledWindow() {
        using namespace std::chrono;
        const auto due = ceil<minutes>(clock.now()) + minutes(1);
        const auto timeOfDay = due - floor<days>(due);
        const auto close = duration_cast<minutes>(timeOfDay + ProfileScheduleEvaluator::dailyWindow) % days(1);
        char closeText[32];
        std::snprintf(closeText, sizeof closeText, "%02d:%02d", static_cast<int>(close.count() / 60),
                      static_cast<int>(close.count() % 60));
        scheduledWindowClose = closeText;
        editableState(*store).profileSchedules = {
            ProfileSchedule{"morning-" + std::to_string(++scheduledWindows), "Morning", "night",
                            ProfileSchedule::Daily{duration_cast<hours>(timeOfDay).count(),
                                                   duration_cast<minutes>(timeOfDay % hours(1)).count()},
                            true}};
        store->profileScheduler().reconcileTimer();
        return interface([&] {
            queue->advance(
                duration<double>(due + ProfileScheduleEvaluator::dailyWindow + minutes(1) - clock.now()).count());
        });
    }

    // What the journal says of the refusals of the last window: once, and until when it is tried.
    std::string scheduledRefusalDetail() const {
        return "화면 색은 그대로 두었습니다. ‘Morning’ 일정은 " + scheduledWindowClose +
               "까지 1분마다 다시 시도하며, 같은 이유로 막히는 동안에는 일지에 더 남기지 않습니다.";
    }

    test::TempDir folder;
    std::filesystem::path defaultsFolder = folder / "defaults";
    std::shared_ptr<ManualClock> lockClock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeSleeper> lockSleeper = std::make_shared<FakeSleeper>(*lockClock);
    MonotonicInstant lockWaitStart = lockClock->monotonicNow();
    SettingsLocks locks;
    std::shared_ptr<SettingsSuitePreferencesStore> realPreferences;
    std::shared_ptr<SettingsSuiteRecoveryJournalStore> realJournal;
    std::shared_ptr<SettingsSuiteDisplayDesiredStateRollbackStore> realRollbacks;
    SafeAutomationRegistry registry;
    std::map<std::string, ColorAdjustment> storedBefore;
    std::vector<int> holders;
    std::unique_ptr<StoppedLockHolder> stoppedHolder;
    int scheduledWindows = 0;
    std::string scheduledWindowClose;
};

class ColorChangeUnderHeldLocks : public ColourPathsOverRealSettings,
                                  public ::testing::WithParamInterface<HeldLockCase> {
protected:
    // The change is made, saved and reported as done.
    void expectSaved(const ColourPathRow& path, const HeldLockReply& reply) {
        EXPECT_TRUE(reply.succeeded) << reply.text;
        const auto saved = storedAdjustments();
        const auto key = store->color().colorAdjustmentStorageKey(path.changed());
        ASSERT_TRUE(saved.count(key)) << reply.text;
        EXPECT_EQ(saved.at(key), path.changedTo());
        if (path.journalsRefusal && !journal().empty()) {
            EXPECT_NE(journal()[0].status, RecoveryJournalStatus::blocked) << journal()[0].summary;
        }
    }

    // Nothing reached the settings file, and the caller hears that nothing was done and why: the
    // lock `held` that another process holds, and which process, `holderPID`, holds it. The
    // journal gains one entry for it, also for a schedule refused at every check of its window,
    // and keeps the entries before.
    void expectRefused(const HeldLocksRow& lockRow, const ColourPathRow& path, const HeldLockReply& reply,
                       const std::filesystem::path& held, pid_t holderPID,
                       const std::vector<RecoveryJournalEntry>& journalBefore) {
        EXPECT_EQ(storedAdjustments(), storedBefore);
        EXPECT_FALSE(reply.succeeded) << reply.text;
        EXPECT_NE(reply.text.find(held.string()), std::string::npos) << reply.text;
        const auto english = localizedString(Language::english, reply.text);
        EXPECT_NE(english.find("(process " + std::to_string(holderPID) + " ("), std::string::npos) << english;
        if (lockRow.byStoppedProcess) {
            EXPECT_NE(english.find("which is stopped"), std::string::npos) << english;
        }
        // The interface is in Korean: its status line says the refusal in Korean, head and detail.
        static const std::regex englishSentence("[A-Za-z]{2,} [A-Za-z]{2,} [A-Za-z]{2,}");
        EXPECT_FALSE(std::regex_search(status(), englishSentence)) << status();
        // The published values are what is saved again.
        EXPECT_EQ(store->state().colorAdjustments.value(), storedBefore);
        if (!path.journalsRefusal) return;
        // The interface keeps the entry until the journal can be stored.
        ASSERT_FALSE(journal().empty());
        EXPECT_EQ(std::vector(journal().begin() + 1, journal().end()),
                  std::vector(journalBefore.begin(),
                              journalBefore.begin() +
                                  static_cast<std::ptrdiff_t>(
                                      std::min(journalBefore.size(), RecoveryJournal::maximumEntryCount - 1))))
            << "one entry for the refusal, the older ones kept; newest: " << journal()[0].summary;
        EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
        EXPECT_NE(journal()[0].summary.find(held.string()), std::string::npos) << journal()[0].summary;
        if (path.scheduled) {
            EXPECT_EQ(journal()[0].detail, scheduledRefusalDetail());
        }
    }
};

// The lock files a colour save takes, in the order it takes them: a held one refuses the change.
std::vector<std::filesystem::path> locksASaveTakes(const SettingsLocks& locks, const ColourPathRow& path) {
    if (path.takesDisplayConfigLock) return {locks.displayConfig, locks.preferences, locks.settingsSuite};
    return {locks.preferences, locks.settingsSuite};
}

TEST_P(ColorChangeUnderHeldLocks, ShowsOnlyWhatIsSavedAndSaysWhyWithinTheOneBound) {
    const auto& [lockRow, path] = GetParam();
    const auto held = lockRow.held(locks);
    const auto taken = locksASaveTakes(locks, path);
    const auto firstHeld = std::find_if(taken.begin(), taken.end(), [&](const std::filesystem::path& lock) {
        return std::find(held.begin(), held.end(), lock) != held.end();
    });
    if (!lockRow.turns.empty()) {
        // Stopped holders one after the other. A holder that a wait ran out on is not waited for
        // again while it holds the locks; a new one gets the whole wait, and the words of each
        // refusal are true of the holder they name.
        ASSERT_NE(firstHeld, taken.end());
        std::optional<int> lastRefusedBy;
        for (const auto& turn : lockRow.turns) {
            SCOPED_TRACE("holder " + std::to_string(turn.holder));
            if (!stoppedHolder || turn.holder != lastRefusedBy) {
                stoppedHolder.reset();
                stoppedHolder = std::make_unique<StoppedLockHolder>(held);
                ASSERT_TRUE(stoppedHolder->stopped());
            }
            const bool waitedForBefore = turn.holder == lastRefusedBy;
            const auto journalBefore = journal();
            lockWaitStart = lockClock->monotonicNow();
            if (turn.letsGoWithinTheWait) {
                lockSleeper->onSleep([this](double) {
                    if (secondsWaited() >= 2) stoppedHolder->end();
                });
            }
            const auto reply = path.request(*this);
            lockSleeper->onSleep(nullptr);
            // Past the repeat window of automation URLs: the next request is a request of its own.
            clock.advance(60);
            if (turn.letsGoWithinTheWait) {
                EXPECT_GE(secondsWaited(), 2);
                EXPECT_LT(secondsWaited(), 2.5);
                expectSaved(path, reply);
                lastRefusedBy.reset();
                continue;
            }
            expectRefused(lockRow, path, reply, *firstHeld, stoppedHolder->pid(), journalBefore);
            // A schedule's window retries without a wait once its first check waited; what its first
            // refusal said is the journal's.
            const auto words = localizedString(
                Language::english, path.scheduled && !journal().empty() ? journal()[0].summary : reply.text);
            if (waitedForBefore) {
                EXPECT_LT(secondsWaited(), 0.5);
                EXPECT_NE(words.find("still holds it, as it did through the last wait of 5 seconds"), std::string::npos)
                    << words;
            } else {
                EXPECT_GE(secondsWaited(), platform::lockWaitBoundSeconds);
                EXPECT_LE(secondsWaited(), platform::lockWaitBoundSeconds + 0.5);
                EXPECT_NE(words.find("still held it after 5 seconds"), std::string::npos) << words;
            }
            lastRefusedBy = turn.holder;
        }
        return;
    }
    hold(lockRow);
    if (HasFatalFailure()) return;
    const auto journalBefore = journal();
    lockWaitStart = lockClock->monotonicNow();

    const auto reply = path.request(*this);

    // One bound for the whole request, whatever locks it met (its save and its journal entry).
    EXPECT_LE(secondsWaited(), platform::lockWaitBoundSeconds + 0.5);
    expectScreensShowWhatIsSaved();
    if (firstHeld == taken.end()) {
        // No lock the save needs is held.
        expectSaved(path, reply);
        return;
    }
    expectRefused(lockRow, path, reply, *firstHeld, lockRow.byStoppedProcess ? stoppedHolder->pid() : ::getpid(),
                  journalBefore);
}

// Every lock file the settings folder holds after a run that takes them all is a row of the table
// below: a lock that a new feature adds must be added there too.
TEST_F(ColorChangeUnderHeldLocks, TheTableCoversEveryLockFileOfTheSettingsFolder) {
    std::set<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(defaultsFolder)) {
        if (entry.path().extension() == ".lock") found.insert(entry.path());
    }
    EXPECT_EQ(found, (std::set<std::filesystem::path>{locks.preferences, locks.settingsSuite, locks.displayConfig}));
}

const std::vector<ColourPathRow>& colourPathRows();

// What the README tells the user of the locks each path takes is what the table above holds the
// paths to: the command line's apply takes the display-config lock first (it keeps a record of what
// it is about to write), and the interface's changes take the preferences lock and the settings
// file's own, and not the display-config lock.
TEST(ColorChangeLockPromise, TheReadmeSaysWhichLocksEachPathTakes) {
    std::ifstream file(std::filesystem::path(ULVO_SOURCE_DIR) / "README.md");
    ASSERT_TRUE(file.good());
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(readme.begin(), readme.end(), '\n', ' ');
    // The README's sentence (or clause between semicolons) that names the path in `words` and a
    // lock file, or nothing.
    const auto lockSentenceNaming = [&readme](const std::string& words) -> std::string {
        const auto boundaryBefore = [&readme](std::size_t at) {
            const auto stop = readme.rfind(". ", at);
            const auto semicolon = readme.rfind("; ", at);
            if (stop == std::string::npos) return semicolon == std::string::npos ? 0 : semicolon + 2;
            return (semicolon == std::string::npos || semicolon < stop ? stop : semicolon) + 2;
        };
        const auto boundaryAfter = [&readme](std::size_t at) {
            return std::min(readme.find(". ", at), readme.find("; ", at));
        };
        for (std::size_t at = readme.find(words); at != std::string::npos; at = readme.find(words, at + 1)) {
            const auto start = boundaryBefore(at);
            const auto end = boundaryAfter(at);
            auto sentence = readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // One that names a lock file.
            if (sentence.find("` lock") != std::string::npos || sentence.find(".lock`") != std::string::npos)
                return sentence;
        }
        return {};
    };
    const std::map<std::string, std::string> namedAs{
        {"url", "an automation URL"},
        {"dbusPreset", "a D-Bus call"},
        {"dbusScene", "a D-Bus call"},
        {"commandLinePreset", "`apply-safe-preset`"},
        {"commandLineScene", "`apply-safe-scene`"},
        {"workModeHotKey", "a hot key"},
    };
    for (const auto& path : colourPathRows()) {
        SCOPED_TRACE(path.name);
        const auto named = namedAs.find(path.name);
        const auto sentence = lockSentenceNaming(named == namedAs.end() ? "a control of its windows" : named->second);
        ASSERT_FALSE(sentence.empty()) << "the README names no lock this path takes";
        EXPECT_EQ(sentence.find("`ulvo-display-config-…` lock") != std::string::npos, path.takesDisplayConfigLock)
            << sentence;
        if (!path.takesDisplayConfigLock) {
            EXPECT_NE(sentence.find("`ulvo-preferences-…` lock"), std::string::npos) << sentence;
            EXPECT_NE(sentence.find("`com.pelloran.ulvo.lock`"), std::string::npos) << sentence;
        }
    }
}

const std::vector<HeldLocksRow>& heldLocksRows() {
    static const std::vector<HeldLocksRow> rows{
        {"preferencesLock", [](const SettingsLocks& locks) { return std::vector{locks.preferences}; }},
        {"settingsSuiteLock", [](const SettingsLocks& locks) { return std::vector{locks.settingsSuite}; }},
        {"displayConfigLock", [](const SettingsLocks& locks) { return std::vector{locks.displayConfig}; }},
        {"everyLock",
         [](const SettingsLocks& locks) {
             return std::vector{locks.preferences, locks.settingsSuite, locks.displayConfig};
         }},
        // A display-config apply stopped half-way holds its own lock and the preferences lock.
        {"stoppedApply",
         [](const SettingsLocks& locks) {
             return std::vector{locks.displayConfig, locks.preferences};
         },
         true},
        // Stopped applies one after the other: each new one is waited for, the same one again is
        // not, and one that lets go within the wait lets the change through.
        {"stoppedAppliesInTurn",
         [](const SettingsLocks& locks) {
             return std::vector{locks.displayConfig, locks.preferences};
         },
         true,
         {{1}, {2}, {2}, {3, true}}},
    };
    return rows;
}

ColorAdjustment heldLockNightPreset() {
    return builtIn(DisplayPreset::builtIns(), "night").adjustment;
}
ColorAdjustment heldLockNightScene() {
    return *builtIn(DisplayScene::builtIns(), "night").adjustment(DisplayIdentity::of(heldLockDesk()).rawValue);
}
ColorAdjustment heldLockSliderValue() {
    auto adjustment = deskColourBefore();
    adjustment.contrast = 1.1;
    return adjustment;
}
// The colour temperature chip of the Adjust page and the panel's colour temperature at its warm end.
constexpr double toneChipKelvin = 4400;
constexpr double panelKelvin = 2700;
ColorAdjustment withWarmthOf(ColorAdjustment adjustment, double kelvin) {
    adjustment.warmth = ColorTemperature::warmth(kelvin);
    return adjustment;
}
ColorAdjustment heldLockToneChipValue() {
    return withWarmthOf(deskColourBefore(), toneChipKelvin);
}
ColorAdjustment heldLockPanelTemperatureValue() {
    return withWarmthOf(deskColourBefore(), panelKelvin);
}

// A whole preset or work mode replaces what another process saved for the display.
const std::vector<ColourPathRow>& colourPathRows() {
    using Test = ColourPathsOverRealSettings;
    // An edit of one field keeps what another process saved in the others.
    const auto editOf = [](const std::function<void(ColorAdjustment&)>& edit) {
        return [edit](const ColorAdjustment& outside, const ColorAdjustment&) {
            auto adjustment = outside;
            edit(adjustment);
            return adjustment;
        };
    };
    // A control that edits some fields of the desk's colour.
    const auto deskEdit = [editOf](std::string name, const std::function<void(ColorAdjustment&)>& edit,
                                   ColorAdjustment (*changedTo)()) {
        return ColourPathRow{std::move(name),
                             [edit](Test& test) {
                                 return test.interface([&test, edit] {
                                     test.store->color().updateColorAdjustment(heldLockDesk().id, edit);
                                 });
                             },
                             heldLockDesk,
                             changedTo,
                             true,
                             true,
                             editOf(edit)};
    };
    static const std::vector<ColourPathRow> rows{
        {"url", [](Test& test) { return test.url(); }, heldLockDesk, heldLockNightPreset, true, false},
        {"dbusPreset", [](Test& test) { return test.dbusPreset(); }, heldLockSide, heldLockNightPreset, true, false},
        {"dbusScene", [](Test& test) { return test.dbusScene(); }, heldLockSide, heldLockNightScene, true, false},
        {"commandLinePreset", [](Test& test) { return test.commandLine(false); }, heldLockSide, heldLockNightPreset,
         false, false, nullptr, true},
        {"commandLineScene", [](Test& test) { return test.commandLine(true); }, heldLockSide, heldLockNightScene, false,
         false, nullptr, true},
        // The panel's preset menu and the Modes page's preset list.
        {"panelPreset",
         [](Test& test) {
             return test.interface([&test] {
                 test.store->presets().applyPreset(builtIn(DisplayPreset::builtIns(), "night"), heldLockDesk().id);
             });
         },
         heldLockDesk, heldLockNightPreset},
        // The panel's work-mode menu and the Modes page's work-mode cards.
        {"workModeMenu",
         [](Test& test) {
             return test.interface([&test] {
                 test.store->presets().applySceneToVisibleDisplays(builtIn(DisplayScene::builtIns(), "night"));
             });
         },
         heldLockSide, heldLockNightScene},
        {"workModeOnOneDisplay",
         [](Test& test) {
             return test.interface([&test] {
                 test.store->presets().applyScene(builtIn(DisplayScene::builtIns(), "night"), heldLockSide().id);
             });
         },
         heldLockSide, heldLockNightScene},
        {"workModeOnGroup",
         [](Test& test) {
             return test.interface([&test] {
                 test.store->presets().applyScene(builtIn(DisplayScene::builtIns(), "night"),
                                                  test.store->state().customDisplayGroups.value().at(0));
             });
         },
         heldLockSide, heldLockNightScene},
        {"workModeHotKey",
         [](Test& test) { return test.interface([&test] { test.globalHotKeyRegistrar->press("scene-night"); }); },
         heldLockSide, heldLockNightScene},
        // The Modes page's Color Sync of a display group: the side gets the desk's colour.
        {"groupColourMatch",
         [](Test& test) {
             return test.interface([&test] {
                 test.store->desk().syncColorAdjustment(heldLockDesk().id,
                                                        test.store->state().customDisplayGroups.value().at(0),
                                                        ColorAdjustmentSyncSelection::allSoftware());
             });
         },
         heldLockSide, deskColourBefore, true, true,
         [](const ColorAdjustment& outside, const ColorAdjustment& outsideSource) {
             return ColorAdjustmentSyncSelection::allSoftware().copying(outsideSource, outside);
         }},
        // The Adjust page's contrast slider, its colour temperature chip and the panel's colour
        // temperature slider.
        deskEdit(
            "colourSlider", [](ColorAdjustment& adjustment) { adjustment.contrast = 1.1; }, heldLockSliderValue),
        deskEdit(
            "toneChip",
            [](ColorAdjustment& adjustment) { adjustment.warmth = ColorTemperature::warmth(toneChipKelvin); },
            heldLockToneChipValue),
        deskEdit(
            "panelColourTemperature",
            [](ColorAdjustment& adjustment) { adjustment.warmth = ColorTemperature::warmth(panelKelvin); },
            heldLockPanelTemperatureValue),
        // A daily schedule, run at every check of its window until it goes through.
        {"dailySchedule", [](Test& test) { return test.scheduledWindow(); }, heldLockSide, heldLockNightScene, true,
         true, nullptr, false, true},
    };
    return rows;
}

std::vector<HeldLockCase> everyCase() {
    std::vector<HeldLockCase> cases;
    for (const auto& locks : heldLocksRows()) {
        for (const auto& path : colourPathRows()) cases.push_back({locks, path});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryLockOnEveryPath, ColorChangeUnderHeldLocks, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<HeldLockCase>& info) {
                             return info.param.locks.name + "_" + info.param.path.name;
                         });

// ---- How long a refusal is shown ----

class RefusalOnTheStatusBar : public ColourPathsOverRealSettings,
                              public ::testing::WithParamInterface<ColourPathRow> {};

// One rule on every path: a refusal stays on a window's bar its whole 4 seconds from when the bar
// draws it, whatever the store says meanwhile (here a result of its own a second later, that the
// colour correction is on already), which follows it once its time is over.
TEST_P(RefusalOnTheStatusBar, StaysItsWholeTimeWhateverFollows) {
    const auto& path = GetParam();
    holdFiles({locks.preferences});
    if (HasFatalFailure()) return;
    // A window's bar over the store's line, fed as the windows feed it.
    SettingsStatusBarModel bar(*queue, status(), {});
    const Subscription messages =
        store->state().statusMessage.subscribe([&bar](const std::string& text) { bar.storeMessageAssigned(text); });
    const Subscription refusals = store->state().statusRefusalCount.subscribe(
        [this, &bar](std::uint64_t count) { bar.storeRefusalCounted(count, status()); });

    const auto reply = path.request(*this);
    ASSERT_FALSE(reply.succeeded) << reply.text;
    const auto refusal = status();
    ASSERT_EQ(bar.visibleMessage(), refusal);

    queue->advance(1);
    store->settings().setSoftwareColorCorrectionEnabled(store->state().softwareColorCorrectionEnabled.value());
    queue->runUntilIdle();
    ASSERT_NE(status(), refusal) << "the store says something of its own";
    double now = 1;
    for (const double at : {1.5, 2.5, 3.5, 3.9}) {
        queue->advance(at - now);
        now = at;
        EXPECT_EQ(bar.visibleMessage(), refusal) << "at " << at << " s";
    }
    queue->advance(0.2);
    EXPECT_EQ(bar.visibleMessage(), status()) << "what followed is shown after it";
}

INSTANTIATE_TEST_SUITE_P(
    ToneChipColourSyncURLPanelAndModes, RefusalOnTheStatusBar, ::testing::ValuesIn([] {
        std::vector<ColourPathRow> rows;
        for (const auto& row : colourPathRows()) {
            for (const char* name : {"toneChip", "groupColourMatch", "url", "panelColourTemperature", "workModeMenu"})
                if (row.name == name) rows.push_back(row);
        }
        return rows;
    }()),
    [](const ::testing::TestParamInfo<ColourPathRow>& info) { return info.param.name; });

// ---- A colour table that could not be written ----

// How every colour table write fails from the moment the request arrives, and the words the status
// line names the cause by in a language.
struct TableFailureRow {
    std::string name;
    std::function<void(ColourPathsOverRealSettings&)> fail;
    std::function<std::string(Language)> cause;
};

// The language of the interface, and the head its status line gives a change no screen took.
struct InterfaceLanguageRow {
    std::string name;
    Language language;
    std::string head;
};

struct TableFailureCase {
    TableFailureRow failure;
    ColourPathRow path;
    InterfaceLanguageRow language;
};

void PrintTo(const TableFailureCase& testCase, std::ostream* out) {
    *out << testCase.failure.name << "/" << testCase.path.name << "/" << testCase.language.name;
}

class ColourTableWriteFailure : public ColourPathsOverRealSettings,
                                public ::testing::WithParamInterface<TableFailureCase> {};

// The status line names the cause in the interface's language and the display that did not take
// the colour; nothing is saved, nothing is offered for undo, and the journal keeps the refusal.
TEST_P(ColourTableWriteFailure, SavesNothingShowsNoRecentChangeAndSaysWhyInTheInterfaceLanguage) {
    const auto& [failure, path, language] = GetParam();
    if (language.language != Language::korean) {
        store->settings().setLanguage(language.language);
        queue->runUntilIdle();
    }
    failure.fail(*this);
    if (HasFatalFailure()) return;
    storedBefore = storedAdjustments();
    const auto journalBefore = journal().size();

    path.request(*this);

    EXPECT_EQ(storedAdjustments(), storedBefore);
    EXPECT_EQ(store->state().colorAdjustments.value(), storedBefore);
    EXPECT_FALSE(store->state().recentChangeRecoveryPrompt.value().has_value());
    const std::string text = status();
    EXPECT_EQ(text.rfind(language.head + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(path.changed().name + ": "), std::string::npos) << text;
    EXPECT_NE(text.find(failure.cause(language.language)), std::string::npos) << text;
    ASSERT_EQ(journal().size(), journalBefore + 1) << text;
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    if (path.scheduled) {
        // The words of the window's first refusal; the status line has those of the last.
        const auto& summary = journal()[0].summary;
        EXPECT_EQ(summary.rfind(language.head + ": ", 0), 0u) << summary;
        EXPECT_NE(summary.find(failure.cause(language.language)), std::string::npos) << summary;
    } else {
        EXPECT_EQ(journal()[0].summary, text);
    }
    EXPECT_EQ(journal()[0].detail,
              path.scheduled
                  ? scheduledRefusalDetail()
                  : "화면이 색상표를 받지 않아 저장된 색상값을 바꾸지 않았습니다. 화면은 이전 색 그대로입니다.");
}

const std::vector<TableFailureRow>& tableFailureRows() {
    static const std::vector<TableFailureRow> rows{
        // The fake's refusal, as a display server that refuses the tables.
        {"injectedGammaFailure",
         [](ColourPathsOverRealSettings& test) {
             test.gammaController->refusing = {{heldLockDesk().id, 1001}, {heldLockSide().id, 1001}};
         },
         [](Language language) {
             return std::string(language == Language::korean
                                    ? "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)"
                                    : "Could not change the screen settings. Try again shortly. (code 1001)");
         }},
        // The simulated world's lock held by another process: every table write gives up.
        {"simulatedWorldLockHeld",
         [](ColourPathsOverRealSettings& test) {
             const auto world = test.folder / "simulated-world.json";
             test.startStore(std::make_shared<GammaController>(std::make_shared<platform::sim::SimulatedGammaPlatform>(
                 platform::sim::SimulatedWorldFile(world, test.lockClock, test.lockSleeper))));
             test.holdFiles({world.string() + ".lock"});
         },
         [](Language) { return std::string("simulated-world.json.lock"); }},
    };
    return rows;
}

std::vector<TableFailureCase> everyTableFailureCase() {
    const std::vector<InterfaceLanguageRow> languages{
        {"korean", Language::korean, "화면에 색을 적용하지 못해 저장하지 않았습니다"},
        {"english", Language::english, "The colour was not saved, because the screen did not take it"},
    };
    std::vector<TableFailureCase> cases;
    for (const auto& failure : tableFailureRows()) {
        for (const auto& path : colourPathRows()) {
            if (!path.interfacePath) continue;
            for (const auto& language : languages) cases.push_back({failure, path, language});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryInterfacePath, ColourTableWriteFailure, ::testing::ValuesIn(everyTableFailureCase()),
                         [](const ::testing::TestParamInfo<TableFailureCase>& info) {
                             return info.param.failure.name + "_" + info.param.path.name + "_" +
                                    info.param.language.name;
                         });

// ---- Another process saved between two changes ----

class ColourChangeAfterAnotherProcessSaved : public ColourPathsOverRealSettings,
                                             public ::testing::WithParamInterface<ColourPathRow> {};

// The second change is made to what is stored now: it is saved although the interface's memory
// already held its value (nothing is taken as "already applied"), it keeps what the other process
// saved where it changes nothing, and the interface shows what is stored.
TEST_P(ColourChangeAfterAnotherProcessSaved, TheSecondChangeIsMadeToWhatIsStoredNow) {
    const auto& path = GetParam();
    const auto first = path.request(*this);
    ASSERT_TRUE(first.succeeded) << first.text;

    ColorAdjustment outside;
    outside.warmth = -0.3;
    outside.contrast = 0.9;
    outside.redGain = 0.95;
    ColorAdjustment outsideSource;
    outsideSource.softwareBrightness = 0.7;
    outsideSource.blueGain = 0.9;
    ColorAdjustment elsewhere;
    elsewhere.gamma = 1.2;
    const auto changedKey = store->color().colorAdjustmentStorageKey(path.changed());
    const auto deskKey = store->color().colorAdjustmentStorageKey(heldLockDesk());
    const std::string elsewhereKey = "a display this window does not show";
    ASSERT_TRUE(otherProcessPreferences()->mutateLatest([&](Preferences& preferences) {
        if (changedKey != deskKey) preferences.displayAdjustments[deskKey] = outsideSource;
        preferences.displayAdjustments[changedKey] = outside;
        preferences.displayAdjustments[elsewhereKey] = elsewhere;
    }));
    // Past the repeat window of automation URLs: the second request is a request of its own.
    clock.advance(60);
    const auto writesBefore = gammaController->writes().size();

    const auto second = path.request(*this);
    ASSERT_TRUE(second.succeeded) << second.text;

    const auto saved = storedAdjustments();
    const auto expected = path.afterOutside ? path.afterOutside(outside, outsideSource) : path.changedTo();
    ASSERT_TRUE(saved.count(changedKey));
    EXPECT_EQ(saved.at(changedKey), expected);
    ASSERT_TRUE(saved.count(elsewhereKey));
    EXPECT_EQ(saved.at(elsewhereKey), elsewhere);
    if (path.interfacePath || path.journalsRefusal) {
        EXPECT_EQ(store->state().colorAdjustments.value(), saved);
    }
    // The changed display shows what is saved for it.
    const auto writes = gammaController->writes();
    const auto last = std::find_if(writes.rbegin(), writes.rend(), [&](const auto& write) {
        return write.first == path.changed().id;
    });
    ASSERT_TRUE(last != writes.rend() && static_cast<std::size_t>(writes.rend() - last) > writesBefore);
    EXPECT_EQ(last->second, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ColourChangeAfterAnotherProcessSaved, ::testing::ValuesIn(colourPathRows()),
                         [](const ::testing::TestParamInfo<ColourPathRow>& info) { return info.param.name; });

// ---- A settings folder that cannot be made ----

// The panel's colour temperature at its warm end, with a settings folder that cannot be made (its
// parent is a file, which no user, root included, can make a folder in): the status line says the
// change was not saved with the command line's words and advice for that folder, the journal keeps
// the refusal, and the value shown and the screen stay what is saved.
TEST_F(SceneStoreTest, AColourChangeWithASettingsFolderThatCannotBeMadeSaysWhyAndShowsWhatTheScreenHas) {
    test::TempDir folder;
    { std::ofstream(folder / "a-file") << "not a folder"; }
    auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", folder / "a-file" / "defaults");
    ASSERT_TRUE(opened.defaults);
    auto preferences = std::make_shared<SettingsSuitePreferencesStore>(SettingsSuitePreferencesStore::production(
        std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults))));
    // What `ulvo cli` says for this folder.
    std::string commandLineWords;
    ASSERT_FALSE(preferences->reserveWrite(&commandLineWords).has_value());
    ASSERT_NE(commandLineWords.find("다시 시도하세요"), std::string::npos) << commandLineWords;
    ASSERT_NE(localizedString(Language::english, commandLineWords).find("then try again"), std::string::npos)
        << localizedString(Language::english, commandLineWords);

    displayManager->displays = {heldLockDesk()};
    auto real = dependencies();
    real.preferencesStore = preferences;
    store = DisplayStore::make(real);
    queue->runUntilIdle();
    finishFullRefreshes();
    const auto shownBefore = store->color().colorAdjustment(heldLockDesk().id);
    const auto journalBefore = journal().size();
    const auto writesBefore = gammaController->writes().size();

    store->color().updateColorAdjustment(heldLockDesk().id, [](ColorAdjustment& adjustment) {
        adjustment.warmth = ColorTemperature::warmth(panelKelvin);
    });
    queue->runUntilIdle();

    const auto language = store->state().language.value();
    EXPECT_EQ(status(), localizedString(language, "변경 내용을 저장하지 못했습니다") + ": " +
                            localizedString(language, commandLineWords));
    EXPECT_EQ(store->color().colorAdjustment(heldLockDesk().id), shownBefore);
    const auto writes = gammaController->writes();
    for (auto write = writes.begin() + static_cast<std::ptrdiff_t>(writesBefore); write != writes.end(); ++write) {
        EXPECT_EQ(write->second, shownBefore) << "the screen shows a colour that is not saved";
    }
    ASSERT_EQ(journal().size(), journalBefore + 1);
    EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
    EXPECT_EQ(journal()[0].summary, status());
}

} // namespace
} // namespace ulvo::test
