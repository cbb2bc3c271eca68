#include "App/Interface/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/PrivatePaths.h"
#include "Platform/Shared/InstanceAddress.h"
#include "Foundation/Clock.h"
#include "Foundation/MonotonicTime.h"
#include "Foundation/TerminalText.h"
#include "Foundation/Sleeper.h"

namespace ulvo {

namespace {

using InstanceClock = std::chrono::steady_clock;

std::string instanceSystemErrorText(int error) {
    return std::strerror(error);
}

// Closes a descriptor however the function that opened it ends.
class InstanceSocketDescriptor {
public:
    explicit InstanceSocketDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~InstanceSocketDescriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    InstanceSocketDescriptor(const InstanceSocketDescriptor&) = delete;
    InstanceSocketDescriptor& operator=(const InstanceSocketDescriptor&) = delete;
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

private:
    int descriptor_;
};

int instanceMillisecondsLeft(MonotonicInstant now, MonotonicInstant deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    if (left <= 0) return 0;
    return left > 0x7fffffff ? 0x7fffffff : static_cast<int>(left);
}

// One connection's exchange. `busy` when the running interface turned the connection away
// before it read the request: nothing was carried out, and trying again later may succeed.
struct InstanceAttempt {
    bool busy = false;
    InstanceSendResult result;
};

InstanceAttempt attemptInstanceRequest(const sockaddr_un& address, const std::string& line, const Clock& clock,
                                       MonotonicInstant deadline) {
    using Outcome = InstanceSendResult::Outcome;
    const auto finished = [](Outcome outcome, std::string problem) {
        return InstanceAttempt{false, {outcome, std::move(problem), 0}};
    };
    const auto busy = [](std::string problem) {
        return InstanceAttempt{true, {Outcome::noAnswer, std::move(problem), 0}};
    };

    const InstanceSocketDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return finished(Outcome::refused, instanceSystemErrorText(errno));
    // A local connect completes or fails at once; EAGAIN means the listener's queue is full.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EAGAIN) return busy("its queue of connections is full");
        return finished(Outcome::nobodyListening, instanceSystemErrorText(errno));
    }
    // The socket file was looked at before, but another user's socket may have taken its place
    // since: whoever listens on the connection made is what counts, before anything is sent.
    ucred listener{};
    socklen_t listenerSize = sizeof listener;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &listener, &listenerSize) != 0)
        return finished(Outcome::refused, "cannot tell who listens there: " + instanceSystemErrorText(errno));
    if (listener.uid != ::getuid())
        return finished(Outcome::refused, std::string(address.sun_path) + " is answered by a program of " +
                                              platform::userDescription(listener.uid) +
                                              ", not by your Ulvo; nothing was sent to it");

    std::size_t written = 0;
    while (written < line.size()) {
        pollfd ready{socket.get(), POLLOUT, 0};
        if (::poll(&ready, 1, instanceMillisecondsLeft(clock.monotonicNow(), deadline)) <= 0)
            return finished(Outcome::noAnswer, "the running Ulvo did not take the request in time");
        // MSG_NOSIGNAL: a listener that went away must not end this process by a signal.
        const auto sent = ::send(socket.get(), line.data() + written, line.size() - written, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            if (errno == EPIPE || errno == ECONNRESET) return busy("it closed the connection before reading it");
            return finished(Outcome::noAnswer, instanceSystemErrorText(errno));
        }
        written += static_cast<std::size_t>(sent);
    }

    std::string answer;
    while (!answer.ends_with('\n')) {
        pollfd ready{socket.get(), POLLIN, 0};
        if (::poll(&ready, 1, instanceMillisecondsLeft(clock.monotonicNow(), deadline)) <= 0)
            return finished(Outcome::noAnswer, answer.empty() ? "the running Ulvo did not answer in time, so whether "
                                                                "it carried the request out is not known"
                                                              : "the running Ulvo did not finish its answer in time");
        char buffer[4096];
        const auto count = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (count < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            // Reset: closed with the request unread.
            if (errno == ECONNRESET) return busy("it closed the connection without reading the request");
            return finished(Outcome::noAnswer, instanceSystemErrorText(errno));
        }
        // The request is answered once it was carried out, so a close without a word means it
        // was not: the connection was turned away.
        if (count == 0 && answer.empty()) return busy("it closed the connection without an answer");
        if (count == 0) return finished(Outcome::noAnswer, "the running Ulvo gave an answer that is not understood");
        answer.append(buffer, static_cast<std::size_t>(count));
        if (answer.size() > InstanceMessage::maximumAnswerBytes)
            return finished(Outcome::noAnswer, "the running Ulvo gave an answer that is not understood");
    }
    const auto decoded = InstanceMessage::decodeAnswer(answer);
    if (!decoded) return finished(Outcome::noAnswer, "the running Ulvo gave an answer that is not understood");
    if (decoded->carriedOut) return finished(Outcome::delivered, {});
    auto notCarriedOut = finished(Outcome::notCarriedOut, decoded->reason);
    notCarriedOut.result.status = decoded->status;
    return notCarriedOut;
}

} // namespace

