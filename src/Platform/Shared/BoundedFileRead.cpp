#include "Platform/Shared/BoundedFileRead.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace ulvo::platform {

std::variant<std::string, int> readFileBounded(const std::filesystem::path& path, std::size_t maximumBytes) {
    // Opening a pipe for reading would wait for a writer; without blocking it opens at once.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        return errno;
    }
    // Reads then block as usual, so a pipe whose writer is still producing is read to its end,
    // while a pipe that has no writer reads as empty.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(descriptor);
        return error;
    }
    std::string bytes(maximumBytes, '\0');
    std::size_t total = 0;
    int failure = 0;
    while (total < maximumBytes) {
        const ssize_t count = ::read(descriptor, bytes.data() + total, maximumBytes - total);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            failure = errno;
            break;
        }
        if (count == 0) {
            break;
        }
        total += static_cast<std::size_t>(count);
    }
    // Nothing was written through the descriptor, so a failing close loses nothing.
    ::close(descriptor);
    if (failure != 0) {
        return failure;
    }
    bytes.resize(total);
    return bytes;
}

} // namespace ulvo::platform
