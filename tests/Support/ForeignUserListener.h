#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "Support/ThreadSafetyLimit.h"

namespace ulvo::test {

// A local socket at `path` listened on by a process of another user (`uid`; this process must be
// root to start one), whose socket file has then been given to this process's user: what a reader
// meets when it looked at a socket file of its own and another user's socket took its place before
// it connected. The listener answers its first connection with `answer` at once and keeps what
// that connection sent until it was closed. The folder of `path` must be writable by `uid`.
class ForeignUserListener {
public:
    ForeignUserListener(const std::filesystem::path& path, uid_t uid, const std::string& answer) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.string().size() >= sizeof address.sun_path || answer.size() > sizeof answer_) return;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        std::memcpy(answer_, answer.data(), answer.size());
        answerSize_ = answer.size();
        int ready[2];
        int received[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        if (::pipe2(received, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            // Only system calls from here: the child of a process with threads.
            ::close(ready[0]);
            ::close(received[0]);
            serve(address, uid, ready[1], received[1]);
        }
        ::close(ready[1]);
        ::close(received[1]);
        received_ = received[0];
        char byte = 0;
        pollfd readiness{ready[0], POLLIN, 0};
        const bool listened = child_ > 0 && ::poll(&readiness, 1, safetyMilliseconds()) == 1 &&
                              ::read(ready[0], &byte, 1) == 1 && byte == 'L';
        ::close(ready[0]);
        listening_ = listened && ::lchown(path.c_str(), ::getuid(), ::getgid()) == 0;
    }
    ~ForeignUserListener() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (received_ >= 0) ::close(received_);
    }
    ForeignUserListener(const ForeignUserListener&) = delete;
    ForeignUserListener& operator=(const ForeignUserListener&) = delete;

    // Whether the other user's process listens and the socket file looks like this user's.
    bool listening() const { return listening_; }

    // What the first connection sent before it was closed; nothing when no connection came and
    // ended within the safety limit.
    std::optional<std::string> received() {
        std::string bytes;
        for (;;) {
            pollfd readable{received_, POLLIN, 0};
            if (::poll(&readable, 1, safetyMilliseconds()) != 1) return std::nullopt;
            char buffer[4096];
            const auto count = ::read(received_, buffer, sizeof buffer);
            if (count < 0) return std::nullopt;
            if (count == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        // The first byte says whether a connection came at all.
        if (bytes.empty() || bytes.front() != 'C') return std::nullopt;
        return bytes.substr(1);
    }

private:
    static int safetyMilliseconds() {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(safety).count());
    }

    [[noreturn]] void serve(const sockaddr_un& address, uid_t uid, int ready, int received) {
        if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(1);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0)
            ::_exit(1);
        if (::write(ready, "L", 1) != 1) ::_exit(1);
        ::close(ready);
        pollfd incoming{listener, POLLIN, 0};
        if (::poll(&incoming, 1, safetyMilliseconds()) != 1) ::_exit(1);
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) ::_exit(1);
        (void)!::write(received, "C", 1);
        ::send(connection, answer_, answerSize_, MSG_NOSIGNAL);
        for (;;) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, safetyMilliseconds()) != 1) break;
            char buffer[4096];
            const auto count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) break;
            (void)!::write(received, buffer, static_cast<std::size_t>(count));
        }
        ::_exit(0);
    }

    char answer_[4096] = {};
    std::size_t answerSize_ = 0;
    pid_t child_ = -1;
    int received_ = -1;
    bool listening_ = false;
};

} // namespace ulvo::test
