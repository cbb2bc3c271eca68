#include "Platform/Shared/BoundedPrivateLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/FixedPointText.h"
#include "Platform/Shared/ProcProcessTable.h"

namespace ulvo::platform {
namespace {

using LockPathFault = PrivatePathProblem::Fault;

// A holder of a lock, as far as telling it from a later one goes: its number and start time.
// Nothing when no holder could be found.
struct WaitedForHolder {
    pid_t pid = 0;
    std::optional<std::uint64_t> startTime;

    bool operator==(const WaitedForHolder&) const = default;
};
using HolderIdentity = std::optional<WaitedForHolder>;

HolderIdentity identityOf(const std::optional<CurrentLockHolder>& holder) {
    if (!holder) return std::nullopt;
    return WaitedForHolder{holder->pid, holder->status.startTime};
}

// The lock files whose last wait in this process ran out, by path, device and inode (an inode
// number alone may pass to another file once the first is gone), with the holder it ran out on.
using StuckLockFile = std::tuple<std::string, dev_t, ino_t>;
struct StuckLockFiles {
    std::mutex mutex;
    std::map<StuckLockFile, HolderIdentity> files;
};

StuckLockFiles& stuckLockFiles() {
    static StuckLockFiles stuck;
    return stuck;
}

// The innermost budget of this thread.
thread_local LockWaitBudget* currentLockWaitBudget = nullptr;
// The innermost notes of this thread.
thread_local HeldLockRefusalNotes* currentHeldLockRefusalNotes = nullptr;

} // namespace

std::string koreanErrorWords(int error) {
    switch (error) {
    case EACCES: return "허가 거부";
    case EPERM: return "명령이 허용되지 않음";
    case EROFS: return "읽기 전용 파일 시스템";
    case ENOTDIR: return "디렉터리가 아님";
    case EISDIR: return "디렉터리임";
    case ENOENT: return "그런 파일이나 디렉터리가 없음";
    case ENOSPC: return "장치에 남은 공간이 없음";
    case EDQUOT: return "디스크 할당량 초과";
    case EBADF: return "잘못된 파일 기술자";
    case ENOLCK: return "사용할 수 있는 잠금이 없음";
    default: return std::strerror(error);
    }
}

std::string koreanFileKindWords(std::string_view foundInstead) {
    if (foundInstead == "a file") return "파일";
    if (foundInstead == "a folder") return "폴더";
    if (foundInstead == "a named pipe") return "이름 있는 파이프";
    if (foundInstead == "a socket") return "소켓";
    if (foundInstead == "a device") return "장치 파일";
    return "파일이 아닌 것";
}

namespace {

// What to do when nothing could be made in `folder` (`error` from mkdir or open): a folder of the
// user's own is made writable; the root, the folders under it and the home folder are never to be
// changed on Ulvo's word, nor another user's folder, so the settings go to a folder of the user's
// own instead.
std::string adviceForFolderThatRefusedCreation(const std::filesystem::path& folder, int error) {
    const char* named = std::getenv("ULVO_DEFAULTS_DIR");
    const std::string elsewhere =
        std::string("ULVO_DEFAULTS_DIR을(를) 쓸 수 있는 자신의 폴더로 지정") +
        (named != nullptr && *named != '\0' ? "하거나 설정을 지운" : "한") + " 뒤 다시 시도하세요.";
    const bool protectedFolder = isSystemOrHomeFolder(folder);
    if (error == EROFS) {
        return " " + folder.string() + "은(는) 읽기 전용으로 마운트된 파일 시스템에 있어 아무것도 저장할 수 없습니다: " +
               elsewhere;
    }
    if (error == EACCES || error == EPERM) {
        struct stat status {};
        const bool own = ::stat(folder.c_str(), &status) == 0 && status.st_uid == ::geteuid();
        if (own && !protectedFolder) {
            return " " + folder.string() + "에 쓸 권한이 없습니다: 직접 쓸 수 있게 바꾼(chmod u+w " +
                   shellQuoted(folder) + ") 뒤 다시 시도하세요.";
        }
        return " " + folder.string() + "에 쓸 권한이 없으며 Ulvo는 이 폴더를 그대로 둡니다: " + elsewhere;
    }
    if (protectedFolder) return " Ulvo는 " + folder.string() + "을(를) 그대로 둡니다: " + elsewhere;
    return " " + folder.string() + "에 쓸 수 있는지 확인한 뒤 다시 시도하세요.";
}

} // namespace

LockWaitBudget::LockWaitBudget(double seconds) : seconds_(seconds), remaining_(seconds), outer_(currentLockWaitBudget) {
    if (outer_ != nullptr) remaining_ = std::min(remaining_, outer_->remaining_);
    currentLockWaitBudget = this;
}

LockWaitBudget::~LockWaitBudget() {
    currentLockWaitBudget = outer_;
}

LockWaitBudget* LockWaitBudget::onThisThread() {
    return currentLockWaitBudget;
}

void LockWaitBudget::spend(double seconds) {
    for (auto* budget = this; budget != nullptr; budget = budget->outer_) {
        budget->remaining_ = std::max(0.0, budget->remaining_ - seconds);
    }
}

std::string lockWaitSecondsText(double seconds) {
    return generalNumberText(seconds) + "초";
}

std::string lockHolderWords(const std::optional<CurrentLockHolder>& holder, std::string_view ulvoHolders) {
    if (!holder) return "다른 프로세스";
    std::string process = "프로세스 " + std::to_string(holder->pid);
    if (!holder->status.command.empty()) process += " (" + holder->status.command + ")";
    if (holder->status.stopped) process += ", 멈춘 상태";
    if (isUlvoProcess(holder->status)) return std::string(ulvoHolders) + " (" + process + ")";
    return "다른 프로그램 (" + process + ")";
}

BoundedPrivateLockResult lockPrivateFileWithin(const PrivateFolder& folder, const std::string& name,
                                               const LockWaitBound& bound, std::string_view holders) {
    const auto opened = openPrivateLockFile(folder, name);
    if (opened.descriptor < 0) return {-1, privateLockFileProblemText(*opened.problem)};
    return lockOpenFileWithin(opened.descriptor, folder.path() / name, bound, holders);
}

HeldLockRefusalNotes::HeldLockRefusalNotes() : outer_(currentHeldLockRefusalNotes) {
    currentHeldLockRefusalNotes = this;
}

HeldLockRefusalNotes::~HeldLockRefusalNotes() {
    currentHeldLockRefusalNotes = outer_;
}

void HeldLockRefusalNotes::noteOnThisThread(const HeldLockRefusal& refusal) {
    for (auto* notes = currentHeldLockRefusalNotes; notes != nullptr; notes = notes->outer_) {
        notes->refusals_.push_back(refusal);
    }
}

BoundedPrivateLockResult lockOpenFileWithin(int descriptor, const std::filesystem::path& path,
                                            const LockWaitBound& bound, std::string_view holders) {
    struct stat status {};
    (void)::fstat(descriptor, &status);
    const StuckLockFile identity{path.string(), status.st_dev, status.st_ino};
    auto& stuck = stuckLockFiles();
    // The holder the last wait for this file ran out on, when one did.
    std::optional<HolderIdentity> waitedFor;
    {
        const std::lock_guard guard(stuck.mutex);
        if (const auto found = stuck.files.find(identity); found != stuck.files.end()) waitedFor = found->second;
    }
    const ProcessTable& processes = bound.processes != nullptr ? *bound.processes : systemProcessTable();
    auto* const budget = LockWaitBudget::onThisThread();
    const auto started = bound.clock->monotonicNow();
    const auto spendWait = [&] {
        if (budget != nullptr)
            budget->spend(std::chrono::duration<double>(bound.clock->monotonicNow() - started).count());
    };
    enum class Attempt { taken, held, failed };
    int failure = 0;
    const auto attempt = [&] {
        while (true) {
            if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return Attempt::taken;
            if (errno == EINTR) continue;
            failure = errno;
            return failure == EWOULDBLOCK ? Attempt::held : Attempt::failed;
        }
    };
    const auto result = [&](Attempt outcome) -> BoundedPrivateLockResult {
        spendWait();
        if (outcome == Attempt::taken) {
            if (waitedFor) {
                const std::lock_guard guard(stuck.mutex);
                stuck.files.erase(identity);
            }
            return {descriptor, {}};
        }
        ::close(descriptor);
        return {-1, "잠금 파일 " + path.string() + "을(를) 잠그지 못했습니다: " + koreanErrorWords(failure) + "."};
    };

    // The holder a wait ran out on is not waited for again while it holds the lock, so that a
    // stuck holder costs an interface one wait, not one per save. Whoever else holds it now is
    // a new holder, which may let go in a moment: it gets the whole wait.
    std::optional<CurrentLockHolder> holder;
    bool sparedWait = false;
    if (waitedFor) {
        const auto once = attempt();
        if (once != Attempt::held) return result(once);
        holder = currentFlockHolder(processes, status.st_dev, status.st_ino);
        sparedWait = identityOf(holder) == *waitedFor;
    }
    // What the request has left to wait, when it is on a budget: the one bound covers all its locks.
    const bool cutByBudget = !sparedWait && budget != nullptr && budget->remaining() < bound.waitSeconds;
    if (!sparedWait) {
        const double waitSeconds = cutByBudget ? budget->remaining() : bound.waitSeconds;
        const auto deadline = deadlineAfter(started, waitSeconds);
        while (true) {
            const auto outcome = attempt();
            if (outcome != Attempt::held) return result(outcome);
            if (bound.clock->monotonicNow() >= deadline) break;
            bound.sleeper->sleep(bound.pollIntervalSeconds);
        }
        spendWait();
        holder = currentFlockHolder(processes, status.st_dev, status.st_ino);
        // Only a lock that was waited for its whole bound counts as stuck: one the request had no
        // time left for may be free a moment later.
        if (!cutByBudget) {
            const std::lock_guard guard(stuck.mutex);
            stuck.files[identity] = identityOf(holder);
        }
    }
    ::close(descriptor);
    HeldLockRefusalNotes::noteOnThisThread({path.string(), holder ? std::optional(holder->pid) : std::nullopt,
                                            holder ? holder->status.startTime : std::nullopt});
    // Korean, as every text the user reads is written; the interface shows it in its language.
    const std::string who = lockHolderWords(holder, holders);
    std::string text = "잠금 파일 " + path.string() + "을(를) 얻지 못했습니다: ";
    if (cutByBudget) {
        text += "이 요청이 잠금을 기다릴 수 있는 " + lockWaitSecondsText(budget->seconds()) + "가 다 지날 때까지 " +
                who + "이(가) 잡고 있었습니다.";
    } else if (sparedWait) {
        text += who + "이(가) 지난번 " + lockWaitSecondsText(bound.waitSeconds) +
                " 동안 기다릴 때도 잡고 있었고 지금도 잡고 있어 다시 기다리지 않았습니다.";
    } else {
        text += lockWaitSecondsText(bound.waitSeconds) + "가 지나도록 " + who + "이(가) 잡고 있었습니다.";
    }
    if (holder && holder->status.stopped) {
        text += " 그 프로세스를 계속 실행하거나(kill -CONT " + std::to_string(holder->pid) + ") 끝낸 뒤 다시 시도하세요.";
    } else {
        text += " 그 프로세스가 끝난 뒤 다시 시도하세요.";
    }
    return {-1, std::move(text)};
}

std::string privateLockFolderProblemText(const PrivatePathProblem& problem, const std::filesystem::path& lockPath) {
    const auto folder = problem.path.string();
    const auto quoted = shellQuoted(problem.path);
    // Korean, as every text the user reads is written; the interface shows it in its language.
    const std::string subject = "잠금 파일 " + lockPath.string() + "을(를) 사용할 수 없습니다: 그 폴더 " + folder;
    // A folder Ulvo did not make is never to be changed on its word: what is wrong with it, and
    // what to do with the setting that led there.
    const auto notUlvos = adviceForFolderUlvoDidNotMake(problem.path);
    switch (problem.fault) {
    case LockPathFault::cannotCreate:
        return "잠금 파일 " + lockPath.string() + "의 폴더 " + folder + "을(를) 만들지 못했습니다: " +
               koreanErrorWords(problem.error) + "." +
               adviceForFolderThatRefusedCreation(problem.path.parent_path(), problem.error);
    case LockPathFault::cannotOpen:
        return subject + "을(를) 열지 못했습니다: " + koreanErrorWords(problem.error) + ".";
    case LockPathFault::symbolicLink:
        if (notUlvos) {
            return subject + "은(는) " + userWords(problem.owner) +
                   "의 심볼릭 링크이고, 잠금은 실제 폴더 안에만 둡니다. " + *notUlvos;
        }
        if (problem.owner == ::geteuid()) {
            return subject + "은(는) 심볼릭 링크이고, 잠금은 실제 폴더 안에만 둡니다. 링크 자리에 폴더를 둔 뒤 "
                             "다시 시도하세요.";
        }
        return subject + "은(는) 자신이 아닌 " + userWords(problem.owner) +
               "의 심볼릭 링크라서 잠금을 어디에 둘지 그 사용자가 정합니다. 그 주인이나 root가 링크를 지운(rm " +
               quoted + ") 뒤 다시 시도하세요.";
    case LockPathFault::wrongKind: {
        const std::string wrongKind = "잠금 파일 " + lockPath.string() + "을(를) 사용할 수 없습니다: " + folder +
                                      "은(는) 폴더가 아니라 " + koreanFileKindWords(problem.foundInstead) + "입니다.";
        if (notUlvos) return wrongKind + " " + *notUlvos;
        return wrongKind + " 그것을 다른 곳으로 옮긴(mv " + quoted + " " +
               shellQuoted(problem.path.string() + ".moved") + ") 뒤 다시 시도하세요.";
    }
    case LockPathFault::foreignOwner:
        if (notUlvos) {
            return subject + "은(는) 자신(" + userWords(::geteuid()) + ")이 아닌 " + userWords(problem.owner) +
                   "의 것이라 그 사용자가 잠금을 잡거나 지울 수 있습니다. " + *notUlvos;
        }
        return subject + "은(는) 자신(" + userWords(::geteuid()) + ")이 아닌 " + userWords(problem.owner) +
               "의 것이라 그 사용자가 잠금을 잡거나 지울 수 있습니다. root가 자신에게 넘겨주게 한(chown -R " +
               userNameForCommands(::geteuid()) + " " + quoted + ") 뒤 다시 시도하세요.";
    case LockPathFault::openToOthers:
        if (notUlvos) {
            return subject + "은(는) 다른 사용자에게 열려 있어(모드 " + permissionText(problem.mode) +
                   ") 그들이 잠금을 잡거나 지울 수 있습니다. " + *notUlvos;
        }
        return subject + "은(는) 다른 사용자에게 열려 있어(모드 " + permissionText(problem.mode) +
               ") 그들이 잠금을 잡거나 지울 수 있습니다. 자신만 쓸 수 있게 바꾼(chmod go-w " + quoted +
               ") 뒤 다시 시도하세요.";
    }
    return subject + "을(를) 사용할 수 없습니다.";
}

namespace {

bool lockFileThere(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

std::string privateLockFileProblemText(const PrivatePathProblem& problem) {
    const auto quoted = shellQuoted(problem.path);
    const std::string fileSubject = "잠금 파일 " + problem.path.string() + "을(를) 사용할 수 없습니다: ";
    switch (problem.fault) {
    case LockPathFault::cannotCreate:
    case LockPathFault::cannotOpen: {
        const auto folder = shellQuoted(problem.path.parent_path());
        std::string advice;
        if (problem.error == EROFS) {
            advice = " 그 폴더는 읽기 전용으로 마운트된 파일 시스템에 있어 아무것도 저장할 수 없습니다: "
                     "ULVO_DEFAULTS_DIR을(를) 쓸 수 있는 자신의 폴더로 바꾼 뒤 다시 시도하세요.";
        } else if ((problem.error == EACCES || problem.error == EPERM) && !lockFileThere(problem.path)) {
            // Nothing there: the folder refused a new file.
            advice = adviceForFolderThatRefusedCreation(problem.path.parent_path(), problem.error);
        } else if (problem.error == EACCES || problem.error == EPERM) {
            advice = " 파일과 그 폴더가 자신의 것이고 쓸 수 있는지 확인한(ls -ld " + folder + " " + quoted +
                     ") 뒤 다시 시도하세요.";
        } else if (problem.error == ENOSPC || problem.error == EDQUOT) {
            advice = " 그곳의 공간을 비운 뒤 다시 시도하세요.";
        }
        return "잠금 파일 " + problem.path.string() + "을(를) 열지 못했습니다: " + koreanErrorWords(problem.error) +
               "." + advice;
    }
    case LockPathFault::symbolicLink:
        return fileSubject + "파일이 아니라 " + userWords(problem.owner) + "의 심볼릭 링크입니다. 링크를 지운(rm " +
               quoted + ") 뒤 다시 시도하세요.";
    case LockPathFault::wrongKind:
        return fileSubject + "파일이 아니라 " + koreanFileKindWords(problem.foundInstead) + "입니다. 그것을 지운(rm " +
               (problem.foundInstead == "a folder" ? "-r " : "") + quoted + ") 뒤 다시 시도하세요.";
    case LockPathFault::foreignOwner:
        return fileSubject + "자신(" + userWords(::geteuid()) + ")이 아닌 " + userWords(problem.owner) +
               "의 것이라 그 사용자가 잠금을 잡을 수 있습니다. 그 주인이나 root가 지운(rm " + quoted +
               ") 뒤 다시 시도하세요.";
    case LockPathFault::openToOthers:
        return fileSubject + "다른 사용자가 열 수 있어(모드 " + permissionText(problem.mode) +
               ") 그들이 잠금을 잡을 수 있습니다. 지운(rm " + quoted +
               ") 뒤 다시 시도하세요: 그 자리에 자신만의 파일을 새로 만듭니다.";
    }
    return "잠금 파일 " + problem.path.string() + "을(를) 사용할 수 없습니다.";
}

} // namespace ulvo::platform