std::string instanceFolderProblemText(const InstanceFolderFinding& finding) {
    using Fault = InstanceFolderFinding::Fault;
    const auto quoted = platform::shellQuoted(finding.path);
    // Only a folder Ulvo makes for itself is ever offered for removal or a change of mode: the
    // session's folder may be any folder at all (`/`, `/tmp`, a home), and what is wrong there is
    // the variable that names it.
    const bool ulvosOwn = finding.ours && finding.path.filename().string().rfind("ulvo-", 0) == 0;
    if (!ulvosOwn) {
        const std::string named = "$XDG_RUNTIME_DIR (" + finding.path.string() + ")";
        const std::string runtimeFolder = "/run/user/" + std::to_string(finding.user);
        const std::string fixVariable = "Set XDG_RUNTIME_DIR to your own runtime folder (usually " + runtimeFolder +
                                        "), or unset it, and start Ulvo again.";
        switch (finding.fault) {
        case Fault::symbolicLink:
            return named + " is a symbolic link that leads to no folder, so it is not your session's runtime folder. " +
                   fixVariable;
        case Fault::notAFolder:
            return named + " is not a folder, so it is not your session's runtime folder. " + fixVariable;
        case Fault::foreignOwner:
            return named + " belongs to " + platform::userDescription(finding.owner) + ", not to you (" +
                   platform::userDescription(finding.user) +
                   "), so it is not your session's runtime folder, and another user could decide whether your Ulvo "
                   "starts. " +
                   fixVariable;
        case Fault::openToOthers:
            // The session's own folder that lost its mode is put right; any other folder is not one
            // to make private, whatever the variable says.
            if (finding.path.lexically_normal() == std::filesystem::path(runtimeFolder)) {
                return named + " is open to other users (mode " + platform::permissionText(finding.mode) +
                       "), so they could decide whether your Ulvo starts. Make it private again (chmod 700 " + quoted +
                       ") and start Ulvo again.";
            }
            return named + " is open to other users (mode " + platform::permissionText(finding.mode) +
                   "), so it is not your session's runtime folder, which only you may change, and they could decide "
                   "whether your Ulvo starts. " +
                   fixVariable;
        }
        return named + " cannot be used. " + fixVariable;
    }
    const std::string named = finding.path.string();
    const std::string elsewhere = "or set TMPDIR to a folder of your own";
    const bool theirs = finding.owner != finding.user;
    switch (finding.fault) {
    case Fault::symbolicLink:
        return named + " is a symbolic link, and Ulvo keeps its lock only in a folder of your own. " +
               (theirs ? "The link belongs to " + platform::userDescription(finding.owner) +
                             "; have it removed (by that user or root: rm " + quoted + "), "
                       : "Remove the link (rm " + quoted + ") and start Ulvo again, ") +
               elsewhere + ".";
    case Fault::notAFolder:
        return named + " is not a folder. " +
               (theirs ? "It belongs to " + platform::userDescription(finding.owner) +
                             "; have it removed (by that user or root: rm " + quoted + "), "
                       : "Remove it (rm " + quoted + ") and start Ulvo again, ") +
               elsewhere + ".";
    case Fault::foreignOwner:
        return named + " belongs to " + platform::userDescription(finding.owner) + ", not to you (" +
               platform::userDescription(finding.user) +
               "), so another user could decide whether your Ulvo starts. Have it removed (by its owner or root: rm "
               "-r " +
               quoted + "), " + elsewhere + ".";
    case Fault::openToOthers:
        return named + " is open to other users (mode " + platform::permissionText(finding.mode) +
               "), so they could decide whether your Ulvo starts. Make it private (chmod 700 " + quoted +
               ") and start Ulvo again, " + elsewhere + ".";
    }
    return named + " cannot be used, " + elsewhere + ".";
}

