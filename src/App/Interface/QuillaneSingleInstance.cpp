/*
 * Decides whether this process becomes the one running interface or passes its requests to the one
 * that already runs. A file lock settles who is primary, and a local stream socket carries
 * requests to the holder. claimInstanceOrForward alternates between the two: it tries the lock,
 * sends one request if another process holds it, and tries the lock again. Each send and the whole
 * claim work against a fixed deadline on the steady clock, so clock changes do not stretch or cut
 * the waiting.
 */
#include "App/Interface/QuillaneSingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "App/Interface/QuillaneInstanceAddress.h"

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
    // Copying is ruled out because two owners would close the same descriptor twice, and the
    // second close could hit an unrelated file that got the number meanwhile.
    InstanceSocketDescriptor(const InstanceSocketDescriptor&) = delete;
    InstanceSocketDescriptor& operator=(const InstanceSocketDescriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// Never negative, because poll takes a negative timeout as waiting forever. A passed deadline
// gives 0, which makes poll check once and return.
int instanceMillisecondsLeft(InstanceClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - InstanceClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

QuillaneInstanceLock::QuillaneInstanceLock(const std::filesystem::path& path) : path_(path) {}

QuillaneInstanceLock::~QuillaneInstanceLock() {
    // Closing the descriptor releases the lock.
    if (descriptor_ >= 0) ::close(descriptor_);
}

QuillaneInstanceLock::Outcome QuillaneInstanceLock::tryAcquire() {
    // A repeated call after success answers from the flag and leaves the file alone.
    if (held_) return Outcome::acquired;
    // The descriptor stays open after heldByAnother, so a caller that tries again only repeats the
    // flock and not the open and the ownership check.
    if (descriptor_ < 0) {
        // Close-on-exec: the helper processes the interface starts must not keep it running.
        descriptor_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor_ < 0) {
            problem_ = "cannot open " + path_.string() + ": " + instanceSystemErrorText(errno);
            return Outcome::unavailable;
        }
        // In a shared temporary folder another user could have placed a file of that name and
        // would then decide whether this user's interface may start.
        struct stat status {};
        // The check looks at the opened descriptor and not at the path, so the file examined is
        // the very file that gets locked, even if the path is replaced in between.
        if (::fstat(descriptor_, &status) != 0 || status.st_uid != ::getuid() || !S_ISREG(status.st_mode)) {
            problem_ = path_.string() + " belongs to another user";
            ::close(descriptor_);
            // Resetting it keeps the destructor from closing the descriptor a second time and lets
            // a later try open the file afresh.
            descriptor_ = -1;
            return Outcome::unavailable;
        }
    }
    // LOCK_NB makes flock fail with EWOULDBLOCK instead of waiting while another process has the
    // lock, which is how the two cases below are told apart.
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return Outcome::acquired;
    }
    if (errno == EWOULDBLOCK) return Outcome::heldByAnother;
    problem_ = "cannot lock " + path_.string() + ": " + instanceSystemErrorText(errno);
    return Outcome::unavailable;
}

