/*
 * Opens listening sockets on loopback TCP or at a Unix path and owns the descriptor. Nothing here
 * accepts a connection: the kernel completes it within the backlog, and the client then waits for
 * a reply.
 */
#include "Support/SilentX11Server.h"

#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ulvo::test {

int listenOnLoopbackForX11(std::string& displayName, int backlog) {
    displayName.clear();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ntohs(address.sin_port) < 6000) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    displayName = "127.0.0.1:" + std::to_string(ntohs(address.sin_port) - 6000);
    return fd;
}

SilentX11Server SilentX11Server::onLoopback() {
    std::string name;
    const int fd = listenOnLoopbackForX11(name, 16);
    return {fd, name};
}

SilentX11Server SilentX11Server::atPath(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto text = path.string();
    // The path must leave room for its closing zero. On failure the name stays empty, and the
    // destructor closes any open descriptor.
    if (fd < 0 || text.size() >= sizeof address.sun_path) return {fd, ""};
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0)
        return {fd, ""};
    return {fd, text};
}

SilentX11Server::SilentX11Server(SilentX11Server&& other) noexcept
    : fd_(other.fd_), displayName_(std::move(other.displayName_)) {
    // Keeps the moved-from object from closing the descriptor too.
    other.fd_ = -1;
}

SilentX11Server::~SilentX11Server() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace ulvo::test
