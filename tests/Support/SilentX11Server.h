#pragma once

#include <filesystem>
#include <string>

namespace ulvo::test {

// A TCP socket listening on the loopback address at a port the kernel picks;
// `displayName` becomes "127.0.0.1:N" with 6000+N that port. -1 (and an empty
// name) when that cannot be done.
int listenOnLoopbackForX11(std::string& displayName, int backlog);

// A socket that listens and never reads or answers: the kernel completes
// connections into its backlog, so a client's connect succeeds and then the
// client waits for an answer that never comes (an X server that hangs).
class SilentX11Server {
public:
    // TCP on the loopback address; displayName() is "127.0.0.1:N" with 6000+N
    // the port the kernel gave.
    static SilentX11Server onLoopback();
    // A socket file at `path`; displayName() is the path.
    static SilentX11Server atPath(const std::filesystem::path& path);

    SilentX11Server(SilentX11Server&& other) noexcept;
    SilentX11Server& operator=(SilentX11Server&&) = delete;
    ~SilentX11Server();

    // Empty when the socket could not be made.
    const std::string& displayName() const { return displayName_; }

private:
    SilentX11Server(int fd, std::string displayName) : fd_(fd), displayName_(std::move(displayName)) {}
    int fd_;
    std::string displayName_;
};

} // namespace ulvo::test
