/*
 * Passes the write to writeChosenFileAtomically and turns its result round: an empty optional
 * means the file was replaced, a text says why not.
 */
#include "Platform/Shared/FileSystemAtomicFileWriter.h"

#include "Platform/Shared/FileLock.h"

namespace ulvo::platform {

std::optional<std::string> FileSystemAtomicFileWriter::writeAtomically(const std::filesystem::path& path,
                                                                       const std::string& bytes) {
    std::string error;
    if (writeChosenFileAtomically(path, bytes, &error)) return std::nullopt;
    return error;
}

} // namespace ulvo::platform
