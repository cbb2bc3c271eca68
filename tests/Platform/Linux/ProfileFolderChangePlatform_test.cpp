#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <utility>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Linux/ProfileFolderChangePlatform.h"
#include "Support/Fakes/FakeDisplayPlatform.h"
#include "Support/TempDir.h"

namespace ulvo::test {
namespace {

constexpr const char* deskUUID = "0A1B2C3D-0000-4000-8000-00000000000A";
constexpr const char* sideUUID = "0A1B2C3D-0000-4000-8000-00000000000B";
constexpr const char* unpluggedUUID = "0A1B2C3D-0000-4000-8000-00000000000C";

class ProfileFolderChangePlatformTest : public ::testing::Test {
protected:
    ulvo::test::TempDir folder;
    std::filesystem::path root = folder / "profiles";
    std::shared_ptr<FakeDisplayPlatform> displays = std::make_shared<FakeDisplayPlatform>();
    std::mutex seenMutex;
    std::vector<platform::DisplayID> seen;

    ProfileFolderChangePlatformTest() {
        displays->displays = {fakeDisplay(1, 1, 1, 1, true, false), fakeDisplay(2, 1, 2, 2, false, false),
                              fakeDisplay(3, 1, 3, 3, false, false)};
        // The platform may spell a UUID in lower case; display 3's cannot be read.
        displays->uuids = {{1, deskUUID}, {2, "0a1b2c3d-0000-4000-8000-00000000000b"}};
    }

    // Made beside and renamed into place, so that the watcher thread never meets a file still
    // being written (or a new folder still empty) and tells that half-made state as a change of
    // its own, one more than the test expects.
    void write(const std::string& device, const std::string& name, const std::string& content) {
        const auto target = root / device;
        if (!std::filesystem::exists(target)) {
            const auto staging = folder / ("staging-" + device);
            std::filesystem::create_directories(staging);
            std::ofstream(staging / name) << content;
            std::filesystem::create_directories(root);
            std::filesystem::rename(staging, target);
            return;
        }
        const auto partial = target / (name + ".partial");
        std::ofstream(partial) << content;
        std::filesystem::rename(partial, target / name);
    }

    // What the notices named since the last call, after the platform has looked on this thread.
    std::vector<platform::DisplayID> noticesAfterCheck(platform::ProfileFolderChangePlatform& changes) {
        changes.checkForChanges();
        std::lock_guard lock(seenMutex);
        auto result = std::exchange(seen, {});
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(ProfileFolderChangePlatformTest, AChangedDisplayFolderNamesItsConnectedDisplayOnce) {
    write(deskUUID, "factory.icc", "factory");
    platform::ProfileFolderChangePlatform changes(root, displays);
    auto subscription = changes.subscribeToProfileChanges([this](platform::DisplayID display) {
        std::lock_guard lock(seenMutex);
        seen.push_back(display);
    });
    ASSERT_TRUE(subscription.isActive());
    EXPECT_EQ(changes.profileChangeAvailability(), platform::PlatformEventAvailability{});
    EXPECT_TRUE(noticesAfterCheck(changes).empty()) << "what was there before the subscription is no change";

    struct FolderChange {
        const char* name;
        std::function<void()> make;
        std::vector<platform::DisplayID> expected;
    };
    const std::vector<FolderChange> folderChanges = {
        {"a profile added for the desk display", [&] { write(deskUUID, "warm.icc", "warm profile"); }, {1, 3}},
        {"the side display's default recorded",
         [&] { write(sideUUID, "default.json", R"({"customDefaultURL":"/p/warm.icc"})"); },
         {2, 3}},
        {"a temporary file of a write", [&] { write(deskUUID, "default.json.tmp", "partial"); }, {}},
        {"a display that is not connected", [&] { write(unpluggedUUID, "factory.icm", "other"); }, {3}},
        {"a profile removed", [&] { std::filesystem::remove(root / deskUUID / "warm.icc"); }, {1, 3}},
        // What a look meets when a file goes while it reads the folder: listed, then gone.
        {"a listed profile that cannot be read",
         [&] { std::filesystem::create_symlink(folder / "gone.icc", root / deskUUID / "gone.icc"); },
         {}},
        {"the unreadable profile gone", [&] { std::filesystem::remove(root / deskUUID / "gone.icc"); }, {}},
        {"nothing changed", [] {}, {}},
    };
    for (const auto& change : folderChanges) {
        SCOPED_TRACE(change.name);
        change.make();
        EXPECT_EQ(noticesAfterCheck(changes), change.expected);
    }

    subscription.cancel();
    write(deskUUID, "cool.icc", "cool profile");
    EXPECT_TRUE(noticesAfterCheck(changes).empty()) << "nothing after cancel";
}

TEST_F(ProfileFolderChangePlatformTest, TheWatcherTellsAChangeWithoutAnyoneChecking) {
    platform::ProfileFolderChangePlatform changes(root, displays);
    std::mutex mutex;
    std::condition_variable told;
    std::vector<platform::DisplayID> heard;
    auto subscription = changes.subscribeToProfileChanges([&](platform::DisplayID display) {
        std::lock_guard lock(mutex);
        heard.push_back(display);
        told.notify_all();
    });
    EXPECT_TRUE(std::filesystem::is_directory(root)) << "the folder is made to be watched";
    write(sideUUID, "warm.icc", "warm profile");
    std::unique_lock lock(mutex);
    // A bound for a broken build only; the watcher answers within milliseconds.
    ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(20), [&] { return heard.size() >= 2; }));
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<platform::DisplayID>{2, 3}));
}

} // namespace
} // namespace ulvo::test
