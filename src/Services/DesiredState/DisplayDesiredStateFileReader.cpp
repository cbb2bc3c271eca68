#include "Services/DesiredState/DisplayDesiredStateFileReader.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "Services/DesiredState/DisplayDesiredStateLimits.h"

namespace ulvo {
namespace {

DisplayDesiredStateFileReadError readError(const std::filesystem::path& path, int error) {
    return {path.string(), std::generic_category().message(error)};
}

} // namespace

DisplayDesiredStateFileReadResult readDisplayDesiredStateFile(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return readError(path, errno);
    }
    constexpr std::size_t bound = displayDesiredStateMaximumFileBytes + 1;
    std::string bytes(bound, '\0');
    std::size_t total = 0;
    int failure = 0;
    while (total < bound) {
        const ssize_t count = ::read(descriptor, bytes.data() + total, bound - total);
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
        return readError(path, failure);
    }
    bytes.resize(total);
    return bytes;
}

} // namespace ulvo
