/*
 * Collects bytes from a descriptor until a line feed arrives, polling before each read so that a
 * silent writer cannot hold it past the deadline.
 */
#include "Support/DisplayNumberPipe.h"

#include <poll.h>
#include <unistd.h>

namespace ulvo::test {

std::string readDisplayNumberLine(int descriptor, std::chrono::milliseconds limit) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (number.find('\n') == std::string::npos) {
        // Each round waits only for what remains of `limit`, so bytes trickling in cannot extend
        // it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{descriptor, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[16];
        const auto count = ::read(descriptor, buffer, sizeof buffer);
        if (count <= 0) break;
        number.append(buffer, static_cast<std::size_t>(count));
    }
    return number;
}

} // namespace ulvo::test
