#include "Services/DesiredState/DisplayDesiredStateFileReader.h"

#include <system_error>

#include "Platform/Shared/BoundedFileRead.h"
#include "Services/DesiredState/DisplayDesiredStateLimits.h"

namespace ulvo {
namespace {

DisplayDesiredStateFileReadError readError(const std::filesystem::path& path, int error) {
    return {path.string(), std::generic_category().message(error)};
}

} // namespace

DisplayDesiredStateFileReadResult readDisplayDesiredStateFile(const std::filesystem::path& path) {
    auto read = platform::readFileBounded(path, displayDesiredStateMaximumFileBytes + 1);
    if (const int* error = std::get_if<int>(&read)) {
        return readError(path, *error);
    }
    return std::get<std::string>(std::move(read));
}

} // namespace ulvo
