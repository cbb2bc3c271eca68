/*
 * Checks how the settings suite behaves when its lock, folder or disk stands in the way: a stopped
 * lock holder, a reservation, files of another user, a full tmpfs and a read-only folder. Waiting
 * runs on a fake sleeper and a manual clock from one fixture, so the two-second bound is counted
 * in recorded sleeps and not in real time. Each test sets up its obstacle in a temporary folder,
 * writes and reads through the suite, then checks the words of the error, the stored values and
 * often the files left behind. Changing owners, mounting and switching user need root's rights.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/PrivatePaths.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/StoppedLockHolder.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using ulvo::test::StoppedLockHolder;

// The system's own "nobody": another user that the test machine has.
constexpr uid_t suiteLockOtherUser = 65534;

bool suiteLockHasText(const std::string& message, const std::string& part) {
    return message.find(part) != std::string::npos;
}

// Opens suites that share one clock and one sleeper, so a test can read from `sleeper` how often
// they polled for the lock. The wait is bounded at 2 seconds, with a poll every 0.01 seconds.
struct SuiteLockFixture {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Built from *clock, and members are initialised in the order of their declaration, so `clock`
    // has to stay above this line.
    std::shared_ptr<ulvo::test::FakeSleeper> sleeper = std::make_shared<ulvo::test::FakeSleeper>(*clock);

    std::unique_ptr<JSONFileSettingsSuite> open(const std::filesystem::path& folder) {
        auto opened = JSONFileSettingsSuite::open("com.pelloran.ulvo", folder, clock,
                                                  JSONFileSettingsSuite::LockWait{sleeper, 2, 0.01});
        EXPECT_FALSE(opened.error.has_value());
        return std::move(opened.defaults);
    }
};

TEST(JSONFileSettingsSuiteLock, AStoppedHolderMakesAWriteFailWithinTheBoundAndIsNamed) {
    ulvo::test::TempDir folder;
    SuiteLockFixture fixture;
    auto defaults = fixture.open(folder.path());
    ASSERT_TRUE(defaults->setValue("k", 1).succeeded());
    StoppedLockHolder holder(defaults->lockPath());
    ASSERT_TRUE(holder.stopped());

    // Before the bound the write waited in flock for as long as the holder stayed stopped.
    const auto written = ulvo::test::resultOrRelease<SettingsSuiteStatus>(
        [&defaults] { return defaults->setValue("k", 2); }, [&holder] { holder.end(); });
    ASSERT_TRUE(written.has_value()) << "the write waited for the stopped holder";
    ASSERT_FALSE(written->succeeded());
    const auto& message = written->error->message;
    EXPECT_EQ(written->error->kind, SettingsSuiteErrorKind::unavailable);
    EXPECT_TRUE(suiteLockHasText(message, "잠금 파일 " + defaults->lockPath().string() + "을(를) 얻지 못했습니다")) << message;
    EXPECT_TRUE(suiteLockHasText(message, "(프로세스 " + std::to_string(holder.pid()))) << message;
    EXPECT_TRUE(suiteLockHasText(message, "2초가 지나도록 ") && suiteLockHasText(message, "멈춘 상태)이(가) 잡고 있었습니다")) << message;
    EXPECT_TRUE(suiteLockHasText(message, "kill -CONT " + std::to_string(holder.pid()))) << message;
    const auto waited = fixture.sleeper->sleeps();
    // 2 seconds at 0.01 a poll make 2 / 0.01 = 200 sleeps. The upper bound of 202 leaves room for
    // two extra polls around the deadline.
    EXPECT_GE(waited.size(), 200u) << "polled on the clock until the bound";
    EXPECT_LE(waited.size(), 202u);

    // Reads need no lock; the next write does not wait for the same stuck holder again.
    EXPECT_EQ(defaults->value("k").value, SettingsValue(1));
    // Emptied so that the check below counts the second refusal alone and not the polls of the
    // first.
    fixture.sleeper->clearSleeps();
    const auto again = defaults->setValue("k", 3);
    ASSERT_FALSE(again.succeeded());
    EXPECT_TRUE(suiteLockHasText(again.error->message, "다시 기다리지 않았습니다")) << again.error->message;
    EXPECT_TRUE(fixture.sleeper->sleeps().empty());

    // Once the holder is gone, writes work and wait again when they must.
    holder.end();
    EXPECT_TRUE(defaults->setValue("k", 4).succeeded());
    EXPECT_EQ(defaults->value("k").value, SettingsValue(4));
}

// What a case puts in the way of the suite, and the words of the refusal.
struct HostileSuiteCase {
    std::string name;
    // Runs before the suite is opened, with `folder` not yet created, so each case makes the
    // folder itself with the mode it wants. `root` is the parent, for things that must lie outside
    // the suite's folder.
    std::function<void(const std::filesystem::path& root, const std::filesystem::path& folder)> arrange;
    std::vector<std::string> writeWords;
    // Empty: reads are not refused (the case concerns the lock only).
    std::vector<std::string> readWords;
};

// Sorted, because a directory is listed in no set order and the lists are compared as a whole. A
// folder that cannot be opened gives an empty list instead of an exception. Hidden files are
// listed too, so a leftover temporary file would show.
std::vector<std::string> hostileSuiteFolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A reservation holds the suite's lock ahead of the writes: the thread that took it writes through
// it at once (also through another object naming the same file), anyone else waits for it and is
// refused within the bound, and a reservation that another holder keeps from being taken says who
// holds it.
TEST(JSONFileSettingsSuiteLock, AReservationHoldsTheLockForItsThreadsWritesAndNoOneElses) {
    ulvo::test::TempDir folder;
    SuiteLockFixture fixture;
    auto defaults = fixture.open(folder.path());
    auto sameFile = fixture.open(folder.path());
    ASSERT_TRUE(defaults->setValue("k", 1).succeeded());
    {
        // The variant holds either the reservation or an error. The lock lasts as long as this
        // local, so the end of the block is what releases it.
        auto reserved = defaults->reserveWrites();
        ASSERT_TRUE(std::holds_alternative<SettingsSuiteWriteReservation>(reserved));
        // Another open file description of the lock, as another process has: it cannot have it.
        const int other = ::open(defaults->lockPath().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        // flock ties a lock to the open file description, so a fresh open conflicts even inside
        // the same process. LOCK_NB makes the call fail at once; without it the thread would wait
        // for its own reservation.
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the reservation holds the lock";
        ::close(other);

        const auto slept = fixture.sleeper->sleeps().size();
        EXPECT_TRUE(defaults->setValue("k", 2).succeeded());
        EXPECT_TRUE(sameFile->setValue("j", 3).succeeded());
        EXPECT_EQ(fixture.sleeper->sleeps().size(), slept) << "the reserving thread never waits for itself";
        // A second reservation on the thread shares the lock.
        EXPECT_TRUE(std::holds_alternative<SettingsSuiteWriteReservation>(sameFile->reserveWrites()));
    }
    // Let go with the reservation.
    const int after = ::open(defaults->lockPath().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(after, 0);
    // Succeeds only if the block above let the lock go, and then plays the foreign holder: the
    // descriptor stays open across the next call, so that call has to run out its bound on the
    // fake clock.
    EXPECT_EQ(::flock(after, LOCK_EX | LOCK_NB), 0);
    const auto refused = defaults->reserveWrites();
    ::close(after);
    ASSERT_TRUE(std::holds_alternative<SettingsSuiteError>(refused));
    const auto& message = std::get<SettingsSuiteError>(refused).message;
    EXPECT_TRUE(suiteLockHasText(message, "잠금 파일 " + defaults->lockPath().string() + "을(를) 얻지 못했습니다")) << message;
    EXPECT_TRUE(suiteLockHasText(message, "(프로세스 " + std::to_string(::getpid()))) << message;
    EXPECT_EQ(defaults->value("k").value, SettingsValue(2));
    EXPECT_EQ(defaults->value("j").value, SettingsValue(3));
}

TEST(JSONFileSettingsSuiteLock, ASuiteOthersCouldReachIsRefusedAndNothingIsWrittenOrRead) {
    // The words are written in Korean (the interface shows them in its language).
    const std::string me = userWords(::geteuid());
    const std::string them = userWords(suiteLockOtherUser);
    // A well-formed document, so a suite that read it in spite of the folder's owner or mode would
    // hand out "planted" and be caught.
    const auto plantedSuite = [](const std::filesystem::path& folder) {
        std::ofstream(folder / "com.pelloran.ulvo.json")
            << R"({"values" : {"k" : {"type" : "string", "value" : "planted"}}, "version" : 1})";
    };
    const std::vector<HostileSuiteCase> cases{
        {"another user's folder, open to all, with their values in it",
         [&](const std::filesystem::path&, const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder);
             plantedSuite(folder);
             ASSERT_EQ(::chown((folder / "com.pelloran.ulvo.json").c_str(), suiteLockOtherUser, suiteLockOtherUser), 0);
             ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
             ASSERT_EQ(::chown(folder.c_str(), suiteLockOtherUser, suiteLockOtherUser), 0);
         },
         {"자신(" + me + ")이 아닌 " + them + "의 것이라", "chown -R "},
         {"이 아닌 " + them + "의 것이라", "ULVO_DEFAULTS_DIR"}},
        {"my folder, open to others",
         [&](const std::filesystem::path&, const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder);
             plantedSuite(folder);
             // The sticky bit keeps others from deleting files they do not own, yet they could
             // still create new ones, so mode 1777 must be refused as well.
             ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
         },
         {"다른 사용자에게 열려 있어(모드 1777)", "chmod go-w"},
         {"다른 사용자에게 열려 있어(모드 1777)"}},
        {"the lock a link into my own settings",
         [&](const std::filesystem::path& root, const std::filesystem::path& folder) {
             // 0700 leaves nothing to object to in the folder itself, so the refusal can come from
             // the lock alone. The two cases after this one do the same.
             ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
             std::filesystem::create_directories(root / "home" / ".config");
             // The link dangles, since nothing here makes `victim`. Creating the lock file through
             // the link would bring it into being outside the folder, which the check on `victim`
             // below would notice.
             std::filesystem::create_symlink(root / "home" / ".config" / "victim", folder / "com.pelloran.ulvo.lock");
         },
         {"심볼릭 링크입니다", "rm '"},
         {}},
        {"a folder in the lock's place",
         [&](const std::filesystem::path&, const std::filesystem::path& folder) {
             ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
             std::filesystem::create_directory(folder / "com.pelloran.ulvo.lock");
         },
         {"파일이 아니라 폴더입니다", "rm -r '"},
         {}},
        {"another user's lock that everyone may open",
         [&](const std::filesystem::path&, const std::filesystem::path& folder) {
             ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
             const auto lock = folder / "com.pelloran.ulvo.lock";
             std::ofstream(lock) << "";
             ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
             ASSERT_EQ(::chown(lock.c_str(), suiteLockOtherUser, suiteLockOtherUser), 0);
         },
         {"이 아닌 " + them + "의 것이라 그 사용자가 잠금을 잡을 수 있습니다"},
         {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ulvo::test::TempDir root;
        const auto folder = root / "defaults";
        testCase.arrange(root.path(), folder);
        const auto before = hostileSuiteFolderNames(folder);
        SuiteLockFixture fixture;
        // Opening reports no error even for a hostile folder, as the fixture checks; the refusal
        // comes with the write or read.
        auto defaults = fixture.open(folder);

        const auto written = ulvo::test::resultWithoutHanging<SettingsSuiteStatus>(
            [&defaults] { return defaults->setValue("k", 2); }, {});
        ASSERT_TRUE(written.has_value()) << "the write waited";
        ASSERT_FALSE(written->succeeded());
        for (const auto& word : testCase.writeWords) {
            EXPECT_TRUE(suiteLockHasText(written->error->message, word)) << written->error->message;
        }
        EXPECT_TRUE(fixture.sleeper->sleeps().empty()) << "a refusal does not wait";
        EXPECT_EQ(hostileSuiteFolderNames(folder), before) << "nothing was written into the folder";
        EXPECT_FALSE(std::filesystem::exists(root / "home" / ".config" / "victim"));

        const auto read = defaults->value("k");
        // An empty list marks the lock-only cases. They have no suite file, so the read must
        // simply find nothing, with no error about the lock.
        if (testCase.readWords.empty()) {
            EXPECT_FALSE(read.error.has_value()) << read.error->message;
            continue;
        }
        ASSERT_TRUE(read.error.has_value()) << "the planted value was read";
        EXPECT_FALSE(read.value.has_value());
        EXPECT_EQ(read.error->kind, SettingsSuiteErrorKind::unavailable);
        for (const auto& word : testCase.readWords) {
            EXPECT_TRUE(suiteLockHasText(read.error->message, word)) << read.error->message;
        }
    }
}

// A file system of a few pages, mounted for the test and gone with it.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& where) : where_(where) {
        std::filesystem::create_directory(where_);
        // A failed mount is only recorded, so that the test can skip. 64k caps the file system at
        // 65536 bytes.
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    }
    // Has to run before the temporary folder around the mount is removed, hence the order of the
    // locals in the test: `root` first, `disk` second, destroyed in reverse. MNT_DETACH takes the
    // mount out of the tree even while something in it is still open.
    ~SmallFileSystem() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

TEST(JSONFileSettingsSuiteLock, AFullDiskIsNamedWithTheFileAndNothingIsLeftBehind) {
    ulvo::test::TempDir root;
    const SmallFileSystem disk(root / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const auto folder = root / "disk" / "defaults";
    SuiteLockFixture fixture;
    auto defaults = fixture.open(folder);
    ASSERT_TRUE(defaults->setValue("k", 1).succeeded());

    // 262144 bytes of data, or 349528 characters in base64, cannot fit on a disk of 65536 bytes,
    // while the small value before did.
    const auto written = defaults->setValue("big", SettingsValue::data(std::string(256 * 1024, 'x')));
    ASSERT_FALSE(written.succeeded());
    const auto& message = written.error->message;
    // In Korean throughout, as the settings' other words: the interface shows it in its language.
    EXPECT_EQ(message, "설정 모음 com.pelloran.ulvo을(를) 저장하지 못했습니다: " + defaults->filePath().string() +
                           "에 쓰지 못했습니다: " + (root / "disk").string() +
                           "에 마운트된 디스크가 가득 찼습니다(장치에 남은 공간이 없음). 그 디스크의 공간을 비운 뒤 "
                           "다시 시도하세요");
    EXPECT_EQ(defaults->value("k").value, SettingsValue(1));
    EXPECT_EQ(hostileSuiteFolderNames(folder),
              (std::vector<std::string>{"com.pelloran.ulvo.json", "com.pelloran.ulvo.lock"}));
}

// A settings folder of the user's own that was made read-only (chmod 500): the write says which
// folder refuses and how to make it writable. Tried as another user in a child, since root may
// write anywhere; the child says 0 when the words were there.
TEST(JSONFileSettingsSuiteLock, AFolderYouMayNotWriteInSaysHowToMakeItWritable) {
    ulvo::test::TempDir root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const auto folder = root / "defaults";
    {
        SuiteLockFixture fixture;
        ASSERT_TRUE(fixture.open(folder)->setValue("k", 1).succeeded());
    }
    // The files change hands too. If the suite or its lock still belonged to the test's own user,
    // the child could be refused for the owner and not for the missing right to write.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        ASSERT_EQ(::chown(entry.path().c_str(), suiteLockOtherUser, suiteLockOtherUser), 0);
    ASSERT_EQ(::chown(folder.c_str(), suiteLockOtherUser, suiteLockOtherUser), 0);
    // Mode 0500 lets the owner list and enter but not create, so the existing files can be reached
    // while a temporary file beside them cannot be made.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    const std::string expected = (folder / "com.pelloran.ulvo.json").string() +
                                 "의 임시 파일을 만들지 못했습니다: 허가 거부. 그 폴더 " + folder.string() +
                                 "에 쓸 권한이 없습니다: 직접 쓸 수 있게 바꾼(chmod u+w '" + folder.string() +
                                 "') 뒤 다시 시도하세요";
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t child = ::fork();
    // The child ends with _exit on each path, so it neither runs the destructors of the parent's
    // objects nor goes on with the remaining tests.
    if (child == 0) {
        ::close(said[0]);
        // Group before user: once the user is no longer root, the process has lost the right to
        // change its group.
        if (::setgid(suiteLockOtherUser) != 0 || ::setuid(suiteLockOtherUser) != 0) ::_exit(90);
        SuiteLockFixture fixture;
        auto defaults = fixture.open(folder);
        if (!defaults) ::_exit(91);
        const auto written = defaults->setValue("k", 2);
        if (written.succeeded()) ::_exit(92);
        const auto& message = written.error->message;
        ::_exit(::write(said[1], message.data(), message.size()) == static_cast<ssize_t>(message.size()) ? 0 : 93);
    }
    ::close(said[1]);
    std::string message;
    char buffer[512];
    // read returns 0 once no writing end is open, which is why the parent has closed its own copy
    // above. Reading before waitpid also keeps a child with a long message from blocking on a full
    // pipe.
    for (ssize_t got; (got = ::read(said[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    ::close(said[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "90: could not become another user; 91: not opened; 92: written";
    EXPECT_TRUE(suiteLockHasText(message, expected)) << message;
}

} // namespace
} // namespace ulvo::platform
