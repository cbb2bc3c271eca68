#pragma once

#include "Platform/AtomicFileWriter.h"

namespace ulvo::platform {

// The file system's: a temporary file beside `path`, fsync, rename over it, then fsync of the
// folder (writeChosenFileAtomically, whose reason it gives when that fails, in Korean like the
// heads its callers put before it). No temporary file stays behind either way. Plain POSIX calls,
// the same on every desktop and in the simulated world: the files the user chooses are real files
// whichever displays the process drives.
class FileSystemAtomicFileWriter final : public AtomicFileWriter {
public:
    std::optional<std::string> writeAtomically(const std::filesystem::path& path, const std::string& bytes) override;
};

} // namespace ulvo::platform
