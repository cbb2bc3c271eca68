/*
 * Opens folders and lock files that must belong to the effective user, and builds the words and
 * advice for messages about those that are refused. openPrivateFolder looks at what sits at the
 * path, opens it and then judges the opened descriptor; the PrivateFolder it returns carries that
 * descriptor to openPrivateLockFile, which opens the file relative to it. Both report a failure as
 * a PrivatePathProblem, whose fault decides which other fields are filled in. The text and advice
 * functions further down keep no state and can be called on their own.
 */
#include "Platform/Shared/PrivatePaths.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shared/BoundedFileRead.h"

namespace ulvo::platform {

namespace {

using Fault = PrivatePathProblem::Fault;

PrivatePathProblem privatePathProblem(Fault fault, std::filesystem::path path) {
    PrivatePathProblem problem;
    problem.fault = fault;
    problem.path = std::move(path);
    return problem;
}

PrivatePathProblem privatePathError(Fault fault, std::filesystem::path path, int error) {
    auto problem = privatePathProblem(fault, std::move(path));
    problem.error = error;
    return problem;
}

// What is at `path` in words, for a wrong kind of file.
std::string privatePathKind(mode_t mode) {
    if (S_ISREG(mode)) return "a file";
    return describeFileType(mode);
}

// Creates `path` and any missing parents, each with mode 0700; the folder that could not be made
// and why.
std::optional<PrivatePathProblem> createPrivateFolders(const std::filesystem::path& path) {
    // Grows by one component at a time, parents first, because mkdir makes only the last step:
    // "/a/b/c" tries "/a", "/a/b" and "/a/b/c".
    std::filesystem::path partial;
    for (const auto& component : path) {
        partial /= component;
        if (partial == partial.root_path()) continue;
        // Whatever already exists passes here, even a file or a link, and keeps its mode;
        // openPrivateFolder finds out afterwards what it is. A file in a parent's place makes the
        // next mkdir fail instead.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return privatePathError(Fault::cannotCreate, partial, errno);
    }
    return std::nullopt;
}

// The owner and mode checks every private path shares.
std::optional<PrivatePathProblem> foreignAccessProblem(const std::filesystem::path& path, const struct stat& status,
                                                       mode_t foreignAccess) {
    // The owner comes before the mode, so a folder that is both foreign and writable by others is
    // reported as foreignOwner.
    if (status.st_uid != ::geteuid()) {
        auto problem = privatePathProblem(Fault::foreignOwner, path);
        problem.owner = status.st_uid;
        return problem;
    }
    // One bit of the mask is enough to refuse: with 0022, mode 0775 leaves 0020 and fails, while
    // 0755 leaves 0 and passes.
    if ((status.st_mode & foreignAccess) != 0) {
        auto problem = privatePathProblem(Fault::openToOthers, path);
        // Drops the file type bits and keeps the permission, setuid, setgid and sticky bits:
        // 040775 becomes 0775.
        problem.mode = status.st_mode & 07777;
        return problem;
    }
    return std::nullopt;
}

} // namespace

// The source is left with -1, which its destructor skips, so the descriptor has one owner and is
// closed once.
PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    // Without this test, assigning a folder to itself would close the descriptor it goes on
    // holding.
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

PrivateFolder::~PrivateFolder() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

PrivateFolderOpenResult openPrivateFolder(const std::filesystem::path& path, const PrivateFolderRules& rules) {
    const auto fail = [](PrivatePathProblem problem) {
        return PrivateFolderOpenResult{std::nullopt, std::move(problem)};
    };
    // An empty path has no components to create, so it is answered as a missing folder before the
    // disk is touched.
    if (path.empty()) return fail(privatePathError(Fault::cannotOpen, path, ENOENT));
    if (rules.createWhenMissing) {
        if (auto problem = createPrivateFolders(path)) return fail(std::move(*problem));
    }

    // What sits at the path itself, link or not.
    struct stat link {};
    // lstat reports the owner of the link itself, which followedWhenOwn compares; stat would give
    // the owner of the folder behind it.
    if (::lstat(path.c_str(), &link) != 0) return fail(privatePathError(Fault::cannotOpen, path, errno));
    if (S_ISLNK(link.st_mode)) {
        const bool followed = rules.links == PrivateFolderLinks::followed ||
                              (rules.links == PrivateFolderLinks::followedWhenOwn && link.st_uid == ::geteuid());
        if (!followed) {
            auto problem = privatePathProblem(Fault::symbolicLink, path);
            problem.owner = link.st_uid;
            return fail(std::move(problem));
        }
    } else if (!S_ISDIR(link.st_mode)) {
        auto problem = privatePathProblem(Fault::wrongKind, path);
        problem.owner = link.st_uid;
        problem.foundInstead = privatePathKind(link.st_mode);
        return fail(std::move(problem));
    }

    // Whatever the path names by now, only the folder opened here is checked and used.
    const int noFollow = rules.links == PrivateFolderLinks::refused ? O_NOFOLLOW : 0;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow);
    if (descriptor < 0) {
        // Saved at once, because the stat below may overwrite errno.
        const int error = errno;
        struct stat target {};
        // Reached, for example, by an accepted link that leads to a file: lstat saw only the link.
        // ENOTDIR also comes from a parent that is not a folder; then stat fails too and the
        // result is cannotOpen.
        if (error == ENOTDIR && ::stat(path.c_str(), &target) == 0) {
            auto problem = privatePathProblem(Fault::wrongKind, path);
            problem.owner = target.st_uid;
            problem.foundInstead = privatePathKind(target.st_mode);
            return fail(std::move(problem));
        }
        // Without O_NOFOLLOW, ELOOP means too many links in a row, which is left to cannotOpen
        // below.
        if (error == ELOOP && noFollow != 0) {
            auto problem = privatePathProblem(Fault::symbolicLink, path);
            problem.owner = link.st_uid;
            return fail(std::move(problem));
        }
        return fail(privatePathError(Fault::cannotOpen, path, error));
    }
    // Takes ownership of the descriptor here, so that the failing returns below close it.
    PrivateFolder folder(descriptor, path);
    struct stat status {};
    // Reads the opened folder, so for a followed link the owner and mode checked are those of the
    // folder it leads to.
    if (::fstat(descriptor, &status) != 0) return fail(privatePathError(Fault::cannotOpen, path, errno));
    if (auto problem = foreignAccessProblem(path, status, rules.foreignAccess)) return fail(std::move(*problem));
    return {std::move(folder), std::nullopt};
}

