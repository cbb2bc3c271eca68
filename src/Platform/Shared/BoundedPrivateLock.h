#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "Foundation/Clock.h"
#include "Foundation/Sleeper.h"
#include "Platform/Shared/KernelLockTable.h"
#include "Platform/Shared/PrivatePaths.h"

namespace ulvo::platform {

// How long every one of Ulvo's lock files is waited for (the settings suite's, the
// preferences', the display-config apply's): one bound, so that a stuck holder costs the same
// few seconds whichever lock it holds, and the user is told the same. A holder keeps a lock for
// one read-modify-write of a small file; five seconds is far more than any flush takes.
inline constexpr double lockWaitBoundSeconds = 5;

// How long a lock is waited for: polled every `pollIntervalSeconds` until `waitSeconds` have
// passed on `clock`. Never a wait without end, so a holder that is stopped, stuck in a slow
// disk or owned by someone else makes the caller fail with words instead of freezing it.
struct LockWaitBound {
    const Clock* clock = nullptr;
    Sleeper* sleeper = nullptr;
    double waitSeconds = 0;
    double pollIntervalSeconds = 0.01;
    // Where the holder of a lock that stayed held is looked up; null: the running system's.
    const ProcessTable* processes = nullptr;
};

// One wait for a whole request. While a budget lives on a thread, every lock taken on that thread
// waits at most what the budget has left (never longer than its own bound), and what it waited is
// spent from the budget: a request that needs the preferences lock, then the settings suite's for
// its journal entry, gives up after the one bound the user was promised, not after one bound per
// lock. A lock the budget leaves no time for is still tried once. Without a budget each lock
// waits its own bound. A budget made while another lives on the thread is cut to what the outer
// one has left and spends from both. Not shared between threads; lives on the stack.
class LockWaitBudget {
public:
    explicit LockWaitBudget(double seconds = lockWaitBoundSeconds);
    ~LockWaitBudget();
    LockWaitBudget(const LockWaitBudget&) = delete;
    LockWaitBudget& operator=(const LockWaitBudget&) = delete;

    // The innermost budget of this thread, or null without one.
    static LockWaitBudget* onThisThread();
    // Spends `seconds` of this budget and of those it lives in.
    void spend(double seconds);
    // What the budget was made with: the wait the request was promised.
    double seconds() const { return seconds_; }
    double remaining() const { return remaining_; }

private:
    double seconds_;
    double remaining_;
    LockWaitBudget* outer_;
};

// A lock that another process held past what was waited for it: the lock file, and the process
// that held it then (its number and start time; nothing when none was found).
struct HeldLockRefusal {
    std::string path;
    std::optional<pid_t> holderPID;
    std::optional<std::uint64_t> holderStartTime;

    bool operator==(const HeldLockRefusal&) const = default;
};

// While notes live on a thread, every lock that thread could not take because another process
// held it is noted in each of them, in order: a caller that runs a request again by itself tells
// by them whether the same holder of the same lock refused it again. Not shared between threads;
// lives on the stack.
class HeldLockRefusalNotes {
public:
    HeldLockRefusalNotes();
    ~HeldLockRefusalNotes();
    HeldLockRefusalNotes(const HeldLockRefusalNotes&) = delete;
    HeldLockRefusalNotes& operator=(const HeldLockRefusalNotes&) = delete;

    const std::vector<HeldLockRefusal>& refusals() const { return refusals_; }
    // Adds `refusal` to every notes living on this thread.
    static void noteOnThisThread(const HeldLockRefusal& refusal);

private:
    std::vector<HeldLockRefusal> refusals_;
    HeldLockRefusalNotes* outer_;
};

struct BoundedPrivateLockResult {
    // An open descriptor holding an exclusive flock (close-on-exec), or -1; the caller closes it,
    // which releases the lock.
    int descriptor = -1;
    // Set exactly when `descriptor` is -1: one or two sentences naming the lock file, what is
    // wrong or who holds it, and what to do.
    std::string problem;
};

// Opens the lock file `name` in the checked `folder` (openPrivateLockFile: no link, a regular
// file of this user that nobody else may open) and takes an exclusive flock on it within
// `bound`. `holders` says what one of Ulvo's own processes holding the lock is doing ("another
// Ulvo window or command saving settings"); the sentence for a wait that ran out names the
// process that holds the lock now (lockHolderWords), and whether it is stopped.
//
// A holder that a wait ran out on in this process is not waited for again while it holds the
// lock: the next attempts try once and fail at once, so a stuck holder costs an interface one
// wait, not one per save. A holder is told by its process number and start time: another holder
// of the lock, also one given the same number later, gets the whole wait again. The wait is also
// cut to what the thread's LockWaitBudget has left; a wait cut short that way does not count as
// one that ran out.
BoundedPrivateLockResult lockPrivateFileWithin(const PrivateFolder& folder, const std::string& name,
                                               const LockWaitBound& bound, std::string_view holders);

// The same wait and words for a lock file already open as `descriptor` (a regular file), at
// `path`, for a lock kept where the private folder's rules do not apply (the simulated world's,
// beside a file the user names). Takes the descriptor: it is the result's on success, and closed
// on failure.
BoundedPrivateLockResult lockOpenFileWithin(int descriptor, const std::filesystem::path& path,
                                            const LockWaitBound& bound, std::string_view holders);

// Why a call on a file or folder failed (`error`, an errno value), in Korean for the errors that
// settings and their locks meet; any other error keeps the system's own words.
std::string koreanErrorWords(int error);
// What was found where a file or a folder belongs (describeFileType's words, "a folder", "a named
// pipe"), in Korean.
std::string koreanFileKindWords(std::string_view foundInstead);

// What is wrong with the folder that is to hold the lock file `lockPath`, and what to do.
std::string privateLockFolderProblemText(const PrivatePathProblem& problem, const std::filesystem::path& lockPath);
// What is wrong with the lock file itself, and what to do.
std::string privateLockFileProblemText(const PrivatePathProblem& problem);

// Who holds a lock now, as the sentence of a wait that ran out names it (in Korean, as every text
// the user reads is written; the interface's English comes from its localisation): one of Ulvo's
// own processes as `ulvoHolders` says ("설정을 저장하는 다른 Ulvo 창이나 명령 (프로세스 1234 (ulvo))"),
// any other program as what it is ("다른 프로그램 (프로세스 1234 (sleep), 멈춘 상태)"), and
// "다른 프로세스" when no holder can be found.
std::string lockHolderWords(const std::optional<CurrentLockHolder>& holder, std::string_view ulvoHolders);

// "5초", "0.5초".
std::string lockWaitSecondsText(double seconds);

} // namespace ulvo::platform