std::unique_ptr<InstanceFolder> InstanceFolder::open(const InstanceAddress& address, std::string* problem) {
    const auto path = address.folderPath();
    const bool ours = address.folder == InstanceAddress::Folder::privateTemporary;
    const auto fail = [problem](std::string text) {
        if (problem) *problem = std::move(text);
        return std::unique_ptr<InstanceFolder>();
    };
    const auto found = [&](InstanceFolderFinding::Fault fault, uid_t owner, mode_t mode) {
        return fail(instanceFolderProblemText({fault, path, ours, owner, mode, ::getuid()}));
    };
    // What the messages call the folder, and the way out when it cannot be put right.
    const std::string named = ours ? path.string() : "$XDG_RUNTIME_DIR (" + path.string() + ")";
    const std::string elsewhere = ours ? "or set TMPDIR to a folder of your own"
                                       : "or set XDG_RUNTIME_DIR to your own runtime folder (or unset it)";

    // A system error alone says what went wrong, not what to do: the first way out is to put the
    // folder (or the one it is made in) right, the other to use another.
    const auto quoted = platform::shellQuoted(path);
    if (ours && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("cannot create the folder " + named + ": " + instanceSystemErrorText(errno) +
                    ". Check that you may write to " + platform::shellQuoted(path.parent_path()) +
                    " and that it is not on a read-only file system (ls -ld " +
                    platform::shellQuoted(path.parent_path()) + "), " + elsewhere + ".");
    // The folder of our own is never reached through a link: whoever made the link would choose
    // where the lock is.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (ours ? O_NOFOLLOW : 0));
    if (descriptor < 0) {
        const int error = errno;
        struct stat link {};
        const bool exists = ::lstat(path.c_str(), &link) == 0;
        if (exists && S_ISLNK(link.st_mode))
            return found(InstanceFolderFinding::Fault::symbolicLink, link.st_uid, link.st_mode);
        if (exists && !S_ISDIR(link.st_mode))
            return found(InstanceFolderFinding::Fault::notAFolder, link.st_uid, link.st_mode);
        return fail("cannot open the folder " + named + ": " + instanceSystemErrorText(error) +
                    ". Check that it is yours and that you may open it (ls -ld " + quoted + "), " + elsewhere + ".");
    }
    InstanceSocketDescriptor opened(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return fail("cannot read the folder " + named + ": " + instanceSystemErrorText(errno) + ".");
    if (status.st_uid != ::getuid())
        return found(InstanceFolderFinding::Fault::foreignOwner, status.st_uid, status.st_mode);
    // Others may look into the session's folder, but nobody else may add to it; the folder of our
    // own is closed to them entirely.
    const mode_t foreignAccess = ours ? (S_IRWXG | S_IRWXO) : (S_IWGRP | S_IWOTH);
    if ((status.st_mode & foreignAccess) != 0)
        return found(InstanceFolderFinding::Fault::openToOthers, status.st_uid, status.st_mode);
    const int kept = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) return fail("cannot keep the folder " + named + " open: " + instanceSystemErrorText(errno) + ".");
    return std::unique_ptr<InstanceFolder>(new InstanceFolder(kept, path, ours));
}

InstanceFolder::~InstanceFolder() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<std::string> InstanceFolder::problemWithItsPath() const {
    const auto quoted = platform::shellQuoted(path_);
    const std::string parent = path_.parent_path().string();
    const std::string remedy =
        ours_ ? " Other users can rename what is in " + parent +
                    "; set TMPDIR to a folder of your own (or XDG_RUNTIME_DIR to your session's folder) and start "
                    "Ulvo again."
              : " Make sure only you can change $XDG_RUNTIME_DIR and what leads to it, or unset it, and start Ulvo "
                "again.";
    struct stat held {};
    if (::fstat(descriptor_, &held) != 0)
        return "cannot read the folder " + path_.string() + ": " + instanceSystemErrorText(errno) + ".";
    if (held.st_uid != ::getuid())
        return "the folder " + path_.string() + " now belongs to " + platform::userDescription(held.st_uid) + "." +
               remedy;
    const mode_t foreignAccess = ours_ ? (S_IRWXG | S_IRWXO) : (S_IWGRP | S_IWOTH);
    if ((held.st_mode & foreignAccess) != 0) {
        return "the folder " + path_.string() + " is now open to other users (mode " +
               platform::permissionText(held.st_mode) + "). Make it private (chmod 700 " + quoted +
               ") and start Ulvo again.";
    }
    // The folder of our own is never reached through a link; the session's folder may be.
    struct stat named {};
    if ((ours_ ? ::lstat(path_.c_str(), &named) : ::stat(path_.c_str(), &named)) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return path_.string() + " is gone: the folder was renamed or removed while Ulvo started." + remedy;
        return "cannot look at " + path_.string() + " again: " + instanceSystemErrorText(error) + ".";
    }
    if (named.st_dev == held.st_dev && named.st_ino == held.st_ino && S_ISDIR(named.st_mode)) return std::nullopt;
    std::string instead;
    if (S_ISLNK(named.st_mode)) {
        instead = "a symbolic link";
    } else if (!S_ISDIR(named.st_mode)) {
        instead = "something other than a folder";
    } else {
        instead = "another folder";
    }
    if (named.st_uid != ::getuid()) instead += " of " + platform::userDescription(named.st_uid);
    return path_.string() + " is no longer the folder Ulvo checked: it was renamed away while Ulvo started, and " +
           instead + " is there now." + remedy;
}

std::unique_ptr<InstanceListeningSocket> InstanceListeningSocket::listen(const InstanceFolder& folder,
                                                                         const std::filesystem::path& socketPath,
                                                                         std::string* problem) {
    const auto fail = [problem](std::string text) {
        if (problem) *problem = std::move(text);
        return std::unique_ptr<InstanceListeningSocket>();
    };
    const auto named = socketPath.string();
    if (socketPath.parent_path() != folder.path() || !socketPath.has_filename())
        return fail(named + " is not in the folder " + folder.path().string() + ".");
    // A descriptor of the folder of this object's own: the socket is bound by a name that leads
    // through it, so it must stay open for as long as the socket may be looked up by that name.
    const int held = ::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (held < 0)
        return fail("cannot keep the folder " + folder.path().string() + " open: " + instanceSystemErrorText(errno) +
                    ".");
    std::unique_ptr<InstanceListeningSocket> made(new InstanceListeningSocket(held, socketPath.filename().string()));

    // Bound under a name of this process's own first, and put in place by a rename: the socket
    // appears at its name whole, listening and owner-only, and replaces one a crashed run left.
    made->temporaryName_ = "." + made->name_ + "." + std::to_string(::getpid()) + ".new";
    ::unlinkat(held, made->temporaryName_.c_str(), 0); // an earlier process of the same id crashed
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // /proc/self/fd/<n> is the held folder itself, wherever its path now leads.
    const std::string bound = "/proc/self/fd/" + std::to_string(held) + "/" + made->temporaryName_;
    if (bound.size() >= sizeof address.sun_path) return fail(named + " is too long a name for a local socket.");
    std::memcpy(address.sun_path, bound.c_str(), bound.size() + 1);
    InstanceSocketDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return fail("cannot make a local socket: " + instanceSystemErrorText(errno) + ".");
    // The file a socket is bound to takes the socket's own mode: owner only from the start.
    if (::fchmod(socket.get(), 0600) != 0)
        return fail("cannot make the socket private: " + instanceSystemErrorText(errno) + ".");
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        if (::access("/proc/self/fd", F_OK) != 0)
            return fail("cannot make the socket " + named +
                        ": /proc is not mounted, and Ulvo makes its socket in the folder it checked through it.");
        return fail("cannot make the socket " + named + ": " + instanceSystemErrorText(error) + ".");
    }
    struct stat socketFile {};
    if (::fstatat(held, made->temporaryName_.c_str(), &socketFile, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISSOCK(socketFile.st_mode)) {
        ::unlinkat(held, made->temporaryName_.c_str(), 0);
        return fail("cannot find the socket just made for " + named + ".");
    }
    made->made_ = true;
    made->device_ = static_cast<std::uint64_t>(socketFile.st_dev);
    made->inode_ = static_cast<std::uint64_t>(socketFile.st_ino);
    // Where a socket's own mode does not carry over to its file, the file is made private before
    // it takes its name.
    if ((socketFile.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmodat(held, made->temporaryName_.c_str(), 0600, 0) != 0)
        return fail("cannot make the socket " + named + " private: " + instanceSystemErrorText(errno) + ".");
    if (::listen(socket.get(), 50) != 0)
        return fail("cannot listen at " + named + ": " + instanceSystemErrorText(errno) + ".");
    if (::renameat(held, made->temporaryName_.c_str(), held, made->name_.c_str()) != 0) {
        const int error = errno;
        if (error == EISDIR || error == ENOTEMPTY || error == EEXIST)
            return fail(named + " is a folder, not Ulvo's socket. Remove it (rm -r " +
                        platform::shellQuoted(socketPath) + ") and start Ulvo again.");
        return fail("cannot put the socket in place at " + named + ": " + instanceSystemErrorText(error) + ".");
    }
    made->temporaryName_.clear();

    // Looked at again now that it listens: the folder's path must still lead here, where later
    // starts look, and the socket there must be the one made.
    if (auto moved = folder.problemWithItsPath()) return fail(std::move(*moved));
    struct stat placed {};
    if (::fstatat(held, made->name_.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(placed.st_mode) ||
        static_cast<std::uint64_t>(placed.st_dev) != made->device_ ||
        static_cast<std::uint64_t>(placed.st_ino) != made->inode_ || placed.st_uid != ::getuid() ||
        (placed.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail("the socket at " + named + " was changed or replaced as soon as it was made; start Ulvo again.");
    made->socket_ = socket.release();
    return made;
}

InstanceListeningSocket::~InstanceListeningSocket() {
    removeSocketFile();
    if (socket_ >= 0) ::close(socket_);
    ::close(folder_);
}

int InstanceListeningSocket::takeDescriptor() {
    return std::exchange(socket_, -1);
}

void InstanceListeningSocket::removeSocketFile() {
    if (!made_) return;
    made_ = false;
    const auto& name = temporaryName_.empty() ? name_ : temporaryName_;
    struct stat status {};
    if (::fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_dev) != device_ || static_cast<std::uint64_t>(status.st_ino) != inode_)
        return;
    ::unlinkat(folder_, name.c_str(), 0);
}

InstanceLock::InstanceLock(const std::filesystem::path& path, const InstanceFolder* folder)
    : path_(path), folder_(folder) {}

InstanceLock::~InstanceLock() {
    // Closing the descriptor releases the lock.
    if (descriptor_ >= 0) ::close(descriptor_);
}

InstanceLock::Outcome InstanceLock::tryAcquire() {
    if (held_) return Outcome::acquired;
    if (descriptor_ < 0) {
        // Close-on-exec: the helper processes the interface starts must not keep it running.
        // Non-blocking and no controlling terminal: whatever sits in the file's place, opening it
        // must not hang or take over anything.
        const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
        descriptor_ = folder_ ? ::openat(folder_->descriptor(), path_.filename().c_str(), flags, 0600)
                              : ::open(path_.c_str(), flags, 0600);
        const auto quoted = platform::shellQuoted(path_);
        if (descriptor_ < 0) {
            const int error = errno;
            if (error == ELOOP) {
                problem_ = path_.string() + " is a symbolic link, not Ulvo's lock file. Remove it (rm " + quoted +
                           ") and start Ulvo again.";
            } else if (error == EISDIR) {
                problem_ = path_.string() + " is a folder, not Ulvo's lock file. Remove it (rm -r " + quoted +
                           ") and start Ulvo again.";
            } else {
                problem_ = "cannot open the lock file " + path_.string() + ": " + instanceSystemErrorText(error) + ".";
            }
            return Outcome::unavailable;
        }
        struct stat status {};
        const bool readable = ::fstat(descriptor_, &status) == 0;
        std::string wrong;
        if (!readable) {
            wrong = "cannot read the lock file " + path_.string() + ": " + instanceSystemErrorText(errno) + ".";
        } else if (status.st_uid != ::getuid()) {
            wrong = path_.string() + " belongs to " + platform::userDescription(status.st_uid) +
                    ", not to you. Have it removed (by its owner or root: rm " + quoted + ") and start Ulvo again.";
        } else if (!S_ISREG(status.st_mode)) {
            wrong = path_.string() + " is not a plain file, so it cannot be Ulvo's lock file. Remove it (rm " + quoted +
                    ") and start Ulvo again.";
        }
        if (!wrong.empty()) {
            problem_ = std::move(wrong);
            ::close(descriptor_);
            descriptor_ = -1;
            return Outcome::unavailable;
        }
        folder_ = nullptr;
    }
    const auto tried = platform::tryExclusiveLock(descriptor_);
    if (tried == platform::ExclusiveLockTry::taken) {
        held_ = true;
        return Outcome::acquired;
    }
    if (tried == platform::ExclusiveLockTry::heldElsewhere) return Outcome::heldByAnother;
    problem_ = "cannot lock " + path_.string() + ": " + instanceSystemErrorText(errno) + ".";
    return Outcome::unavailable;
}

InstanceSendResult sendInstanceRequest(const std::filesystem::path& socketPath, const InstanceRequest& request,
                                       std::chrono::milliseconds timeout) {
    static const SystemClock systemClock;
    static SystemSleeper systemSleeper;
    return sendInstanceRequest(socketPath, request, timeout, systemClock, systemSleeper);
}

InstanceSendResult sendInstanceRequest(const std::filesystem::path& socketPath, const InstanceRequest& request,
                                       std::chrono::milliseconds timeout, const Clock& clock, Sleeper& sleeper) {
    using Outcome = InstanceSendResult::Outcome;
    const auto deadline = clock.monotonicNow() + timeout;
    const auto line = InstanceMessage::encode(request);
    if (!line) {
        // The URL is quoted made safe and cut short: it may be long or full of escape sequences.
        const std::string why = "only an automation URL of at most " +
                                std::to_string(InstanceMessage::maximumRequestBytes) +
                                " bytes without control characters is passed on";
        return {Outcome::refused, "the request cannot be sent (" + why + "): " + terminalSafeText(request.url), 0};
    }

    struct stat status {};
    if (::lstat(socketPath.c_str(), &status) != 0) return {Outcome::nobodyListening, instanceSystemErrorText(errno), 0};
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::getuid())
        return {Outcome::refused, socketPath.string() + " is not a socket of this user", 0};

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.string().size() >= sizeof address.sun_path)
        return {Outcome::refused, socketPath.string() + " is too long for a local socket", 0};
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);

    double pause = firstInstanceSendRetryPause;
    for (int attempt = 1;; ++attempt) {
        auto tried = attemptInstanceRequest(address, *line, clock, deadline);
        tried.result.attempts = attempt;
        if (!tried.busy) return tried.result;
        // Busy: its open connections are closed or time out within moments, so another try soon
        // is likely to be taken, as long as there is time for it.
        if (attempt >= maximumInstanceSendAttempts || deadline - clock.monotonicNow() <= durationFromSeconds(pause)) {
            return {Outcome::noAnswer,
                    "the running Ulvo is busy and turned the request away " + std::to_string(attempt) +
                        (attempt == 1 ? " time" : " times") + " (" + tried.result.problem + "); try again in a moment",
                    attempt};
        }
        sleeper.sleep(pause);
        pause = std::min(pause * 2, longestInstanceSendRetryPause);
    }
}

InstanceClaim claimInstanceOrForward(const InstanceAddress& address, const std::vector<InstanceRequest>& requests,
                                     std::chrono::milliseconds patience) {
    using Outcome = InstanceClaim::Outcome;
    const auto deadline = InstanceClock::now() + patience;
    const auto timeLeft = [deadline] {
        return std::chrono::milliseconds(std::max(1, instanceMillisecondsLeft(InstanceClock::now(), deadline)));
    };
    const auto activate = InstanceRequest::activate();
    const std::size_t wanted = std::max<std::size_t>(requests.size(), 1);
    std::size_t delivered = 0;
    const auto pending = [&]() -> const InstanceRequest& { return requests.empty() ? activate : requests[delivered]; };

    // What the running interface said of the requests it took and did not carry out.
    std::vector<InstanceClaim::NotCarriedOut> notCarriedOut;
    // Whether the running interface took the request, noting what it said when it did not carry
    // it out: such a request is never sent again.
    const auto takenBy = [&notCarriedOut](const InstanceSendResult& sent) {
        if (sent.outcome == InstanceSendResult::Outcome::notCarriedOut)
            notCarriedOut.push_back({sent.status, sent.problem});
        return sent.outcome == InstanceSendResult::Outcome::delivered ||
               sent.outcome == InstanceSendResult::Outcome::notCarriedOut;
    };
    const auto forwarded = [&notCarriedOut] {
        InstanceClaim claim{Outcome::forwarded, nullptr, {}};
        claim.notCarriedOut = std::move(notCarriedOut);
        return claim;
    };
    std::string unavailable;
    auto folder = InstanceFolder::open(address, &unavailable);
    auto lock = std::make_unique<InstanceLock>(address.lockPath, folder.get());
    std::string lastProblem;
    while (true) {
        auto state = folder ? lock->tryAcquire() : InstanceLock::Outcome::unavailable;
        if (folder && state == InstanceLock::Outcome::unavailable) unavailable = lock->problem();
        switch (state) {
        case InstanceLock::Outcome::acquired:
            return {Outcome::primary, std::move(lock), {}, delivered, std::move(folder)};
        case InstanceLock::Outcome::unavailable:
            // Whether an interface runs cannot be told from the lock: one that answers at the
            // address takes the requests, and otherwise none may start.
            while (delivered < wanted) {
                const auto sent = sendInstanceRequest(address.socketPath, pending(), timeLeft());
                if (!takenBy(sent)) break;
                ++delivered;
            }
            if (delivered >= wanted) return forwarded();
            return {Outcome::unavailable, nullptr, unavailable, delivered};
        case InstanceLock::Outcome::heldByAnother: break;
        }
        const auto sent = sendInstanceRequest(address.socketPath, pending(), timeLeft());
        switch (sent.outcome) {
        case InstanceSendResult::Outcome::delivered:
        case InstanceSendResult::Outcome::notCarriedOut:
            takenBy(sent);
            ++delivered;
            if (delivered >= wanted) return forwarded();
            continue;
        case InstanceSendResult::Outcome::noAnswer:
        case InstanceSendResult::Outcome::refused: return {Outcome::notAnswered, nullptr, sent.problem};
        case InstanceSendResult::Outcome::nobodyListening: lastProblem = sent.problem; break;
        }
        if (InstanceClock::now() >= deadline)
            return {Outcome::notAnswered, nullptr, "the running Ulvo does not listen (" + lastProblem + ")"};
        // The other interface holds the lock but is still starting: it listens within moments.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace ulvo
