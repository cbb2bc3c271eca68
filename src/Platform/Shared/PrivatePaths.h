#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

namespace ulvo::platform {

// What makes a folder or a lock file unfit to be trusted by this user alone: anything another user
// could put in its place, remove, or open would let that user stall this user's programs or make
// them fail. The checks compare owners with the effective user, the owner of every file this
// process creates.
struct PrivatePathProblem {
    enum class Fault {
        // The folder is missing and could not be made (`error`; `path` is the folder that failed).
        cannotCreate,
        // It is there but cannot be opened (`error`), or is missing where it is not to be made.
        cannotOpen,
        // A symbolic link where none is followed, or one that belongs to another user (`owner`).
        symbolicLink,
        // Something other than what is wanted is there: a file where a folder belongs, a folder,
        // pipe or device where a lock file belongs (`foundInstead`, `owner`).
        wrongKind,
        // It belongs to another user (`owner`).
        foreignOwner,
        // Other users may change it, or open it (`mode`).
        openToOthers,
    };

    Fault fault = Fault::cannotOpen;
    std::filesystem::path path;
    uid_t owner = 0;
    mode_t mode = 0;
    int error = 0;
    // "a folder", "a named pipe", "a file", ...
    std::string foundInstead;

    bool operator==(const PrivatePathProblem&) const = default;
};

// How openPrivateFolder treats a symbolic link in the folder's place.
enum class PrivateFolderLinks {
    // Never followed: whoever could replace the link would choose the folder.
    refused,
    // Followed when it belongs to this user (the user's own choice of where the folder lives);
    // refused when it belongs to anyone else. The folder it leads to is checked like any other.
    followedWhenOwn,
    // Followed whoever made it; only the folder it leads to is checked.
    followed,
};

struct PrivateFolderRules {
    // Creates the folder, and any missing parents, with mode 0700 when it is missing.
    bool createWhenMissing = true;
    PrivateFolderLinks links = PrivateFolderLinks::followedWhenOwn;
    // Permission bits that no one but the owner may have on the folder: by default nobody else
    // may add to it or remove from it (the group's and others' write bits).
    mode_t foreignAccess = 0022;
};

struct PrivateFolderOpenResult;

// Opens `path` as a folder of this user's own under `rules` (the result is defined below). Never
// waits.
PrivateFolderOpenResult openPrivateFolder(const std::filesystem::path& path, const PrivateFolderRules& rules = {});

// A folder that belongs to this user and that other users cannot change, held open so that what
// is made in it lands in the folder that was checked, whatever is done to its path meanwhile.
// Move-only; closes its descriptor when it goes.
class PrivateFolder {
public:
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

private:
    friend PrivateFolderOpenResult openPrivateFolder(const std::filesystem::path& path,
                                                     const PrivateFolderRules& rules);
    PrivateFolder(int descriptor, std::filesystem::path path) : descriptor_(descriptor), path_(std::move(path)) {}

    int descriptor_ = -1;
    std::filesystem::path path_;
};

struct PrivateFolderOpenResult {
    std::optional<PrivateFolder> folder;
    // Set exactly when `folder` is not.
    std::optional<PrivatePathProblem> problem;
};

struct PrivateLockFileOpenResult {
    // An open descriptor (read and write, close-on-exec), or -1; the caller closes it.
    int descriptor = -1;
    // Set exactly when `descriptor` is -1.
    std::optional<PrivatePathProblem> problem;
};

// Opens the lock file `name` in `folder`, creating it with mode 0600 when missing. Refused: a
// symbolic link, anything that is not a regular file, a file of another user, and a file that
// other users may read or write (they could open it and hold its lock). Never waits, whatever
// is in the file's place.
PrivateLockFileOpenResult openPrivateLockFile(const PrivateFolder& folder, const std::string& name);

// "user alice (uid 1000)", or "uid 1000" for a uid that has no name here.
std::string userDescription(uid_t uid);
// The same in the Korean words of the messages that the interface shows in its language:
// "사용자 alice (uid 1000)", or "uid 1000".
std::string userWords(uid_t uid);
// The name chown understands for `uid`: the user's name, else the number.
std::string userNameForCommands(uid_t uid);
// The permission bits as four octal digits: "0755".
std::string permissionText(mode_t mode);
// `path` in single quotes as a shell reads it: 'a'\''b'.
std::string shellQuoted(const std::filesystem::path& path);

// Folders that Ulvo did not make and must never advise changing, moving or removing, whatever is
// wrong with them: one that a variable names as a whole (ULVO_DEFAULTS_DIR=/tmp), the root, a
// folder directly under it, and the home folder and those above it. For such a folder, the advice
// to give instead, in Korean as the messages around it are written: what to do with the variable
// (in English, "ULVO_DEFAULTS_DIR names /tmp, a folder Ulvo did not make and leaves as it is: point
// ULVO_DEFAULTS_DIR at ... or unset it, then try again.").
// Nothing for a folder Ulvo names itself (~/.config/ulvo/defaults), whose own advice stands.
// `environment` looks variables up (the process's environment by default).
using PrivatePathEnvironment = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> adviceForFolderUlvoDidNotMake(const std::filesystem::path& folder,
                                                         const PrivatePathEnvironment& environment = {});

// Whether `folder` is the root, a folder directly under it, or the home folder or one above it:
// folders the user is never advised to change, whatever Ulvo could not do in them.
bool isSystemOrHomeFolder(const std::filesystem::path& folder, const PrivatePathEnvironment& environment = {});

} // namespace ulvo::platform
