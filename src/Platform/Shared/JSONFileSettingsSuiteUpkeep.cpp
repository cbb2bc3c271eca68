#include "Platform/Shared/JSONFileSettingsSuiteUpkeep.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ulvo::platform {

namespace {

// More copies of one file within one second than anyone makes by hand.
constexpr int maximumCopiesPerSecond = 100;

// The rename is only durable once the folder is flushed.
void flushFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    (void)::fsync(descriptor);
    ::close(descriptor);
}

// Renames `from` to `to` unless `to` exists; errno tells why not.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: a hard link cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool isLeftoverName(const std::string& name, const std::string& prefix) {
    constexpr std::size_t uniqueLength = 6; // the "XXXXXX" of mkostemp
    if (name.size() != prefix.size() + uniqueLength || !name.starts_with(prefix)) return false;
    for (std::size_t index = prefix.size(); index < name.size(); ++index) {
        if (!std::isalnum(static_cast<unsigned char>(name[index]))) return false;
    }
    return true;
}

} // namespace

std::string damagedCopyStamp(Date date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return std::string(text, length);
}

std::optional<std::filesystem::path> moveDamagedFileAside(const std::filesystem::path& file, Date now,
                                                          std::string* error) {
    const std::string base = file.filename().string() + ".damaged-" + damagedCopyStamp(now);
    for (int number = 1; number <= maximumCopiesPerSecond; ++number) {
        const auto copy = file.parent_path() / (number == 1 ? base : base + "-" + std::to_string(number));
        if (renameWithoutReplacing(file, copy)) {
            flushFolder(file.parent_path());
            return copy;
        }
        if (errno != EEXIST) {
            if (error) *error = std::strerror(errno);
            return std::nullopt;
        }
    }
    if (error) *error = "too many copies were kept within one second";
    return std::nullopt;
}

void removeLeftoverTemporaryFiles(const std::filesystem::path& file) {
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::string prefix = "." + file.filename().string() + ".";
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!isLeftoverName(name, prefix)) continue;
        struct stat info {};
        // Never follows a link; only a plain file of ours is a leftover.
        if (::fstatat(::dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        (void)::unlinkat(::dirfd(listing), name.c_str(), 0);
    }
    ::closedir(listing);
}

} // namespace ulvo::platform
