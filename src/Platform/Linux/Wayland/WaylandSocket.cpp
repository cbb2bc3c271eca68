/*
 * Works out the compositor's socket path from a given environment and connects to it;
 * waylandCompositorAnswers() is the same connect with the descriptor closed at once.
 */
#include "Platform/Linux/Wayland/WaylandSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ulvo::platform {

std::optional<std::string> waylandSocketPath(
    const std::function<std::optional<std::string>(const char* name)>& environment,
    const std::optional<std::string>& defaultName) {
    auto name = environment("WAYLAND_DISPLAY");
    // An empty variable counts as unset, here and for the runtime folder.
    if (!name || name->empty()) name = defaultName;
    if (!name || name->empty()) return std::nullopt;
    if (name->front() == '/') return name;
    const auto runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime || runtime->empty() || runtime->front() != '/') return std::nullopt;
    // With "/run/user/1000" and "wayland-0" this gives "/run/user/1000/wayland-0".
    return *runtime + "/" + *name;
}

int connectWaylandSocket(const std::string& socketPath, std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because the copy takes size() + 1 bytes to
    // include the terminating zero.
    if (socketPath.size() >= sizeof address.sun_path) {
        if (error) *error = "the socket path " + socketPath + " is too long";
        return -1;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("cannot make a socket: ") + std::strerror(errno);
        return -1;
    }
    int result;
    do {
        // A signal can interrupt connect without the compositor having refused, so EINTR tries
        // again.
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // The reason is read before close, which may overwrite errno.
        if (error) *error = "no compositor answers at " + socketPath + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool waylandCompositorAnswers(const std::string& socketPath) {
    const int fd = connectWaylandSocket(socketPath, nullptr);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace ulvo::platform
