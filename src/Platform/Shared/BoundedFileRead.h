#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace ulvo::platform {

// How long readFileBounded waits, in all, for the data of a file to come and end. A file given
// by name to a command is most often a regular file, read at once; a pipe that another program
// fills (a shell's process substitution) is read to its end within it.
inline constexpr std::chrono::milliseconds defaultFileReadTimeout{10000};

// Reads at most `maximumBytes` of the file at `path`, whatever the file is: a pipe or an endless
// device is never read without bound. A file that gives no more data (a named pipe that no
// writer opens, or whose writer stays open and writes nothing, a terminal) is waited for until
// `timeout` has passed since the call, then the read fails with ETIMEDOUT: nothing can hold the
// caller longer, and a pipe nobody wrote to is never taken for an empty file. A pipe whose
// writer closed it without writing reads as empty. A regular file never waits, so
// a zero timeout still reads it whole. Gives the bytes read, or the errno of the failure.
std::variant<std::string, int> readFileBounded(const std::filesystem::path& path, std::size_t maximumBytes,
                                               std::chrono::milliseconds timeout = defaultFileReadTimeout);

// Why a read failed with ETIMEDOUT after `timeout`, for a message that names the file:
// "it gave no data in time (...)".
std::string fileReadTimedOutReason(std::chrono::milliseconds timeout);

// What tells one version of a file from another without reading it: which file it is (device and
// inode) and what stat says of its size and of the times of its last change (nanoseconds
// included). A file replaced by a rename is another inode; one changed in place has another size,
// modification or status-change time.
struct FileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileVersion&) const = default;
};

// An open file descriptor, closed with the object. Move-only.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    int descriptor() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

// How a read of a file that must be a regular file ended.
enum class RegularFileReadStatus {
    read,
    // Nothing is there (ENOENT).
    missing,
    // A folder is there.
    folder,
    // A named pipe, socket or device is there; it was never read, and opening it waited for nothing.
    notRegularFile,
    // Larger than `maximumBytes`; not read into memory.
    tooLarge,
    // Could not be opened or read; `error` says why.
    failed,
};

struct RegularFileRead {
    RegularFileReadStatus status = RegularFileReadStatus::missing;
    // The whole file (`read` only).
    std::string bytes;
    // What is there instead of a file, for a message: "a named pipe", "a socket", "a device"
    // (`notRegularFile` only).
    std::string foundInstead;
    // The errno of a failure (`failed` only).
    int error = 0;
    // The version whose bytes were read: the file did not change while it was read (`read` only).
    FileVersion version;
    // The file read, still open, when asked for (`read` only): while it is open its inode cannot
    // be given to another file, so a later stat showing the same device and inode shows this file.
    OpenFile file;
};

// Reads a file that is expected to be a regular file of at most `maximumBytes`, for state kept by
// the program (settings suites, the simulated world, records beside them). Never waits: the file
// is opened without blocking, so a named pipe put in its place cannot hold the caller, and only a
// regular file is read. A file that changes while it is read is read again (a few times at most,
// then the last read counts). Never throws.
RegularFileRead readRegularFile(const std::filesystem::path& path, std::size_t maximumBytes, bool keepOpen = false);

// The version of what is at `path` now, following links; nothing (with the errno in `error`)
// when stat fails.
std::optional<FileVersion> fileVersionAt(const std::filesystem::path& path, int* error = nullptr);

// "a named pipe", "a socket", "a device", "a folder" or "something other than a file" for a file
// type of stat (st_mode).
std::string describeFileType(unsigned mode);

} // namespace ulvo::platform
