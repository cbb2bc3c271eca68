#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "App/Interface/InstanceMessage.h"

namespace ulvo {

struct InstanceAddress;

class Clock;
class Sleeper;

// What InstanceFolder::open found wrong with the folder of an instance address.
struct InstanceFolderFinding {
    enum class Fault {
        // A symbolic link where the folder should be (one that leads nowhere, for the session's).
        symbolicLink,
        // Something other than a folder.
        notAFolder,
        // A folder of another user.
        foreignOwner,
        // A folder others may change (or, for a folder of Ulvo's own, look into).
        openToOthers,
    };
    Fault fault = Fault::foreignOwner;
    std::filesystem::path path;
    // The folder is Ulvo's own private temporary folder rather than the session's
    // ($XDG_RUNTIME_DIR).
    bool ours = false;
    // Owner and mode of what is at the path.
    uid_t owner = 0;
    mode_t mode = 0;
    // This user.
    uid_t user = 0;
};

// What is wrong and what to do, naming the full path. Only Ulvo's own folder ("ulvo-<uid>" in a
// temporary folder) is ever offered for removal or a change of mode; for the session's folder
// the words say what is wrong with $XDG_RUNTIME_DIR and to set it to the user's own runtime
// folder or unset it (or, for the user's own /run/user/<uid> that lost its mode, to make it
// private again).
std::string instanceFolderProblemText(const InstanceFolderFinding& finding);

// The folder that holds an instance's lock and socket, opened and checked: a folder (not a
// symbolic link to one, where the address says the folder is ours to make), owned by this user,
// and not open to others. Checked through the open descriptor, so what was checked is what the
// lock and the socket are made in, whatever becomes of the folder's path.
class InstanceFolder {
public:
    // Opens (and for a private temporary folder first creates, mode 0700) the folder of
    // `address`. Nothing, with the reason and what to do about it in `problem`, when the folder
    // cannot be trusted or used.
    static std::unique_ptr<InstanceFolder> open(const InstanceAddress& address, std::string* problem);
    ~InstanceFolder();
    InstanceFolder(const InstanceFolder&) = delete;
    InstanceFolder& operator=(const InstanceFolder&) = delete;

    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

    // Nothing while the folder's path still leads to this folder as it was checked: the same
    // folder (device and inode), not through a symbolic link where the folder is ours to make,
    // still this user's and still closed to others. Otherwise what has become of it, naming the
    // path, and what to do: later starts look for the interface by that path, so whoever renamed
    // the folder away or replaced it decides what they find.
    std::optional<std::string> problemWithItsPath() const;

private:
    InstanceFolder(int descriptor, std::filesystem::path path, bool ours)
        : descriptor_(descriptor), path_(std::move(path)), ours_(ours) {}

    int descriptor_;
    std::filesystem::path path_;
    // A private temporary folder of ours (rather than one the session provides).
    bool ours_;
};

// The running interface's listening socket, made in its instance folder through the folder's
// held descriptor, never by the folder's path: a folder renamed away meanwhile still gets it,
// and a folder another user put in its place gets nothing. The socket file is readable and
// writable by this user only from the moment it appears, and replaces a socket a crashed run
// left at its name. Once listening, the folder's path is checked again (see
// InstanceFolder::problemWithItsPath) and so is the socket file; the socket is not kept
// when either has changed, since later starts could not reach it.
class InstanceListeningSocket {
public:
    // Listens at `socketPath`, whose folder must be `folder`'s path. Nothing, with the reason
    // (naming the path) and what to do about it in `problem`, when it cannot; nothing is left
    // behind then. Whoever calls this holds the instance lock.
    static std::unique_ptr<InstanceListeningSocket> listen(const InstanceFolder& folder,
                                                           const std::filesystem::path& socketPath,
                                                           std::string* problem);
    // Removes the socket file (see removeSocketFile) and closes what is still held.
    ~InstanceListeningSocket();
    InstanceListeningSocket(const InstanceListeningSocket&) = delete;
    InstanceListeningSocket& operator=(const InstanceListeningSocket&) = delete;

    // The listening socket, handed over once; whoever takes it closes it. The held folder stays
    // open until this object goes: the name the socket was bound by leads through it.
    int takeDescriptor();
    // Removes the socket file made here from the folder it was made in, if the file at its name
    // there is still that socket; never anything else, and never by the folder's path.
    void removeSocketFile();

private:
    InstanceListeningSocket(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}

