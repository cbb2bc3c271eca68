#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Models/ColorOutput/ColorAdjustmentSyncSelection.h"
#include "Models/Language.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Automation/ApplySafeAutomationIntent.h"
#include "Services/Automation/SafeAutomationFacading.h"
#include "Services/Automation/SafeAutomationRegistry.h"
#include "Services/CLI/CLI.h"
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/SafeAutomation.h"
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

class ColorChangeUnderHeldLocks;

// The lock files of the settings folder, by the part they play.
struct SettingsLocks {
    std::filesystem::path preferences;
    std::filesystem::path settingsSuite;
    std::filesystem::path displayConfig;
};

// Which lock files another process holds, and how.
struct HeldLocksRow {
    std::string name;
    std::function<std::vector<std::filesystem::path>(const SettingsLocks&)> held;
    // Held by a stopped child process instead of an open file of this test's.
    bool byStoppedProcess = false;
};

// What the caller of a path was told: whether it succeeded and the words it got.
struct HeldLockReply {
    bool succeeded = false;
    std::string text;
};

// One way a colour change reaches the screens.
struct ColourPathRow {
    std::string name;
    std::function<HeldLockReply(ColorChangeUnderHeldLocks&)> request;
    // The display whose saved value the path changes, and to what, when it is saved.
    std::function<DisplaySnapshot()> changed;
    std::function<ColorAdjustment()> changedTo;
    // A refusal is journalled as blocked (the command line keeps no journal; a slider's commit
    // says it on the status line only).
    bool journalsRefusal = true;
};

struct HeldLockCase {
    HeldLocksRow locks;
    ColourPathRow path;
};

void PrintTo(const HeldLockCase& testCase, std::ostream* out) {
    *out << testCase.locks.name << "/" << testCase.path.name;
}

// The store, the D-Bus actions and the command line over the real preferences and journal stores in
// one settings folder, with lock files of that folder held by "another process" (this test,
// through files of its own, or a stopped child) from the moment the request arrives. The lock
// waits pass in the virtual time of their own clock.
class ColorChangeUnderHeldLocks : public SceneStoreTest, public ::testing::WithParamInterface<HeldLockCase> {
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
        auto rollback = SettingsSuiteDisplayDesiredStateRollbackStore::production(defaults);
        locks.displayConfig = rollback.lockFilePath();
        ASSERT_TRUE(rollback.acquireApplyLock().has_value());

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
        auto real = dependencies();
        real.preferencesStore = realPreferences;
        real.recoveryJournalStore = realJournal;
        store = DisplayStore::make(real);
        queue->runUntilIdle();
        finishFullRefreshes();
        sceneWritesAtStart = gammaController->writes().size();
        registry.setFacade(std::shared_ptr<SafeAutomationFacading>(store, &store->automation()));
        storedBefore = storedAdjustments();
    }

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
        for (const auto& lockFile : files) {
            const int holder = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(holder, 0);
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
            holders.push_back(holder);
        }
    }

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

    test::TempDir folder;
    std::filesystem::path defaultsFolder = folder / "defaults";
    std::shared_ptr<ManualClock> lockClock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeSleeper> lockSleeper = std::make_shared<FakeSleeper>(*lockClock);
    MonotonicInstant lockWaitStart = lockClock->monotonicNow();
    SettingsLocks locks;
    std::shared_ptr<SettingsSuitePreferencesStore> realPreferences;
    std::shared_ptr<SettingsSuiteRecoveryJournalStore> realJournal;
    SafeAutomationRegistry registry;
    std::map<std::string, ColorAdjustment> storedBefore;
    std::vector<int> holders;
    std::unique_ptr<StoppedLockHolder> stoppedHolder;
};

// The lock files a colour save takes, in the order it takes them: a held one refuses the change.
std::vector<std::filesystem::path> locksASaveTakes(const SettingsLocks& locks) {
    return {locks.preferences, locks.settingsSuite};
}

