#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "Models/Preferences/Preferences.h"
#include "Models/SettingsDocument/SettingsDocumentError.h"

namespace ulvo {

// The file could not be opened or read: the path as given and the system's reason.
struct SettingsFileReadError {
    std::string path;
    std::string reason;
    // The errno of the failure: ENOENT for a missing file, EISDIR for a folder, EACCES for a file
    // that may not be read, ETIMEDOUT for one that gave no data in time.
    int error = 0;

    bool operator==(const SettingsFileReadError&) const = default;
};

// What reading a settings file gives: the validated record, the document's own error (the
// size limit included), or the reason the file could not be read.
using SettingsFileLoadResult = std::variant<Preferences, SettingsDocumentError, SettingsFileReadError>;

// Reads settings documents from files, for the settings window's import and the command line's
// import preview alike.
namespace SettingsFileLoader {

// The size the file system reports for `path`: the size of a regular file (links followed);
// nothing for anything else (a pipe, a device, a directory), whose size says nothing about
// what a read returns. An error when the file's status cannot be read.
std::variant<std::optional<std::int64_t>, std::error_code> fileSize(const std::filesystem::path& path);

// Reads at most `maximumBytes` bytes of the file, whatever it is: a pipe without a writer
// gives what is there (nothing) instead of waiting for one, and an endless device stops at the
// bound. A result of `maximumBytes` bytes means that there may have been more. A file that gives
// no data in time (a named pipe whose writer writes nothing) is a read error once the platform's
// file read time-out (10 s) has passed, with a reason that says so.
std::variant<std::string, SettingsFileReadError> readBounded(const std::filesystem::path& path,
                                                             std::size_t maximumBytes);
// The same, waiting at most `timeout` in all for the file's data.
std::variant<std::string, SettingsFileReadError> readBoundedWithin(const std::filesystem::path& path,
                                                                   std::size_t maximumBytes,
                                                                   std::chrono::milliseconds timeout);

// How `load` reaches the file; the defaults are the two functions above.
struct FileAccess {
    std::function<std::variant<std::optional<std::int64_t>, std::error_code>(const std::filesystem::path&)> fileSize;
    std::function<std::variant<std::string, SettingsFileReadError>(const std::filesystem::path&, std::size_t)>
        readBounded;
};

// The settings document at `path` (relative paths against the working directory), checked in
// this order:
// 1. a reported size above 1,048,576 bytes is `fileTooLarge` without reading (a failed size
//    query is ignored; the read below still bounds what is read);
// 2. at most 1,048,577 bytes are read; a read failure is a SettingsFileReadError;
// 3. more than 1,048,576 bytes read is `fileTooLarge`;
// 4. the bytes are decoded and validated by SettingsDocumentCoder.
SettingsFileLoadResult load(const std::filesystem::path& path);
SettingsFileLoadResult load(const std::filesystem::path& path, const FileAccess& access);

} // namespace SettingsFileLoader
} // namespace ulvo
