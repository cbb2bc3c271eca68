/*
 * Exercises a store that keeps a single rollback record in a settings suite, together with the
 * file lock that goes with it. Stores built over one suite and one temporary folder stand in for
 * separate processes: what one saves another loads, and while one holds the lock another is
 * refused. Stored bytes are also read and planted through the suite directly, which shows the
 * format on disk and how damaged values are handled. Time comes from a manual clock and waits go
 * to a fake sleeper, so a test can tell a bounded wait from an immediate refusal by the sleeps
 * recorded.
 */
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/SettingsSuiteDamagedValue.h"
#include "Foundation/ManualClock.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using platform::SettingsData;
using RollbackStore = SettingsSuiteDisplayDesiredStateRollbackStore;

class RollbackStoreTest : public ::testing::Test {
protected:
    // Declared first because the suite below opens inside it; members are built in this order and
    // destroyed in reverse, so the folder outlives the suite.
    test::TempDir dir;
    std::shared_ptr<platform::SettingsSuite> defaults{
        platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", dir / "defaults").defaults};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Takes a reference to the clock, so it has to stay declared after it.
    std::shared_ptr<test::FakeSleeper> sleeper = std::make_shared<test::FakeSleeper>(*clock);

    // Each call gives an independent store, but the suite, lock folder, clock and sleeper are
    // shared. That sharing is what lets two stores see one record and compete for one lock.
    RollbackStore makeStore() {
        RollbackStore::Configuration configuration;
        configuration.defaults = defaults;
        configuration.temporaryDirectory = dir.path();
        configuration.clock = clock;
        configuration.sleeper = sleeper;
        configuration.lockWaitSeconds = 2;
        return RollbackStore(configuration);
    }

    static DisplayDesiredStateRollbackRecord record() {
        DisplayDesiredStateRollbackRecord record;
        record.id = UUID::random();
        // Passed through storableDate because the tests compare a reloaded record for equality,
        // and a raw system time could carry more precision than the stored form keeps.
        record.createdAt = DisplayDesiredStateRollbackRecord::storableDate(std::chrono::system_clock::now());
        record.previousAdjustmentsByDisplayIdentity["vendor-1-model-2-serial-3-external"] = ColorAdjustment{};
        record.appliedAdjustmentsByDisplayIdentity["vendor-1-model-2-serial-3-external"] =
            ColorAdjustment{.softwareBrightness = 0.7};
        record.displayNamesByIdentity["vendor-1-model-2-serial-3-external"] = "Studio";
        record.displayIDsByIdentity["vendor-1-model-2-serial-3-external"] = 2;
        return record;
    }
};

TEST_F(RollbackStoreTest, SavesLoadsAndClearsTheOneRecord) {
    auto store = makeStore();
    EXPECT_EQ(store.loadLastRollback(), std::nullopt);

    auto first = record();
    // Only the first record sets this optional map. The second leaves it unset, so finding it
    // absent after the second save proves the record was replaced whole and not merged.
    first.adjustmentStorageKeysByIdentity = std::map<std::string, std::string>{
        {"vendor-1-model-2-serial-3-external", "vendor-1-model-2-serial-3-external"}};
    store.saveLastRollback(first);
    EXPECT_EQ(store.loadLastRollback(), first);

    // A second store over the same suite (another process) sees it; a newer save replaces it.
    const auto second = record();
    makeStore().saveLastRollback(second);
    EXPECT_EQ(store.loadLastRollback(), second);
    EXPECT_FALSE(store.loadLastRollback()->adjustmentStorageKeysByIdentity.has_value());

    // Reads past the store to the raw value, since the kind it is stored as matters: text of
    // another kind is not accepted on load.
    const auto stored = defaults->value(std::string(RollbackStore::productionStorageKey));
    ASSERT_TRUE(stored.value.has_value());
    EXPECT_NE(stored.value->getIf<SettingsData>(), nullptr) << "stored as a data value";

    store.clearLastRollback();
    EXPECT_EQ(store.loadLastRollback(), std::nullopt);
}

// Both colour adjustments of the record are stored with their members in the order of their
// fields; the record's own members stay in code-point order.
TEST_F(RollbackStoreTest, StoresColourAdjustmentsInTheOrderOfTheirFields) {
    const auto original = record();
    const auto stored = RollbackStore::encode(original);
    ASSERT_TRUE(stored.has_value());
    const std::string applied =
        R"({"softwareBrightness":0.7,"contrast":1,"gamma":1,"redGamma":1,"greenGamma":1,)"
        R"("blueGamma":1,"redGain":1,"greenGain":1,"blueGain":1,"warmth":0,"outputFilter":"none"})";
    EXPECT_NE(stored->find(R"("appliedAdjustmentsByDisplayIdentity":{"vendor-1-model-2-serial-3-external":)" + applied),
              std::string::npos)
        << *stored;
    // In alphabetical order blueGain would come first, so an object opening with it would mean
    // that a colour adjustment had been sorted.
    EXPECT_EQ(stored->find(R"({"blueGain")"), std::string::npos) << *stored;
    EXPECT_LT(stored->find("appliedAdjustmentsByDisplayIdentity"), stored->find("createdAt"));
    EXPECT_EQ(RollbackStore::decode(*stored), original);
}

TEST_F(RollbackStoreTest, WhatDoesNotDecodeCountsAsNoRecord) {
    auto store = makeStore();
    const std::string key(RollbackStore::productionStorageKey);
    const auto valid = RollbackStore::encode(record());
    ASSERT_TRUE(valid.has_value());
    // Gives well-formed JSON that lacks one member, so the refusal comes from the record's shape
    // and not from the parser.
    auto withoutNames = nlohmann::json::parse(*valid);
    withoutNames.erase("displayNamesByIdentity");

    // The third value holds perfectly valid record text, but as a string instead of data, and so
    // counts as no record too.
    for (const auto& value :
         {platform::SettingsValue(SettingsData{"not json"}), platform::SettingsValue(SettingsData{withoutNames.dump()}),
          platform::SettingsValue(*valid)}) {
        ASSERT_TRUE(defaults->setValue(key, value).succeeded());
        EXPECT_EQ(store.loadLastRollback(), std::nullopt);
    }
}

TEST_F(RollbackStoreTest, AnUnreadableRecordIsKeptAsideBeforeASaveOrAClearReplacesIt) {
    const std::string key(RollbackStore::productionStorageKey);
    // The copy's key is built from the time, so it can be predicted here only because the store
    // reads the same manual clock.
    const std::string copyKey = platform::damagedValueKey(key, clock->now());
    const std::vector<std::pair<std::string, std::function<void(RollbackStore&)>>> replacements = {
        {"save", [](RollbackStore& store) { store.saveLastRollback(record()); }},
        {"clear", [](RollbackStore& store) { store.clearLastRollback(); }},
    };
    for (const auto& [name, replace] : replacements) {
        for (const auto& damaged : {platform::SettingsValue(SettingsData{"{\"id\": trunc"}),
                                    platform::SettingsValue("a value of another kind")}) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(defaults->setValue(key, damaged).succeeded());
            // Four rounds share this key. Without the removal, a copy left by the round before
            // could satisfy the check or push the new copy to another name.
            ASSERT_TRUE(defaults->removeValue(copyKey).succeeded());
            auto store = makeStore();
            const auto notice = store.unreadableRecordNotice();
            ASSERT_TRUE(notice.has_value());
            EXPECT_NE(notice->find("\"" + key + ".damaged-"), std::string::npos) << *notice;

            replace(store);
            EXPECT_EQ(defaults->value(copyKey).value, damaged);
            EXPECT_EQ(store.unreadableRecordNotice(), std::nullopt);
            // A second copy would take the suffix "-2"; its absence shows that one replacement
            // keeps the damaged value aside once.
            EXPECT_EQ(defaults->value(copyKey + "-2").value, std::nullopt);
        }
    }
}

