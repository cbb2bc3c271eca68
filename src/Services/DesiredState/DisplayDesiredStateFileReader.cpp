#include "Services/DesiredState/DisplayDesiredStateFileReader.h"

#include <cerrno>
#include <system_error>

#include "Platform/Shared/BoundedFileRead.h"
#include "Services/DesiredState/DisplayDesiredStateLimits.h"

namespace ulvo {
namespace {

DisplayDesiredStateFileReadError readError(const std::filesystem::path& path, int error,
                                           std::chrono::milliseconds timeout) {
    if (error == ETIMEDOUT) return {path.string(), platform::fileReadTimedOutReason(timeout)};
    return {path.string(), std::generic_category().message(error)};
}

} // namespace

DisplayDesiredStateFileReadResult readDisplayDesiredStateFile(const std::filesystem::path& path) {
    return readDisplayDesiredStateFile(path, platform::defaultFileReadTimeout);
}

DisplayDesiredStateFileReadResult readDisplayDesiredStateFile(const std::filesystem::path& path,
                                                              std::chrono::milliseconds timeout) {
    std::optional<std::uint64_t> size;
    auto read = platform::readFileBounded(path, displayDesiredStateMaximumFileBytes + 1, timeout, &size);
    if (const int* error = std::get_if<int>(&read)) {
        return readError(path, *error, timeout);
    }
    auto bytes = std::get<std::string>(std::move(read));
    if (bytes.size() > displayDesiredStateMaximumFileBytes) {
        // The size stat gave, unless the file grew past it while it was read (then only "more
        // than the limit" is known); a file of /proc says 0 and is said the same way.
        if (size && *size < bytes.size()) size.reset();
        return DisplayDesiredStateParserError::oversizedFile(size);
    }
    return bytes;
}

} // namespace ulvo