QuillaneInstanceSendResult sendInstanceRequest(const std::filesystem::path& socketPath,
                                               const QuillaneInstanceRequest& request,
                                               std::chrono::milliseconds timeout) {
    using Outcome = QuillaneInstanceSendResult::Outcome;
    // One deadline covers writing and reading together, so a slow write leaves less time for the
    // answer.
    const auto deadline = InstanceClock::now() + timeout;
    const auto line = QuillaneInstanceMessage::encode(request);
    if (!line) return {Outcome::refused, "the request cannot be sent: " + request.url};

    struct stat status {};
    // lstat does not follow links, so a symbolic link at this path fails the socket test below
    // even if it points to a real socket.
    if (::lstat(socketPath.c_str(), &status) != 0) return {Outcome::nobodyListening, instanceSystemErrorText(errno)};
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::getuid())
        return {Outcome::refused, socketPath.string() + " is not a socket of this user"};

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.string().size() >= sizeof address.sun_path)
        return {Outcome::refused, socketPath.string() + " is too long for a local socket"};
    // The length check above leaves room for the terminating zero, and the zero-initialised
    // address supplies it.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);

    // Non-blocking, so that only the poll calls wait and the deadline holds for every step.
    const InstanceSocketDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return {Outcome::refused, instanceSystemErrorText(errno)};
    // A local connect completes or fails at once; EAGAIN means the listener's queue is full.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {Outcome::nobodyListening, instanceSystemErrorText(errno)};

    std::size_t written = 0;
    while (written < line->size()) {
        pollfd ready{socket.get(), POLLOUT, 0};
        if (::poll(&ready, 1, instanceMillisecondsLeft(deadline)) <= 0)
            return {Outcome::noAnswer, "the running Ulvo did not take the request in time"};
        // MSG_NOSIGNAL: a listener that went away must not end this process by a signal.
        const auto sent = ::send(socket.get(), line->data() + written, line->size() - written, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return {Outcome::noAnswer, instanceSystemErrorText(errno)};
        }
        // send may take only part of the line; the next round continues behind the bytes already
        // taken.
        written += static_cast<std::size_t>(sent);
    }

    std::string answer;
    // The answer may arrive in pieces, so reading goes on until it is as long as the accepted one.
    // A read can also bring more than that, and the longer text then fails the comparison below.
    while (answer.size() < QuillaneInstanceMessage::acceptedAnswer.size()) {
        pollfd ready{socket.get(), POLLIN, 0};
        if (::poll(&ready, 1, instanceMillisecondsLeft(deadline)) <= 0)
            return {Outcome::noAnswer, "the running Ulvo did not answer in time"};
        char buffer[16];
        const auto count = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (count < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return {Outcome::noAnswer, instanceSystemErrorText(errno)};
        }
        if (count == 0) return {Outcome::noAnswer, "the running Ulvo refused the request"};
        answer.append(buffer, static_cast<std::size_t>(count));
    }
    if (answer != QuillaneInstanceMessage::acceptedAnswer)
        return {Outcome::noAnswer, "the running Ulvo gave an answer that is not understood"};
    return {Outcome::delivered, {}};
}

QuillaneInstanceClaim claimInstanceOrForward(const QuillaneInstanceAddress& address,
                                             const std::vector<QuillaneInstanceRequest>& requests,
                                             std::chrono::milliseconds patience) {
    using Outcome = QuillaneInstanceClaim::Outcome;
    const auto deadline = InstanceClock::now() + patience;
    auto lock = std::make_unique<QuillaneInstanceLock>(address.lockPath);
    // Counts the requests carried out so far and is also the index of the next one to send.
    std::size_t delivered = 0;
    std::string lastProblem;
    while (true) {
        switch (lock->tryAcquire()) {
        // If the holder ends after one of three requests, the next pass gets the lock here and
        // returns a count of 1, leaving the second and third to this process.
        case QuillaneInstanceLock::Outcome::acquired: return {Outcome::primary, std::move(lock), {}, delivered};
        case QuillaneInstanceLock::Outcome::unavailable: return {Outcome::unavailable, nullptr, lock->problem()};
        case QuillaneInstanceLock::Outcome::heldByAnother: break;
        }
        const auto activate = QuillaneInstanceRequest::activate();
        // An empty list still sends one request, a plain activation. The index stays in range
        // because the loop returns once the last request is delivered.
        const auto& pending = requests.empty() ? activate : requests[delivered];
        const auto sent = sendInstanceRequest(
            address.socketPath, pending, std::chrono::milliseconds(std::max(1, instanceMillisecondsLeft(deadline))));
        switch (sent.outcome) {
        case QuillaneInstanceSendResult::Outcome::delivered:
            ++delivered;
            // An empty list counts as one delivery, matching the single activation sent for it.
            if (delivered >= std::max<std::size_t>(requests.size(), 1)) return {Outcome::forwarded, nullptr, {}};
            // Goes straight to the next pass, without the pause and the deadline check below.
            continue;
        case QuillaneInstanceSendResult::Outcome::noAnswer:
        // Not tried again: a request without an answer may still have reached the other process,
        // and sending it twice could carry it out twice.
        case QuillaneInstanceSendResult::Outcome::refused: return {Outcome::notAnswered, nullptr, sent.problem};
        // Leaves only the switch. This is the one outcome that leads to another try, after the
        // deadline check and the pause.
        case QuillaneInstanceSendResult::Outcome::nobodyListening: lastProblem = sent.problem; break;
        }
        if (InstanceClock::now() >= deadline)
            return {Outcome::notAnswered, nullptr, "the running Ulvo does not listen (" + lastProblem + ")"};
        // The other interface holds the lock but is still starting: it listens within moments.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace ulvo
