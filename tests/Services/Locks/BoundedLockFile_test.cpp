#include "Services/Locks/BoundedLockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Platform/Shared/PrivatePaths.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// A uid that no account on the test machine uses: "another user".
constexpr uid_t lockTestOtherUser = 4242;

class BoundedLockFileTest : public ::testing::Test {
protected:
    std::optional<BoundedLockFile> acquire(const std::filesystem::path& path, std::string& problem) {
        return BoundedLockFile::acquire(path, *clock, *sleeper, 5, 0.01, &problem, "another Ulvo window");
    }

    test::TempDir root;
    std::filesystem::path folder = root / "defaults";
    std::filesystem::path lock = folder / "ulvo-preferences-key.lock";
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<test::FakeSleeper> sleeper = std::make_shared<test::FakeSleeper>(*clock);
};

// What a case puts in the way, and the words the refusal must contain: the path, what is wrong
// with it, and what to do.
struct HostileLockCase {
    std::string name;
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& lock)> arrange;
    std::vector<std::string> words;
};

TEST_F(BoundedLockFileTest, AFolderOrFileThatAnotherUserCouldHoldIsRefusedAtOnceWithWhatToDo) {
    const std::string me = platform::userDescription(::geteuid());
    const auto mine = [](const std::filesystem::path& path, mode_t mode) {
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    };
    const auto file = [](const std::filesystem::path& path, mode_t mode, uid_t owner) {
        std::ofstream(path) << "";
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    };
    const std::string folderText = (root / "defaults").string();
    const std::string lockText = (root / "defaults" / "ulvo-preferences-key.lock").string();
    const std::vector<HostileLockCase> cases{
        {"the folder belongs to another user",
         [&](auto& folder, auto&) {
             mine(folder, 0700);
             ASSERT_EQ(::chown(folder.c_str(), lockTestOtherUser, lockTestOtherUser), 0);
         },
         {"Cannot use the lock file " + lockText,
          "its folder " + folderText + " belongs to uid 4242, not to you (" + me + ")",
          "chown -R " + platform::userNameForCommands(::geteuid()) + " '" + folderText + "'"}},
        {"the folder is open to others (mode 1777)",
         [&](auto& folder, auto&) { mine(folder, 01777); },
         {"its folder " + folderText + " is open to other users (mode 1777)", "chmod go-w '" + folderText + "'"}},
        {"the folder is another user's link",
         [&](auto& folder, auto&) {
             mine(folder.parent_path() / "real", 0700);
             std::filesystem::create_directory_symlink(folder.parent_path() / "real", folder);
             ASSERT_EQ(::lchown(folder.c_str(), lockTestOtherUser, lockTestOtherUser), 0);
         },
         {"its folder " + folderText + " is a symbolic link that belongs to uid 4242", "rm '" + folderText + "'"}},
        {"a file in the folder's place",
         [&](auto& folder, auto&) { file(folder, 0600, 0); },
         {folderText + " is a file, not a folder", "mv '" + folderText + "' '" + folderText + ".moved'"}},
        {"the lock file belongs to another user",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             file(lock, 0600, lockTestOtherUser);
         },
         {"Cannot use the lock file " + lockText + ": it belongs to uid 4242, not to you (" + me + ")",
          "rm '" + lockText + "'"}},
        {"others may open the lock file",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             file(lock, 0644, 0);
         },
         {lockText + ": other users may open it (mode 0644)", "rm '" + lockText + "'"}},
        {"the lock file is another user's link",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             std::filesystem::create_symlink("/tmp/elsewhere.lock", lock);
             ASSERT_EQ(::lchown(lock.c_str(), lockTestOtherUser, lockTestOtherUser), 0);
         },
         {lockText + ": it is a symbolic link (of uid 4242), not a file", "rm '" + lockText + "'"}},
        {"a folder in the lock file's place",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             mine(lock, 0700);
         },
         {lockText + ": it is a folder, not a file", "rm -r '" + lockText + "'"}},
        {"a named pipe in the lock file's place",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             ASSERT_TRUE(test::makeNamedPipe(lock));
         },
         {lockText + ": it is a named pipe, not a file", "rm '" + lockText + "'"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove_all(root / "real");
        std::filesystem::remove_all(folder);
        testCase.arrange(folder, lock);
        sleeper->clearSleeps();

        std::string problem;
        const auto taken = test::resultWithoutHanging<bool>([&] { return acquire(lock, problem).has_value(); }, {lock});
        ASSERT_TRUE(taken.has_value()) << "taking the lock waited";
        EXPECT_FALSE(*taken);
        for (const auto& words : testCase.words) {
            EXPECT_NE(problem.find(words), std::string::npos) << "missing: " << words << "\nin: " << problem;
        }
        EXPECT_TRUE(sleeper->sleeps().empty()) << "a refusal is not a wait";
        EXPECT_FALSE(std::filesystem::exists("/tmp/elsewhere.lock"));
    }
}

TEST_F(BoundedLockFileTest, AMissingFolderIsMadeForTheLockAndOneThatCannotBeMadeIsNamed) {
    std::string problem;
    const auto taken = acquire(root / "a" / "defaults" / "x.lock", problem);
    ASSERT_TRUE(taken.has_value()) << problem;
    struct stat status {};
    ASSERT_EQ(::stat((root / "a" / "defaults").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((root / "a" / "defaults" / "x.lock").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    std::ofstream(root / "file") << "";
    EXPECT_FALSE(acquire(root / "file" / "defaults" / "x.lock", problem).has_value());
    EXPECT_EQ(problem, "Cannot create the folder " + (root / "file" / "defaults").string() + " for the lock file " +
                           (root / "file" / "defaults" / "x.lock").string() +
                           ": Not a directory. Check that you may write to " + (root / "file").string() +
                           ", then try again.");
}

TEST_F(BoundedLockFileTest, AHolderIsWaitedForOnTheClockAndThenNamedWithTheWait) {
    std::string problem;
    auto held = acquire(lock, problem);
    ASSERT_TRUE(held.has_value()) << problem;

    EXPECT_FALSE(acquire(lock, problem).has_value());
    // The holder is this very process, named as the kernel's lock table names it.
    const std::string holder = "another Ulvo window (process " + std::to_string(::getpid()) + " (";
    EXPECT_EQ(problem.rfind("Cannot take the lock file " + lock.string() + ": " + holder, 0), 0u) << problem;
    EXPECT_TRUE(problem.ends_with(") still held it after 5 seconds. Try again once it has finished.")) << problem;
    EXPECT_GE(sleeper->sleeps().size(), 500u) << "polled until the wait was over";

    // Held still: not waited for a second time.
    sleeper->clearSleeps();
    EXPECT_FALSE(acquire(lock, problem).has_value());
    EXPECT_TRUE(problem.ends_with("still holds it, as it did through the last wait of 5 seconds, so it was not "
                                  "waited for again. Try again once it has finished."))
        << problem;
    EXPECT_TRUE(sleeper->sleeps().empty());

    held.reset();
    problem.clear();
    EXPECT_TRUE(acquire(lock, problem).has_value());
    EXPECT_EQ(problem, "");
}

} // namespace
} // namespace ulvo