TEST_F(RollbackStoreTest, TheApplyLockIsOneFileSharedByEveryHolderAndWaitsBoundedly) {
    auto store = makeStore();
    EXPECT_EQ(store.lockFilePath(),
              dir.path() / "ulvo-display-config-com_pelloran_ulvo_displayDesiredState_rollback_v1.lock");

    auto held = store.acquireApplyLock();
    ASSERT_TRUE(held.has_value());
    struct stat status {};
    ASSERT_EQ(::stat(store.lockFilePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A second store opens the file afresh, as another process would, and cannot have it.
    std::string error;
    auto other = makeStore();
    EXPECT_FALSE(other.acquireApplyLock(&error).has_value());
    error = EnglishRuntimeLocalization::translate(error);
    // A search from position 0 that must return 0 is a prefix test. The text between the two
    // checks, after the process number, is left open. The number is this process's own because
    // both stores live in it.
    EXPECT_EQ(error.rfind("Cannot take the lock file " + store.lockFilePath().string() +
                              ": another program (process " + std::to_string(::getpid()) +
                              " (",
                          0),
              0u)
        << error;
    EXPECT_TRUE(error.ends_with(") still held it after 2 seconds. Try again once it has finished.")) << error;
    // 100 sleeps within a 2 second wait means pauses of about 20 ms or less on average.
    EXPECT_GE(sleeper->sleeps().size(), 100U) << "polls until the wait is over";

    // Destroying the held lock releases it, and the store that was just refused can then take it.
    held.reset();
    EXPECT_TRUE(other.acquireApplyLock().has_value());
}

TEST_F(RollbackStoreTest, ALockFolderThatCannotBeUsedIsAnErrorNotAWait) {
    std::ofstream(dir / "a-file") << "";
    std::filesystem::create_directories(dir / "shared");
    // Set after creation because the umask would normally strip write permission from a new
    // folder, and the refusal depends on mode 0777.
    std::filesystem::permissions(dir / "shared", std::filesystem::perms::all);
    struct FolderCase {
        std::filesystem::path folder;
        std::string words;
    };
    // The first folder cannot be created because its parent is a regular file. The last is an
    // empty path, which is refused with a message of its own and does not fall back to the suite's
    // folder.
    const std::vector<FolderCase> cases{
        {dir / "a-file" / "folder", "Cannot create the folder " + (dir / "a-file" / "folder").string()},
        {dir / "shared", "its folder " + (dir / "shared").string() + " is open to other users (mode 0777)"},
        {{},
         "The settings suite com.pelloran.ulvo is not kept in a folder, so there is no folder for the "
         "display-config lock."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.folder.string());
        RollbackStore::Configuration configuration;
        configuration.defaults = defaults;
        configuration.temporaryDirectory = testCase.folder;
        configuration.clock = clock;
        configuration.sleeper = sleeper;
        std::string error;
        EXPECT_FALSE(RollbackStore(configuration).acquireApplyLock(&error).has_value());
        error = EnglishRuntimeLocalization::translate(error);
        EXPECT_NE(error.find(testCase.words), std::string::npos) << error;
        // The sleeper is shared by all cases, so one sleep in an earlier case would fail the later
        // ones as well.
        EXPECT_TRUE(sleeper->sleeps().empty());
    }
}

TEST_F(RollbackStoreTest, TheProductionLockLivesBesideTheSuite) {
    // Only the suite is passed in, so the lock folder has to be derived from where the suite is
    // kept.
    const auto store = RollbackStore::production(defaults);
    EXPECT_EQ(store.lockFilePath(),
              dir / "defaults" / "ulvo-display-config-com_pelloran_ulvo_displayDesiredState_rollback_v1.lock");
}

TEST_F(RollbackStoreTest, ANamedPipeInPlaceOfTheApplyLockIsRefusedAtOnce) {
    auto store = makeStore();
    ASSERT_TRUE(test::makeNamedPipe(store.lockFilePath()));
    // Opening a named pipe can block until its other end is opened, so the attempt runs under a
    // helper that is given the path. An empty outer result means the call hung; the inner value
    // says whether the lock was taken.
    const auto acquired = test::resultWithoutHanging<bool>([&store] { return store.acquireApplyLock().has_value(); },
                                                           {store.lockFilePath()});
    ASSERT_TRUE(acquired.has_value()) << "taking the lock waited for a writer";
    EXPECT_FALSE(*acquired);
    EXPECT_TRUE(sleeper->sleeps().empty());
}

TEST(DisplayDesiredStateApplyLockTest, LockFileNamesKeepLettersAndDigitsOfAnyScript) {
    // The dot, hyphen, slash and space each become an underscore, while letters and digits stay.
    EXPECT_EQ(DisplayDesiredStateApplyLock::lockFileName("a.b-c/d 9"), "ulvo-display-config-a_b_c_d_9.lock");
    EXPECT_EQ(DisplayDesiredStateApplyLock::lockFileName("설정.v1"), "ulvo-display-config-설정_v1.lock");
    // The name part is cut from 200 characters to 96; with the 20-character prefix and ".lock" the
    // file name comes to 121.
    EXPECT_EQ(DisplayDesiredStateApplyLock::lockFileName(std::string(200, 'k')),
              "ulvo-display-config-" + std::string(96, 'k') + ".lock");
}

} // namespace
} // namespace ulvo
