#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/Interface/QuillaneInstanceMessage.h"

namespace ulvo {

struct QuillaneInstanceAddress;

// The lock that marks the running interface of an instance address. Held from before the
// interface starts until the process ends; the kernel releases it when the process dies.
class QuillaneInstanceLock {
public:
    enum class Outcome {
        acquired,
        // Another process holds it: an interface runs, or is starting.
        heldByAnother,
        // The lock file cannot be used (unwritable folder, a file of another user); `problem`
        // says why. The interface then runs without being the single one.
        unavailable,
    };

    explicit QuillaneInstanceLock(const std::filesystem::path& path);
    ~QuillaneInstanceLock();
    QuillaneInstanceLock(const QuillaneInstanceLock&) = delete;
    QuillaneInstanceLock& operator=(const QuillaneInstanceLock&) = delete;

    // Tries once, without waiting.
    Outcome tryAcquire();
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    bool held_ = false;
    std::string problem_;
};

// Sends one request to the interface listening at `socketPath` and waits for its answer, all
// within `timeout`. Plain sockets and no Qt: this runs before any application object exists and
// needs no display. Only a socket file owned by this user is spoken to.
struct QuillaneInstanceSendResult {
    enum class Outcome {
        delivered,
        // Nothing listens there (no socket file, or a stale one nobody accepts on).
        nobodyListening,
        // Connected, but no answer came in time, or the connection closed without one (the
        // request was refused).
        noAnswer,
        // The socket is not one this user may trust, or the request cannot be written.
        refused,
    };
    Outcome outcome = Outcome::nobodyListening;
    std::string problem;
};
QuillaneInstanceSendResult sendInstanceRequest(const std::filesystem::path& socketPath,
                                               const QuillaneInstanceRequest& request,
                                               std::chrono::milliseconds timeout);

// Either this process becomes the running interface (it then holds `lock`), or it hands its
// requests to the one that runs. While another process holds the lock but does not listen yet
// (it is starting), the requests are tried again until `patience` runs out; if that process goes
// away meanwhile, this one takes its place.
struct QuillaneInstanceClaim {
    enum class Outcome {
        // This process is the running interface; the requests are its own to carry out.
        primary,
        // Every request was carried out by the running interface.
        forwarded,
        // An interface holds the lock but did not take the requests; `problem` says how.
        notAnswered,
        // No single-instance coordination is possible; run anyway. `problem` says why.
        unavailable,
    };
    Outcome outcome = Outcome::unavailable;
    std::unique_ptr<QuillaneInstanceLock> lock;
    std::string problem;
    // How many of the requests, from the first, the other interface carried out before this one
    // became primary (it ended part-way); the rest are this process's own.
    std::size_t deliveredCount = 0;
};
QuillaneInstanceClaim claimInstanceOrForward(const QuillaneInstanceAddress& address,
                                             const std::vector<QuillaneInstanceRequest>& requests,
                                             std::chrono::milliseconds patience);

} // namespace ulvo