TEST_P(ColorChangeUnderHeldLocks, ShowsOnlyWhatIsSavedAndSaysWhyWithinTheOneBound) {
    const auto& [lockRow, path] = GetParam();
    hold(lockRow);
    if (HasFatalFailure()) return;
    const auto held = lockRow.held(locks);
    const auto journalBefore = journal().size();
    lockWaitStart = lockClock->monotonicNow();

    const auto reply = path.request(*this);

    // One bound for the whole request, whatever locks it met (its save and its journal entry).
    EXPECT_LE(secondsWaited(), platform::lockWaitBoundSeconds + 0.5);
    expectScreensShowWhatIsSaved();

    const auto taken = locksASaveTakes(locks);
    const auto firstHeld = std::find_if(taken.begin(), taken.end(), [&](const std::filesystem::path& lock) {
        return std::find(held.begin(), held.end(), lock) != held.end();
    });
    if (firstHeld == taken.end()) {
        // No lock the save needs is held: the change is made, saved and reported as done.
        EXPECT_TRUE(reply.succeeded) << reply.text;
        const auto saved = storedAdjustments();
        const auto key = store->color().colorAdjustmentStorageKey(path.changed());
        ASSERT_TRUE(saved.count(key)) << reply.text;
        EXPECT_EQ(saved.at(key), path.changedTo());
        if (path.journalsRefusal && !journal().empty()) {
            EXPECT_NE(journal()[0].status, RecoveryJournalStatus::blocked) << journal()[0].summary;
        }
        return;
    }

    // Nothing reached the settings file, and the caller hears that nothing was done and why: the
    // first lock of the save that another process holds, and which process holds it.
    EXPECT_EQ(storedAdjustments(), storedBefore);
    EXPECT_FALSE(reply.succeeded) << reply.text;
    EXPECT_NE(reply.text.find(firstHeld->string()), std::string::npos) << reply.text;
    const pid_t holderPID = lockRow.byStoppedProcess ? stoppedHolder->pid() : ::getpid();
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
    if (path.journalsRefusal) {
        // The interface keeps the entry until the journal can be stored.
        ASSERT_EQ(journal().size(), journalBefore + 1);
        EXPECT_EQ(journal()[0].status, RecoveryJournalStatus::blocked);
        EXPECT_NE(journal()[0].summary.find(firstHeld->string()), std::string::npos) << journal()[0].summary;
    }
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

const std::vector<ColourPathRow>& colourPathRows() {
    using Test = ColorChangeUnderHeldLocks;
    static const std::vector<ColourPathRow> rows{
        {"url", [](Test& test) { return test.url(); }, heldLockDesk, heldLockNightPreset},
        {"dbusPreset", [](Test& test) { return test.dbusPreset(); }, heldLockSide, heldLockNightPreset},
        {"dbusScene", [](Test& test) { return test.dbusScene(); }, heldLockSide, heldLockNightScene},
        {"commandLinePreset", [](Test& test) { return test.commandLine(false); }, heldLockSide, heldLockNightPreset,
         false},
        {"commandLineScene", [](Test& test) { return test.commandLine(true); }, heldLockSide, heldLockNightScene,
         false},
        {"panelPreset",
         [](Test& test) {
             return test.interface([&test] {
                 test.store->presets().applyPreset(builtIn(DisplayPreset::builtIns(), "night"), heldLockDesk().id);
             });
         },
         heldLockDesk, heldLockNightPreset},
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
        {"groupColourMatch",
         [](Test& test) {
             return test.interface([&test] {
                 test.store->desk().syncColorAdjustment(heldLockDesk().id,
                                                        test.store->state().customDisplayGroups.value().at(0),
                                                        ColorAdjustmentSyncSelection::allSoftware());
             });
         },
         heldLockSide, deskColourBefore},
        {"colourSlider",
         [](Test& test) {
             return test.interface([&test] {
                 test.store->color().updateColorAdjustment(
                     heldLockDesk().id, [](ColorAdjustment& adjustment) { adjustment.contrast = 1.1; });
             });
         },
         heldLockDesk, heldLockSliderValue, false},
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

} // namespace
} // namespace ulvo::test