    // A descriptor of the instance folder of this object's own.
    int folder_;
    std::string name_;
    std::string temporaryName_;
    int socket_ = -1;
    // The socket file made (device and inode), while it may still be in the folder.
    bool made_ = false;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

// The lock that marks the running interface of an instance address. Held from before the
// interface starts until the process ends; the kernel releases it when the process dies.
class InstanceLock {
public:
    enum class Outcome {
        acquired,
        // Another process holds it: an interface runs, or is starting.
        heldByAnother,
        // The lock file cannot be used (a folder, a symbolic link or a file of another user in
        // its place, an unwritable folder); `problem` says why and what to do. Whether another
        // interface runs cannot be known from the lock then.
        unavailable,
    };

    // The lock file at `path`. With `folder`, the file is made in that opened folder (by the
    // file name of `path`), whatever has become of the folder's path meanwhile; `folder` must
    // outlive every tryAcquire until the file is open.
    explicit InstanceLock(const std::filesystem::path& path, const InstanceFolder* folder = nullptr);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, without waiting.
    Outcome tryAcquire();
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path path_;
    const InstanceFolder* folder_;
    int descriptor_ = -1;
    bool held_ = false;
    std::string problem_;
};

// Sends one request to the interface listening at `socketPath` and waits for its answer, all
// within `timeout`. Plain sockets and no Qt: this runs before any application object exists and
// needs no display. Only a socket file owned by this user is spoken to.
//
// A running interface that is busy turns a connection away before reading it (its queue of
// connections is full, or it has as many open as it takes): the connection is refused, reset or
// closed without an answer. Such a connection is tried again a few times, after a short pause
// that grows each time, for as long as `timeout` allows. The request cannot have been carried
// out then, so it is never carried out twice. Time is read from `clock` and pauses are slept on
// `sleeper` (the real ones without them); polling the socket itself waits in real time.
struct InstanceSendResult {
    enum class Outcome {
        // Carried out.
        delivered,
        // Taken, but not carried out completely (a URL refused, or failed on some displays):
        // `problem` is what the running interface said and `status` the status to end with. It
        // must not be sent again.
        notCarriedOut,
        // Nothing listens there (no socket file, or a stale one nobody accepts on).
        nobodyListening,
        // Connected, but no answer came in time, or every connection was turned away.
        noAnswer,
        // The socket is not one this user may trust, or the request cannot be written.
        refused,
    };
    Outcome outcome = Outcome::nobodyListening;
    std::string problem;
    // How many connections were made or tried.
    int attempts = 0;
    // For notCarriedOut: 1 to 3, as the command line's statuses.
    int status = 0;
};
InstanceSendResult sendInstanceRequest(const std::filesystem::path& socketPath, const InstanceRequest& request,
                                       std::chrono::milliseconds timeout);
InstanceSendResult sendInstanceRequest(const std::filesystem::path& socketPath, const InstanceRequest& request,
                                       std::chrono::milliseconds timeout, const Clock& clock, Sleeper& sleeper);

// The most connections one request makes to a busy interface, and the pause before the second;
// each later pause doubles, up to the longest.
inline constexpr int maximumInstanceSendAttempts = 8;
inline constexpr double firstInstanceSendRetryPause = 0.05;
inline constexpr double longestInstanceSendRetryPause = 0.8;

// Either this process becomes the running interface (it then holds `lock`), or it hands its
// requests to the one that runs. While another process holds the lock but does not listen yet
// (it is starting), the requests are tried again until `patience` runs out; if that process goes
// away meanwhile, this one takes its place. When the lock's folder or file cannot be used, the
// requests still go to an interface that answers at the address; only when none does is the
// claim unavailable, and then no interface may start.
struct InstanceClaim {
    enum class Outcome {
        // This process is the running interface; the requests are its own to carry out.
        primary,
        // Every request was taken by the running interface: carried out, or refused with what it
        // said in `notCarriedOut`.
        forwarded,
        // An interface holds the lock but did not take the requests; `problem` says how.
        notAnswered,
        // The lock cannot be had and no running interface answered: starting one could make two
        // on one settings folder. `problem` says why and what to do about it.
        unavailable,
    };
    Outcome outcome = Outcome::unavailable;
    std::unique_ptr<InstanceLock> lock;
    std::string problem;
    // How many of the requests, from the first, the other interface carried out before this one
    // became primary (it ended part-way); the rest are this process's own.
    std::size_t deliveredCount = 0;
    // The checked folder the lock was made in (primary only), for the socket to be made in.
    std::unique_ptr<InstanceFolder> folder{};
    // The requests the running interface took but did not carry out completely, in order: the
    // status to end with and what it said (as its status line said it).
    struct NotCarriedOut {
        int status = 0;
        std::string reason;
    };
    std::vector<NotCarriedOut> notCarriedOut{};
};
InstanceClaim claimInstanceOrForward(const InstanceAddress& address, const std::vector<InstanceRequest>& requests,
                                     std::chrono::milliseconds patience);

} // namespace ulvo
