/*
 * Writes texts in full to a file descriptor and wraps that for the two standard streams.
 */
#include "Services/CLI/CLIOutputWriter.h"

#include <cerrno>
#include <unistd.h>

namespace ulvo {

bool writeWholeText(int fileDescriptor, std::string_view text) {
    const char* next = text.data();
    std::size_t remaining = text.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fileDescriptor, next, remaining);
        if (written < 0) {
            // Nothing was written in this case, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // After 4 of 10 bytes, the next round writes the other 6.
        next += written;
        remaining -= static_cast<std::size_t>(written);
    }
    return true;
}

CLIOutputWriter standardOutputWriter() {
    return [](std::string_view text) { return writeWholeText(STDOUT_FILENO, text); };
}

CLIOutputWriter standardErrorWriter() {
    return [](std::string_view text) { return writeWholeText(STDERR_FILENO, text); };
}

} // namespace ulvo
