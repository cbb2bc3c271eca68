/*
 * Turns a settings file into a preferences record, asking for no more than one byte over the
 * document's size limit. The two-argument load drives the work: it takes the reported size, then
 * the bytes, then has the coder decode them, and returns at the first step that refuses the file.
 * It reaches the file only through the functions in FileAccess; the one-argument load passes the
 * two defined here, which work on the file system directly.
 */
#include "Services/SettingsDocument/QuillaneSettingsFileLoader.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Models/SettingsDocument/QuillaneSettingsDocumentCoder.h"
#include "Models/SettingsDocument/QuillaneSettingsDocumentLimits.h"

namespace ulvo::QuillaneSettingsFileLoader {
namespace {

QuillaneSettingsFileReadError readError(const std::filesystem::path& path, int error) {
    return {path.string(), std::generic_category().message(error)};
}

} // namespace

std::variant<std::optional<std::int64_t>, std::error_code> fileSize(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::error_code(errno, std::generic_category());
    }
    // stat follows links, so a link to a regular file gets past this check. Anything else gives an
    // empty optional rather than an error, which load treats as "size unknown" and goes on to
    // read.
    if (!S_ISREG(status.st_mode)) {
        return std::optional<std::int64_t>{};
    }
    return std::optional<std::int64_t>{static_cast<std::int64_t>(status.st_size)};
}

std::variant<std::string, QuillaneSettingsFileReadError> readBounded(const std::filesystem::path& path,
                                                                     std::size_t maximumBytes) {
    // Opening a pipe for reading would wait for a writer; without blocking it opens at once.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        return readError(path, errno);
    }
    // Reads then block as usual, so a pipe whose writer is still producing is read to its end,
    // while a pipe that has no writer reads as empty.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        // close can change errno, so the reason is saved before the descriptor is released.
        const int error = errno;
        ::close(descriptor);
        return readError(path, error);
    }
    // The whole bound is allocated up front and total marks how much of it is filled, so the bound
    // sets the memory used even for a tiny file.
    std::string bytes(maximumBytes, '\0');
    std::size_t total = 0;
    int failure = 0;
    // One read may give fewer bytes than asked for, so each pass continues at offset total. With a
    // bound of 10 and reads of 4, 4 and 2 the loop stops at the bound without seeing the end of
    // the file.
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
    // Bytes that arrived before the failure are dropped, so a partial document is not passed on as
    // a whole one.
    if (failure != 0) {
        return readError(path, failure);
    }
    bytes.resize(total);
    return bytes;
}

QuillaneSettingsFileLoadResult load(const std::filesystem::path& path) {
    return load(path, FileAccess{fileSize, readBounded});
}

QuillaneSettingsFileLoadResult load(const std::filesystem::path& path, const FileAccess& access) {
    constexpr auto maximumBytes = quillaneSettingsDocumentMaximumBytes;
    const auto size = access.fileSize(path);
    if (const auto* known = std::get_if<std::optional<std::int64_t>>(&size); known != nullptr && known->has_value() &&
                                                                               **known > maximumBytes) {
        return QuillaneSettingsDocumentError::fileTooLarge(maximumBytes);
    }
    // The extra byte tells a full document from an oversized one: with a limit of 100, 101 bytes
    // are requested, 100 received is accepted and 101 is too large.
    auto read = access.readBounded(path, static_cast<std::size_t>(maximumBytes) + 1);
    if (auto* error = std::get_if<QuillaneSettingsFileReadError>(&read)) {
        return std::move(*error);
    }
    const auto& bytes = std::get<std::string>(read);
    if (bytes.size() > static_cast<std::size_t>(maximumBytes)) {
        return QuillaneSettingsDocumentError::fileTooLarge(maximumBytes);
    }
    auto decoded = QuillaneSettingsDocumentCoder{}.decode(bytes);
    if (auto* error = std::get_if<QuillaneSettingsDocumentError>(&decoded)) {
        return std::move(*error);
    }
    return std::get<QuillanePreferences>(std::move(decoded));
}

} // namespace ulvo::QuillaneSettingsFileLoader
