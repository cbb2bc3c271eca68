/*
 * Loads, saves and removes a single record file, whose contents the caller judges through the
 * check passed to load. load opens the file, tests the opened descriptor, reads it and moves an
 * unfit record aside; its result holds the bytes, a problem, or neither when there is no record.
 * The methods change none of the object's fields.
 */
#include "Platform/Shared/RestorationRecordFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/JSONFileSettingsSuiteUpkeep.h"

namespace ulvo::platform {

RestorationRecordFile::RestorationRecordFile(std::filesystem::path path, std::string subject,
                                             std::uint64_t largestFile)
    : path_(std::move(path)), subject_(std::move(subject)), largestFile_(largestFile) {}

RestorationRecordFile::Loaded RestorationRecordFile::load(Date now, const Check& check) const {
    Loaded result;
    std::string wrong;
    // Never follows a link, never waits on a pipe put in the record's place.
    const int descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (descriptor < 0) {
        const int error = errno;
        // No record is an ordinary case, not a problem: the result stays empty.
        if (error == ENOENT) return result;
        if (error == ELOOP) {
            wrong = "it is a symbolic link";
        } else if (error == EISDIR) {
            wrong = "it is a folder";
        } else {
            // Errors such as a denied permission say nothing about the contents, so the file is
            // left where it is.
            result.problem = "The record of the " + subject_ + ", " + path_.string() + ", cannot be read (" +
                             std::strerror(error) + ").";
            return result;
        }
    } else {
        struct stat status {};
        std::string bytes;
        if (::fstat(descriptor, &status) != 0) {
            // Opening for reading also succeeds on pipes and folders, so the kind is checked on
            // the descriptor, before the size is relied on.
            wrong = std::string("its kind cannot be read (") + std::strerror(errno) + ")";
        } else if (!S_ISREG(status.st_mode)) {
            wrong = "it is " + describeFileType(status.st_mode) + ", not a file";
        } else if (status.st_uid != ::getuid()) {
            // Tested before the buffer is sized from it, which bounds the memory used; a file of
            // exactly largestFile_ bytes is still read.
            wrong = "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
        } else if (static_cast<std::uint64_t>(status.st_size) > largestFile_) {
            wrong = "it is too large to be one";
        } else {
            bytes.resize(static_cast<std::size_t>(status.st_size));
            std::size_t done = 0;
            while (done < bytes.size()) {
                // One read may return fewer bytes than asked for, so it is repeated. An error or
                // an early end of the file leaves the loop with what was read so far.
                const auto count = ::read(descriptor, bytes.data() + done, bytes.size() - done);
                if (count < 0 && errno == EINTR) continue;
                if (count <= 0) break;
                done += static_cast<std::size_t>(count);
            }
            // Cuts off the part that was not filled: if 100 bytes were expected and 60 came, the
            // check sees 60 and no trailing zeros.
            bytes.resize(done);
            // The check returns a reason to reject or nothing; only accepted bytes reach the
            // result.
            if (const auto why = check(bytes))
                wrong = "it is damaged: " + *why;
            else
                result.bytes = std::move(bytes);
        }
        ::close(descriptor);
    }
    // From here on the file was found unfit, and the result carries a problem and no bytes,
    // whether or not the move succeeds.
    if (wrong.empty()) return result;

    // Kept aside rather than removed: what it held may be needed to put a display right by hand.
    std::string error;
    const auto aside = moveDamagedFileAside(path_, now, &error);
    result.problem = "The record of the " + subject_ + ", " + path_.string() + ", was not used because " + wrong +
                     (aside ? "; it was kept as " + aside->string() + "."
                            : "; it could not be moved aside (" + error + "), remove it by hand.") +
                     " Displays that an earlier run of Ulvo left changed keep their present " + subject_ + ".";
    return result;
}

bool RestorationRecordFile::save(const std::string& bytes, std::string* problem) const {
    std::string error;
    // `problem` may be null, and is left untouched on success.
    if (writeFileAtomically(path_, bytes, &error)) return true;
    if (problem) *problem = "The record of the " + subject_ + " cannot be written (" + error + ").";
    return false;
}

bool RestorationRecordFile::remove(std::string* problem) const {
    // A record that is already gone counts as removed, so calling this twice is fine.
    if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
    if (problem)
        *problem = "The record of the " + subject_ + ", " + path_.string() + ", cannot be removed (" +
                   std::strerror(errno) + ").";
    return false;
}

} // namespace ulvo::platform
