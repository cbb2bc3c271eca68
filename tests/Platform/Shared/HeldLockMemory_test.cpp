#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Support/Fakes/FakeProcessTable.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

// Who holds the lock at one attempt, as the process table shows it; nothing: no holder can be
// found (another PID namespace, a table that cannot be read).
struct HolderAtAttempt {
    std::string name;
    std::optional<pid_t> pid;
    std::optional<std::uint64_t> startTime;
    // Whether the attempt waits the whole bound, and so whether its words say so; an attempt that
    // does not wait says that the holder it names held the lock through the last wait.
    bool waits;
};

// One lock file, held throughout by a descriptor of this test's, met by attempts one after the
// other while the process table names a holder for it: a holder that a wait ran out on is not
// waited for again, any other holder is, also one that got the same number later.
TEST(HeldLockMemory, OnlyTheHolderAWaitRanOutOnIsNotWaitedForAgain) {
    ulvo::test::TempDir folder;
    const auto lockPath = folder / "held.lock";
    const int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    struct stat locked {};
    ASSERT_EQ(::fstat(held, &locked), 0);
    char device[32];
    std::snprintf(device, sizeof device, "%02x:%02x", ::major(locked.st_dev), ::minor(locked.st_dev));

    auto clock = std::make_shared<ManualClock>();
    ulvo::test::FakeSleeper sleeper(*clock);
    ulvo::test::FakeProcessTable processes;
    const LockWaitBound bound{clock.get(), &sleeper, 1, 0.01, &processes};

    const std::vector<HolderAtAttempt> attempts{
        {"a first holder", 100, 5000, true},
        {"the same holder again", 100, 5000, false},
        {"a new process given the same number", 100, 7000, true},
        {"another process", 200, 7100, true},
        {"the same one once more", 200, 7100, false},
        {"a holder that cannot be found", std::nullopt, std::nullopt, true},
        {"still none that can be found", std::nullopt, std::nullopt, false},
        {"a holder found again", 200, 7100, true},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        processes = {};
        if (attempt.pid) {
            processes.table = "1: FLOCK  ADVISORY  WRITE " + std::to_string(*attempt.pid) + " " + device + ":" +
                              std::to_string(locked.st_ino) + " 0 EOF\n";
            processes.running[*attempt.pid] = ProcessStatus{"sleep", "sleep", false, attempt.startTime};
            processes.holding.insert({*attempt.pid, locked.st_dev, locked.st_ino});
        }
        const auto started = clock->monotonicNow();
        const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);

        const auto result = lockOpenFileWithin(descriptor, lockPath, bound, "another Ulvo window");

        EXPECT_EQ(result.descriptor, -1);
        const double waited = std::chrono::duration<double>(clock->monotonicNow() - started).count();
        const std::string who =
            attempt.pid ? "다른 프로그램 (프로세스 " + std::to_string(*attempt.pid) + " (sleep))" : "다른 프로세스";
        const std::string head = "잠금 파일 " + lockPath.string() + "을(를) 얻지 못했습니다: ";
        if (attempt.waits) {
            EXPECT_GE(waited, 1);
            EXPECT_EQ(result.problem.rfind(head + "1초가 지나도록 " + who + "이(가) 잡고 있었습니다.", 0), 0u)
                << result.problem;
        } else {
            EXPECT_EQ(waited, 0);
            EXPECT_EQ(result.problem.rfind(head + who + "이(가) 지난번 1초 동안 기다릴 때도 잡고 있었고", 0), 0u)
                << result.problem;
        }
    }

    // Taken once it is let go: the next holder after that is waited for again.
    ::close(held);
    const auto taken = lockOpenFileWithin(::open(lockPath.c_str(), O_RDWR | O_CLOEXEC), lockPath, bound, "");
    ASSERT_GE(taken.descriptor, 0) << taken.problem;
    ::close(taken.descriptor);
    const int heldAgain = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(heldAgain, LOCK_EX), 0);
    const auto started = clock->monotonicNow();
    const auto result = lockOpenFileWithin(::open(lockPath.c_str(), O_RDWR | O_CLOEXEC), lockPath, bound, "");
    ::close(heldAgain);
    EXPECT_EQ(result.descriptor, -1);
    EXPECT_GE(std::chrono::duration<double>(clock->monotonicNow() - started).count(), 1);
}

// The locks a thread could not take are noted, with the holder each refusal named, in every
// notes that live on the thread; a lock taken is not noted, nor one refused after the notes end.
TEST(HeldLockMemory, NotesTellTheLockAndTheHolderOfEachRefusal) {
    ulvo::test::TempDir folder;
    const auto lockPath = folder / "noted.lock";
    const int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    struct stat locked {};
    ASSERT_EQ(::fstat(held, &locked), 0);
    auto clock = std::make_shared<ManualClock>();
    ulvo::test::FakeSleeper sleeper(*clock);
    ulvo::test::FakeProcessTable processes;
    processes.running[300] = ProcessStatus{"flock", "flock", true, 4444};
    processes.holding.insert({300, locked.st_dev, locked.st_ino});
    const LockWaitBound bound{clock.get(), &sleeper, 1, 0.01, &processes};
    const auto attempt = [&] {
        return lockOpenFileWithin(::open(lockPath.c_str(), O_RDWR | O_CLOEXEC), lockPath, bound, "");
    };

    const HeldLockRefusal expected{lockPath.string(), 300, 4444};
    HeldLockRefusalNotes outer;
    {
        HeldLockRefusalNotes inner;
        EXPECT_EQ(attempt().descriptor, -1);
        EXPECT_EQ(inner.refusals(), std::vector{expected});
    }
    // Not waited for again, and still noted: the same holder refuses it the same way.
    EXPECT_EQ(attempt().descriptor, -1);
    EXPECT_EQ(outer.refusals(), (std::vector{expected, expected}));

    ::close(held);
    const auto taken = attempt();
    ASSERT_GE(taken.descriptor, 0);
    ::close(taken.descriptor);
    EXPECT_EQ(outer.refusals().size(), 2u);
}

} // namespace
} // namespace ulvo::platform
