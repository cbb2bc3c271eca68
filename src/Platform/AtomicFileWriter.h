#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ulvo::platform {

// Writes a whole file so that whoever reads it sees either the old file or all of the new one,
// never part of it. The code that saves a file the user chose (a settings export, a report, a
// dump) writes through one of these instead of touching the file system itself, so its tests can
// make a write fail. Any thread; a write is complete when the call returns.
class AtomicFileWriter {
public:
    virtual ~AtomicFileWriter() = default;

    // Writes `bytes` to `path`, replacing what was there. Nothing when it was written; otherwise
    // the reason in words, with the path left as it was (the old file, or none).
    virtual std::optional<std::string> writeAtomically(const std::filesystem::path& path, const std::string& bytes) = 0;
};

} // namespace ulvo::platform
