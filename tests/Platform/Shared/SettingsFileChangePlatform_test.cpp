#include "Platform/Shared/SettingsFileChangePlatform.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

class SettingsFileChangePlatformTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    std::filesystem::path defaults = folder / "defaults";

    // The settings as another process of this user opens them: a suite object of its own over the
    // same folder.
    std::unique_ptr<platform::JSONFileSettingsSuite> otherProcessSuite() {
        auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", defaults);
        EXPECT_TRUE(opened.defaults != nullptr);
        return std::move(opened.defaults);
    }
    std::filesystem::path settingsFile() { return otherProcessSuite()->filePath(); }
};

// Whatever replaces, edits or removes the settings file is told; what a save does beside it (its
// lock, a temporary file another program leaves) and a look at the file are not. (The watcher's
// thread looks too: an edit in place that it sees half-way may be told twice, which is why the
// cases say whether a change is told, not how often.)
TEST_F(SettingsFileChangePlatformTest, EveryChangeOfTheFileIsToldAndNothingElseIs) {
    auto other = otherProcessSuite();
    ASSERT_TRUE(other->setValue("language", platform::SettingsValue("ko")).succeeded());
    platform::SettingsFileChangePlatform changes(other->filePath());
    // The watcher's thread may be the one that tells a change.
    std::atomic<int> notices = 0;
    auto subscription = changes.subscribeToSettingsChanges([&notices] { ++notices; });
    ASSERT_TRUE(subscription.isActive());
    EXPECT_EQ(changes.settingsChangeAvailability(), platform::PlatformEventAvailability{});
    changes.checkForChanges();
    EXPECT_EQ(notices.load(), 0) << "what was stored before the subscription is no change";

    struct FileChange {
        const char* name;
        std::function<void()> make;
        bool told;
    };
    // Each case that is not told follows one whose change is a single rename, which no look can
    // see half-way.
    const std::vector<FileChange> fileChanges = {
        {"another process saves", [&] { ASSERT_TRUE(other->setValue("a", platform::SettingsValue(1)).succeeded()); },
         true},
        {"the suite's lock taken and let go",
         [&] {
             auto reservation = other->reserveWrites();
             ASSERT_TRUE(std::holds_alternative<platform::SettingsSuiteWriteReservation>(reservation));
         },
         false},
        {"a file beside it", [&] { std::ofstream(defaults / "com.pelloran.ulvo.json.partial") << "{"; }, false},
        {"a read", [&] { EXPECT_TRUE(other->value("a").value.has_value()); }, false},
        {"an edit in place", [&] { std::ofstream(other->filePath(), std::ios::app) << "\n"; }, true},
        {"the file removed", [&] { std::filesystem::remove(other->filePath()); }, true},
        {"the file made again", [&] { ASSERT_TRUE(other->setValue("b", platform::SettingsValue(2)).succeeded()); },
         true},
        {"nothing", [] {}, false},
    };
    for (const auto& change : fileChanges) {
        SCOPED_TRACE(change.name);
        notices = 0;
        change.make();
        changes.checkForChanges();
        EXPECT_EQ(notices.load() > 0, change.told) << notices.load() << " notices";
    }

    subscription.cancel();
    notices = 0;
    ASSERT_TRUE(other->setValue("c", platform::SettingsValue(3)).succeeded());
    changes.checkForChanges();
    EXPECT_EQ(notices.load(), 0) << "nothing after cancel";
}

// The watcher tells a save by itself, once, however many events the save made (a temporary file,
// a rename, the lock); a check that finds the same change afterwards tells nothing more.
TEST_F(SettingsFileChangePlatformTest, TheWatcherTellsASaveOnceWithoutAnyoneChecking) {
    platform::SettingsFileChangePlatform changes(settingsFile());
    std::mutex mutex;
    std::condition_variable told;
    int heard = 0;
    auto subscription = changes.subscribeToSettingsChanges([&] {
        std::lock_guard lock(mutex);
        ++heard;
        told.notify_all();
    });
    struct stat status {};
    ASSERT_EQ(::stat(defaults.c_str(), &status), 0) << "the folder is made to be watched";
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "as the settings suite makes it";

    ASSERT_TRUE(otherProcessSuite()->setValue("language", platform::SettingsValue("en")).succeeded());
    {
        std::unique_lock lock(mutex);
        // A bound for a broken build only; the watcher answers within milliseconds.
        ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(20), [&] { return heard >= 1; }));
    }
    changes.checkForChanges();
    std::lock_guard lock(mutex);
    EXPECT_EQ(heard, 1);
}

// A settings folder moved away with the file in it ends the watch, which says so when it tells
// that the file went; once the folder is made again, a new subscription watches it.
TEST_F(SettingsFileChangePlatformTest, AFolderThatGoesAwayEndsTheWatchAndANewSubscriptionWatchesAgain) {
    ASSERT_TRUE(otherProcessSuite()->setValue("language", platform::SettingsValue("ko")).succeeded());
    platform::SettingsFileChangePlatform changes(settingsFile());
    std::mutex mutex;
    std::condition_variable told;
    int heard = 0;
    const auto listen = [&] {
        return changes.subscribeToSettingsChanges([&] {
            std::lock_guard lock(mutex);
            ++heard;
            told.notify_all();
        });
    };
    const auto waitForNotice = [&](int count) {
        std::unique_lock lock(mutex);
        // A bound for a broken build only; the watcher answers within milliseconds.
        return told.wait_for(lock, std::chrono::seconds(20), [&] { return heard >= count; });
    };
    auto first = listen();
    std::filesystem::rename(defaults, folder / "defaults-moved");
    ASSERT_TRUE(waitForNotice(1)) << "the file went with its folder";
    const auto gone = changes.settingsChangeAvailability();
    EXPECT_FALSE(gone.available);
    EXPECT_NE(gone.reason.find("went away"), std::string::npos) << gone.reason;

    first.cancel();
    ASSERT_TRUE(otherProcessSuite()->setValue("language", platform::SettingsValue("en")).succeeded());
    auto second = listen();
    EXPECT_EQ(changes.settingsChangeAvailability(), platform::PlatformEventAvailability{});
    ASSERT_TRUE(otherProcessSuite()->setValue("language", platform::SettingsValue("ko")).succeeded());
    EXPECT_TRUE(waitForNotice(2)) << "the new folder is watched";
}

// A folder that the settings suite would refuse (open to other users) is not watched, and the
// availability says why, naming the folder; a check on this thread still tells a change.
TEST_F(SettingsFileChangePlatformTest, AFolderOpenToOthersIsNotWatchedAndSaysSo) {
    std::filesystem::create_directories(defaults);
    std::filesystem::permissions(defaults, std::filesystem::perms::all, std::filesystem::perm_options::replace);
    const auto file = defaults / "com.pelloran.ulvo.json";
    platform::SettingsFileChangePlatform changes(file);
    std::atomic<int> notices = 0;
    auto subscription = changes.subscribeToSettingsChanges([&notices] { ++notices; });
    const auto availability = changes.settingsChangeAvailability();
    EXPECT_FALSE(availability.available);
    EXPECT_NE(availability.reason.find(defaults.string()), std::string::npos) << availability.reason;
    EXPECT_NE(availability.reason.find("may be changed by other users"), std::string::npos) << availability.reason;

    std::ofstream(file) << "{}";
    changes.checkForChanges();
    EXPECT_EQ(notices.load(), 1);
}

} // namespace
} // namespace ulvo::test
