/*
 * Checks how a refused lock request finds and names the process in its way: lock table text is
 * parsed into entries, a holder is picked by device and inode, and that holder is put into words
 * for the user. The first three tests are tables of cases run on plain strings and a fake process
 * table. The last two fork real processes and read the running kernel through systemProcessTable,
 * so they need Linux with /proc. In those, a pipe makes the parent wait until the forked process
 * is set up, and a guard object kills that process when the test ends.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Platform/Shared/KernelLockTable.h"
#include "Platform/Shared/ProcProcessTable.h"
#include "Support/Fakes/FakeProcessTable.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

struct LockTableLineCase {
    std::string line;
    // Nothing: the line is not read as a lock.
    std::optional<KernelLockTableEntry> entry;
};

TEST(KernelLockTable, ReadsEachKindOfLineAsTheKernelWritesIt) {
    const std::vector<LockTableLineCase> cases{
        {"1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF", KernelLockTableEntry{"FLOCK", false, "WRITE", 1234, 8, 1, 56789}},
        // Major and minor are hexadecimal; the inode is decimal, whatever digits it has.
        {"2: POSIX  ADVISORY  READ 5678 fd:1a:10 100 200", KernelLockTableEntry{"POSIX", false, "READ", 5678, 0xfd, 0x1a, 10}},
        {"3: FLOCK  ADVISORY  WRITE 9 103:02:1048577 0 EOF", KernelLockTableEntry{"FLOCK", false, "WRITE", 9, 0x103, 2, 1048577}},
        // An open file description lock has no process.
        {"4: OFDLCK ADVISORY  WRITE -1 00:2e:12 0 EOF", KernelLockTableEntry{"OFDLCK", false, "WRITE", -1, 0, 0x2e, 12}},
        // A request waiting for the lock above it, indented one level.
        {"1: -> FLOCK  ADVISORY  WRITE 4321 08:01:56789 0 EOF",
         KernelLockTableEntry{"FLOCK", true, "WRITE", 4321, 8, 1, 56789}},
        {"5: LEASE  ACTIVE    READ 99 00:2e:12 0 EOF", KernelLockTableEntry{"LEASE", false, "READ", 99, 0, 0x2e, 12}},
        // A process in another PID namespace, or one that ended, may show as 0.
        {"6: FLOCK  ADVISORY  WRITE 0 08:01:56789 0 EOF", KernelLockTableEntry{"FLOCK", false, "WRITE", 0, 8, 1, 56789}},
        {"7: POSIX  ADVISORY  WRITE 77 <none>:0 0 EOF", KernelLockTableEntry{"POSIX", false, "WRITE", 77, 0, 0, std::nullopt}},
        {"", std::nullopt},
        {"8: FLOCK  ADVISORY", std::nullopt},
        {"9: FLOCK  ADVISORY  WRITE x 08:01:5 0 EOF", std::nullopt},
        {"10: FLOCK  ADVISORY  WRITE 5 08:zz:5 0 EOF", std::nullopt},
        {"11: FLOCK  ADVISORY  WRITE 5 08:01:5x 0 EOF", std::nullopt},
        {"FLOCK  ADVISORY  WRITE 5 08:01:5 0 EOF", std::nullopt},
    };
    // Both grow in case order, so the joined table and the expected entries stay in step.
    std::string whole;
    std::vector<KernelLockTableEntry> expected;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.line);
        const auto entries = parseKernelLockTable(testCase.line);
        if (testCase.entry) {
            // An assert, because the next line indexes the first entry.
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0], *testCase.entry);
            expected.push_back(*testCase.entry);
        } else {
            EXPECT_TRUE(entries.empty());
        }
        // Unreadable lines go in as well, the empty one as a blank line, so the last check shows
        // that a bad line neither ends the parse nor disturbs its neighbours.
        whole += testCase.line + "\n";
    }
    // A whole table gives its locks in order, passing over what it cannot read.
    EXPECT_EQ(parseKernelLockTable(whole), expected);
}

// The file a case's lock is on: /dev/sda1's inode 56789.
const dev_t lockedDevice = ::makedev(8, 1);
// The table strings below spell this file as 08:01:56789, so a change here or to the device must
// be made there too.
constexpr ino_t lockedInode = 56789;

ProcessStatus runningProgram(std::string command, std::string executable = {}, bool stopped = false) {
    return ProcessStatus{std::move(command), std::move(executable), stopped};
}

// What the fake process table will report, and the holder expected from it. Running and holding
// are separate so that a process can be alive without having the lock, as when a number has been
// reused.
struct CurrentHolderCase {
    std::string name;
    // Nothing means the table could not be read, which is not the same as a table with no locks.
    std::optional<std::string> table;
    std::map<pid_t, ProcessStatus> running;
    std::set<std::tuple<pid_t, dev_t, ino_t>> holding;
    // The holder named, or none.
    std::optional<pid_t> holder;
};

// The number in the lock table is only a lead; what counts is which process has the file locked
// now. With the table naming 100, 100 running as bash and only 200 in holding, the answer is 200.
// Device and inode must both match: inode 56789 on 8:2 says nothing about 8:1.
TEST(KernelLockTable, TheHolderNamedIsTheProcessThatHoldsTheLockNow) {
    const std::string takenBy100 = "1: FLOCK  ADVISORY  WRITE 100 08:01:56789 0 EOF\n";
    const std::vector<CurrentHolderCase> cases{
        {"the process that took it still holds it (its child shares it)",
         takenBy100,
         {{100, runningProgram("flock")}, {200, runningProgram("sleep")}},
         {{100, lockedDevice, lockedInode}, {200, lockedDevice, lockedInode}},
         100},
        {"the taker was killed and its child keeps the lock",
         takenBy100,
         {{200, runningProgram("sleep")}},
         {{200, lockedDevice, lockedInode}},
         200},
        {"the taker's number went to an unrelated process",
         takenBy100,
         {{100, runningProgram("bash")}, {200, runningProgram("sleep")}},
         {{200, lockedDevice, lockedInode}},
         200},
        {"a process waiting for the lock does not hold it",
         takenBy100 + "1: -> FLOCK  ADVISORY  WRITE 300 08:01:56789 0 EOF\n",
         {{100, runningProgram("flock")}, {300, runningProgram("ulvo", "ulvo")}},
         {{100, lockedDevice, lockedInode}},
         100},
        {"a lock on another file with the same inode number elsewhere",
         "1: FLOCK  ADVISORY  WRITE 400 08:02:56789 0 EOF\n",
         {{400, runningProgram("sleep")}},
         {{400, ::makedev(8, 2), lockedInode}},
         std::nullopt},
        {"the lock table cannot be read",
         std::nullopt,
         {{200, runningProgram("sleep")}},
         {{200, lockedDevice, lockedInode}},
         200},
        {"nobody holds it any more", takenBy100, {{100, runningProgram("flock")}}, {}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ulvo::test::FakeProcessTable processes;
        processes.table = testCase.table;
        processes.running = testCase.running;
        processes.holding = testCase.holding;
        const auto holder = currentFlockHolder(processes, lockedDevice, lockedInode);
        // Compares presence first, so past the next line both optionals have a value.
        ASSERT_EQ(holder.has_value(), testCase.holder.has_value());
        if (!holder) continue;
        EXPECT_EQ(holder->pid, *testCase.holder);
        // The at call throws for a missing key, so a case that expects a holder must also list it
        // in running.
        EXPECT_EQ(holder->status, testCase.running.at(*testCase.holder));
    }
}

struct HolderWordsCase {
    std::optional<CurrentLockHolder> holder;
    std::string words;
};

// The executable decides when it is known, and the command name only when it is not. So command
// ulvo running python3 is another program, while ulvo with no executable counts as Ulvo. The
// caller's phrase is used for Ulvo processes alone.
TEST(KernelLockTable, OnlyUlvosOwnProcessesAreCalledAnotherUlvoWindowOrCommand) {
    const std::string ulvoHolders = "설정을 저장하는 다른 Ulvo 창이나 명령";
    const std::vector<HolderWordsCase> cases{
        {CurrentLockHolder{42, runningProgram("ulvo", "ulvo")}, "설정을 저장하는 다른 Ulvo 창이나 명령 (프로세스 42 (ulvo))"},
        {CurrentLockHolder{42, runningProgram("ulvo", "ulvo", true)},
         "설정을 저장하는 다른 Ulvo 창이나 명령 (프로세스 42 (ulvo), 멈춘 상태)"},
        // Another user's process shows its command name only.
        {CurrentLockHolder{42, runningProgram("ulvo")}, "설정을 저장하는 다른 Ulvo 창이나 명령 (프로세스 42 (ulvo))"},
        {CurrentLockHolder{43, runningProgram("sleep", "sleep")}, "다른 프로그램 (프로세스 43 (sleep))"},
        {CurrentLockHolder{43, runningProgram("sleep", "sleep", true)}, "다른 프로그램 (프로세스 43 (sleep), 멈춘 상태)"},
        // A name is no proof: the program it runs decides.
        {CurrentLockHolder{44, runningProgram("ulvo", "python3")}, "다른 프로그램 (프로세스 44 (ulvo))"},
        {CurrentLockHolder{45, runningProgram("")}, "다른 프로그램 (프로세스 45)"},
        {std::nullopt, "다른 프로세스"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.words);
        EXPECT_EQ(lockHolderWords(testCase.holder, ulvoHolders), testCase.words);
    }
}

// `flock -x LOCK sleep 90`, then flock itself killed: its child keeps the lock, and the refusal
// names the child, which holds it, not flock, which has ended.
TEST(KernelLockTable, ALockLeftToAChildByAKilledTakerNamesTheChild) {
    ulvo::test::TempDir folder;
    const auto lockPath = folder / "held.lock";
    // Carries the inner child's process number, which the test cannot learn from its own fork.
    int childPipe[2];
    ASSERT_EQ(::pipe(childPipe), 0);
    const pid_t taker = ::fork();
    ASSERT_GE(taker, 0);
    if (taker == 0) {
        const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        // A flock belongs to the open file description, which the next fork shares, so killing
        // this process does not release it. Leaving by _exit keeps the forked copy from running
        // the test program's exit handlers.
        if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0) ::_exit(1);
        if (::fork() == 0) {
            ::prctl(PR_SET_NAME, "sleep");
            // Sent only after the name is set, so the parent never looks the child up under its
            // old name.
            const pid_t self = ::getpid();
            (void)!::write(childPipe[1], &self, sizeof self);
            ::pause();
            ::_exit(0);
        }
        ::pause();
        ::_exit(0);
    }
    ::close(childPipe[1]);
    pid_t child = -1;
    // Blocks until the lock is taken and the child is named. If the taker failed to lock, it has
    // exited and the pipe's write ends are closed, so the read returns 0 and the assert fails
    // instead of hanging.
    ASSERT_EQ(::read(childPipe[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(childPipe[0]);
    ::kill(taker, SIGKILL);
    // The kill takes effect in its own time; reaping the taker makes sure it is gone before the
    // holder is looked up.
    ASSERT_EQ(::waitpid(taker, nullptr, 0), taker);
    // A shared_ptr runs its deleter even for a null pointer, which a unique_ptr would not. There
    // is no waitpid here because the child belongs to the taker, not to this process.
    const auto endChild = std::shared_ptr<void>(nullptr, [child](void*) {
        ::kill(child, SIGKILL);
    });

    struct stat locked {};
    ASSERT_EQ(::stat(lockPath.c_str(), &locked), 0);
    const auto holder = currentFlockHolder(systemProcessTable(), locked.st_dev, locked.st_ino);
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->pid, child);
    EXPECT_EQ(holder->status.command, "sleep");

    auto clock = std::make_shared<ManualClock>();
    ulvo::test::FakeSleeper sleeper(*clock);
    // A second open gives a separate open file description, so its lock request conflicts with the
    // child's.
    const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    // The holder is sleep, so the English phrase passed here must not appear: the message checked
    // below says another program.
    const auto result = lockOpenFileWithin(descriptor, lockPath, LockWaitBound{clock.get(), &sleeper, 1, 0.01},
                                           "another Ulvo window or command saving settings");
    EXPECT_EQ(result.descriptor, -1);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(result.problem.rfind("잠금 파일 " + lockPath.string() + "을(를) 얻지 못했습니다: 1초가 지나도록 다른 프로그램 (프로세스 " +
                                       std::to_string(child) + " (sleep))",
                                   0),
              0u)
        << result.problem;
    EXPECT_EQ(result.problem.find("(프로세스 " + std::to_string(taker)), std::string::npos) << result.problem;
}

// A process's start time tells it from a later process given the same number: it is read from
// the kernel past a command name that holds spaces and parentheses, and a process started later
// has a later one.
TEST(KernelLockTable, AProcessIsToldFromALaterOneByItsStartTime) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The kernel's stat line puts the name in parentheses among space-separated fields, here "(x)
    // 1 2 (y)". A reader that stopped at the first closing parenthesis would take 1 and 2 for
    // fields and get the wrong start time.
    if (child == 0) {
        ::prctl(PR_SET_NAME, "x) 1 2 (y");
        (void)!::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // This child was forked directly by the test, so it is reaped as well as killed.
    const auto endChild = std::shared_ptr<void>(nullptr, [child](void*) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    });

    const auto own = systemProcessTable().status(::getpid());
    const auto later = systemProcessTable().status(child);
    ASSERT_TRUE(own && own->startTime);
    ASSERT_TRUE(later && later->startTime);
    EXPECT_EQ(later->command, "x) 1 2 (y");
    // Equal is allowed, since start times are counted in clock ticks and both processes may start
    // within one tick.
    EXPECT_GE(*later->startTime, *own->startTime);
    EXPECT_EQ(systemProcessTable().status(::getpid())->startTime, own->startTime) << "the same process, the same start";
    // Not after now: the time since boot in the kernel's clock ticks.
    double uptime = 0;
    std::FILE* file = std::fopen("/proc/uptime", "r");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fscanf(file, "%lf", &uptime), 1);
    std::fclose(file);
    // Uptime is in seconds, so it is multiplied by the tick rate. At 100 ticks a second and an
    // uptime of 500.25, the limit is 50125; the added second leaves room for rounding.
    EXPECT_LE(static_cast<double>(*later->startTime), (uptime + 1) * static_cast<double>(::sysconf(_SC_CLK_TCK)));
}

} // namespace
} // namespace ulvo::platform
