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
    auto read = platform::readFileBounded(path, displayDesiredStateMaximumFileBytes + 1, timeout);
    if (const int* error = std::get_if<int>(&read)) {
        return readError(path, *error, timeout);
    }
    auto bytes = std::get<std::string>(std::move(read));
    if (bytes.size() > displayDesiredStateMaximumFileBytes) {
        // Said with the count read, the limit and one byte, whatever the file's own size: a pipe or
        // an endless device has none, and a regular file may grow while it is read.
        return DisplayDesiredStateParserError::oversizedFile(bytes.size());
    }
    return bytes;
}

} // namespace ulvo