PrivateLockFileOpenResult openPrivateLockFile(const PrivateFolder& folder, const std::string& name) {
    const auto path = folder.path() / name;
    const auto fail = [](PrivatePathProblem problem) { return PrivateLockFileOpenResult{-1, std::move(problem)}; };
    // No link is followed; without blocking and without a controlling terminal, so that nothing
    // put in the file's place can make opening it wait or take over anything.
    int descriptor;
    do {
        // The name is looked up in the held folder, not through its path. Without O_EXCL or
        // O_TRUNC an existing file is opened with its contents kept; 0600 applies only to a file
        // created here.
        descriptor = ::openat(folder.descriptor(), name.c_str(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        const int error = errno;
        struct stat found {};
        // The open has already failed; this look only finds the words for it, and describes a link
        // rather than its target.
        const bool there = ::fstatat(folder.descriptor(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0;
        if (there && S_ISLNK(found.st_mode)) {
            auto problem = privatePathProblem(Fault::symbolicLink, path);
            problem.owner = found.st_uid;
            return fail(std::move(problem));
        }
        if (there && !S_ISREG(found.st_mode)) {
            auto problem = privatePathProblem(Fault::wrongKind, path);
            problem.owner = found.st_uid;
            problem.foundInstead = privatePathKind(found.st_mode);
            return fail(std::move(problem));
        }
        return fail(privatePathError(Fault::cannotOpen, path, error));
    }
    struct stat status {};
    // The descriptor is a bare number here, unlike the folder's above, so the verdicts are
    // gathered in one place and a refused file is closed before returning.
    std::optional<PrivatePathProblem> problem;
    if (::fstat(descriptor, &status) != 0) {
        problem = privatePathError(Fault::cannotOpen, path, errno);
    } else if (!S_ISREG(status.st_mode)) {
        // The open can succeed on something that is not a regular file: on Linux a named pipe
        // opens for reading and writing without error.
        problem = privatePathProblem(Fault::wrongKind, path);
        problem->owner = status.st_uid;
        problem->foundInstead = privatePathKind(status.st_mode);
    } else {
        // Read access is enough to hold a lock, so nobody else may have either.
        problem = foreignAccessProblem(path, status, S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    }
    if (problem) {
        ::close(descriptor);
        return fail(std::move(*problem));
    }
    return {descriptor, std::nullopt};
}

namespace {

// The user's name in the password database; nothing for a uid that has none here.
std::optional<std::string> privatePathUserName(uid_t uid) {
    // The entry's strings live in this buffer, so the name is copied out before returning. An
    // entry too large for it makes the call fail and counts as no name; an unknown uid returns 0
    // with `found` still null.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0')
        return std::string(found->pw_name);
    return std::nullopt;
}

} // namespace

std::string userDescription(uid_t uid) {
    if (const auto name = privatePathUserName(uid)) return "user " + *name + " (uid " + std::to_string(uid) + ")";
    return "uid " + std::to_string(uid);
}

std::string userWords(uid_t uid) {
    if (const auto name = privatePathUserName(uid)) return "사용자 " + *name + " (uid " + std::to_string(uid) + ")";
    return "uid " + std::to_string(uid);
}

std::string userNameForCommands(uid_t uid) {
    return privatePathUserName(uid).value_or(std::to_string(uid));
}

std::string permissionText(mode_t mode) {
    // The mask leaves at most 7777, four digits and the terminator, so eight bytes are enough.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string shellQuoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    // Between single quotes a shell takes every character literally except the quote itself, so
    // each one closes the string, adds an escaped quote and opens the string again.
    for (const char character : path.string()) {
        if (character == '\'') {
            quoted += "'\\''";
        } else {
            quoted.push_back(character);
        }
    }
    return quoted + "'";
}

namespace {

// The variables that may name one of Ulvo's folders, or a folder above one, as a whole.
// (HOME is not among them: the home folder is never to be changed, and never to be unset.)
constexpr const char* folderNamingVariables[] = {"ULVO_DEFAULTS_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                                 "XDG_RUNTIME_DIR"};

// `path` without "." and ".." steps or a trailing separator: "/tmp/" and "/tmp/." are "/tmp".
std::filesystem::path folderWithoutDecoration(const std::filesystem::path& path) {
    auto normal = path.lexically_normal();
    // After normalizing, "/tmp/" has an empty filename and its parent path is "/tmp". The root has
    // no filename either and is returned as it is.
    if (normal.has_filename() || normal == normal.root_path()) return normal;
    return normal.parent_path();
}

// Whether `a` and `b` are the same folder: the same words, or the same folder on disk (a link, a
// second slash).
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Comparing words first lets folders that do not exist match too; equivalent() needs the disk,
    // and its failure counts as different.
    if (folderWithoutDecoration(a) == folderWithoutDecoration(b)) return true;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

namespace {

std::optional<std::string> lookUpVariable(const PrivatePathEnvironment& environment, const char* name) {
    // An empty function means the process's own environment.
    if (environment) return environment(name);
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

} // namespace

bool isSystemOrHomeFolder(const std::filesystem::path& folder, const PrivatePathEnvironment& environment) {
    const auto plain = folderWithoutDecoration(folder);
    // A relative path is not resolved against the current folder; it is answered with false.
    if (!plain.is_absolute()) return false;
    // "/tmp" has the root as its parent and matches; "/var/lib" does not.
    if (plain == plain.root_path() || plain.parent_path() == plain.root_path()) return true;
    const auto home = lookUpVariable(environment, "HOME");
    if (!home || home->empty()) return false;
    // The home folder and every folder above it.
    const auto homeFolder = folderWithoutDecoration(*home);
    // Compares whole components, not characters. With home "/srv/users/alice", "/srv/users" is
    // used up and gives true, while "/srv/users/al" stops at "al" and "/srv/users/alice/x" at "x",
    // and both give false.
    const auto [end, rest] = std::mismatch(plain.begin(), plain.end(), homeFolder.begin(), homeFolder.end());
    return end == plain.end();
}

std::optional<std::string> adviceForFolderUlvoDidNotMake(const std::filesystem::path& folder,
                                                         const PrivatePathEnvironment& environment) {
    const auto folderText = folder.string();
    // The order of the array decides which variable is named when several lead to the same folder.
    for (const char* variable : folderNamingVariables) {
        const auto value = lookUpVariable(environment, variable);
        if (!value || value->empty() || !sameFolder(*value, folder)) continue;
        const std::string name(variable);
        return name + "이(가) " + folderText + "을(를) 가리키는데, Ulvo가 만들지 않은 이 폴더는 그대로 둡니다: " +
               name + "을(를) 자신만 바꿀 수 있는 자신의 폴더로 지정하거나 설정을 지운 뒤 다시 시도하세요.";
    }
    // Reached when no variable names the folder itself, so the advice below can only list the
    // settings to look at.
    if (!isSystemOrHomeFolder(folder, environment)) return std::nullopt;
    return folderText +
           "은(는) Ulvo의 폴더가 아니며 Ulvo는 그대로 둡니다: 어떤 설정이 Ulvo를 그리로 보내는지 확인하고"
           "(ULVO_DEFAULTS_DIR, XDG_CONFIG_HOME, XDG_RUNTIME_DIR) 자신만 바꿀 수 있는 자신의 폴더로 지정하거나 "
           "설정을 지운 뒤 다시 시도하세요.";
}

} // namespace ulvo::platform
