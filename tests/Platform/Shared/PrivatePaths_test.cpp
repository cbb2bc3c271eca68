/*
 * Checks which folders and lock files are accepted as belonging to this user alone, and how a
 * refusal is described. Two tables drive most of it: each case arranges something at a path inside
 * a fresh temporary folder, opens that path, and compares either the opened descriptor or the
 * reported fault with its owner, mode and kind. Lock files are opened through an already opened
 * private folder, so that step comes first. The last test covers the wording helpers for users,
 * permissions and shell commands.
 */
#include "Platform/Shared/PrivatePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using Fault = PrivatePathProblem::Fault;

// A uid that no account on the test machine uses: "another user".
constexpr uid_t privatePathOtherUser = 4242;

// lstat describes a link itself, not what it leads to. The result still carries the file type
// bits, so callers mask it with 07777 before comparing permissions.
mode_t privatePathModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

// What a case puts in place before the folder `target` inside `root` is opened.
struct PrivateFolderCase {
    std::string name;
    // Runs before the opening. `root` is an existing folder in which a case may put things for
    // `target` to link to.
    std::function<void(const std::filesystem::path& root, const std::filesystem::path& target)> arrange;
    PrivateFolderRules rules;
    // Nothing: the folder opens.
    std::optional<Fault> fault;
    // These describe the expected problem and are read only when a fault is expected; for
    // cannotOpen the error number is compared in place of the owner.
    uid_t owner = 0;
    mode_t mode = 0;
    std::string foundInstead;
};

// mkdir's mode is narrowed by the umask and need not keep the sticky bit, so chmod sets the exact
// mode afterwards. The function returns void because ASSERT_EQ requires that.
void makePrivateFolder(const std::filesystem::path& path, mode_t mode) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

TEST(PrivateFolder, OpensOnlyAFolderOfThisUsersOwnThatOthersCannotChange) {
    const uid_t me = ::geteuid();
    // The last value lists the permission bits that others must not have. A folder with 0755
    // passes 0022, as the two share no bit, but fails 0077, which leaves 0055. The cases given {}
    // show the defaults: a missing folder is made, the user's own link is followed, and 0755 is
    // accepted while 0770 is not.
    const PrivateFolderRules noLinks{true, PrivateFolderLinks::refused, 0022};
    const PrivateFolderRules closed{true, PrivateFolderLinks::followedWhenOwn, 0077};
    const PrivateFolderRules noCreation{false, PrivateFolderLinks::followedWhenOwn, 0022};
    const auto nothing = [](const std::filesystem::path&, const std::filesystem::path&) {};
    const auto folderOfMine = [](mode_t mode) {
        return [mode](const std::filesystem::path&, const std::filesystem::path& target) {
            makePrivateFolder(target, mode);
        };
    };
    const auto linkToMyFolder = [](const std::filesystem::path& root, const std::filesystem::path& target) {
        makePrivateFolder(root / "mine", 0700);
        std::filesystem::create_directory_symlink(root / "mine", target);
    };
    // Sticky 01777 is refused as well: the sticky bit only keeps others from deleting or renaming
    // what is not theirs, while they can still add entries. The reported mode keeps that bit.
    const std::vector<PrivateFolderCase> cases{
        {"missing: made with its parents", nothing, {}, std::nullopt, 0, 0, ""},
        {"mine, 0700", folderOfMine(0700), {}, std::nullopt, 0, 0, ""},
        {"mine, readable by others", folderOfMine(0755), {}, std::nullopt, 0, 0, ""},
        {"mine, readable by others where they may not even look", folderOfMine(0755), closed, Fault::openToOthers, me,
         0755, ""},
        {"writable by the group", folderOfMine(0770), {}, Fault::openToOthers, me, 0770, ""},
        {"writable by everyone, sticky like /tmp", folderOfMine(01777), {}, Fault::openToOthers, me, 01777, ""},
        {"another user's",
         [](const std::filesystem::path&, const std::filesystem::path& target) {
             makePrivateFolder(target, 0700);
             // Giving a file to another user needs root's privilege, so the cases with a foreign
             // owner rely on it.
             ASSERT_EQ(::chown(target.c_str(), privatePathOtherUser, privatePathOtherUser), 0);
         },
         {},
         Fault::foreignOwner,
         privatePathOtherUser,
         0,
         ""},
        {"another user's link to my own folder",
         [&](const std::filesystem::path& root, const std::filesystem::path& target) {
             linkToMyFolder(root, target);
             // lchown changes the link alone. Plain chown would follow it and give away the
             // folder, and the case would then test a foreign folder behind a link of my own.
             ASSERT_EQ(::lchown(target.c_str(), privatePathOtherUser, privatePathOtherUser), 0);
         },
         {},
         Fault::symbolicLink,
         privatePathOtherUser,
         0,
         ""},
        {"my link to my own folder", linkToMyFolder, {}, std::nullopt, 0, 0, ""},
        {"my link where no link is followed", linkToMyFolder, noLinks, Fault::symbolicLink, me, 0, ""},
        {"my link to another user's folder",
         [](const std::filesystem::path& root, const std::filesystem::path& target) {
             makePrivateFolder(root / "theirs", 0700);
             ASSERT_EQ(::chown((root / "theirs").c_str(), privatePathOtherUser, privatePathOtherUser), 0);
             // The link belongs to this user and may be followed, so the refusal has to come from
             // the owner of the folder it leads to.
             std::filesystem::create_directory_symlink(root / "theirs", target);
         },
         {},
         Fault::foreignOwner,
         privatePathOtherUser,
         0,
         ""},
        {"a file in its place",
         [](const std::filesystem::path&, const std::filesystem::path& target) { std::ofstream(target) << "x"; },
         {},
         Fault::wrongKind,
         me,
         0,
         "a file"},
        {"my link to a named pipe",
         [](const std::filesystem::path& root, const std::filesystem::path& target) {
             ASSERT_TRUE(ulvo::test::makeNamedPipe(root / "pipe"));
             // The kind is reported for what the link leads to: "a named pipe", not a link.
             std::filesystem::create_symlink(root / "pipe", target);
         },
         {},
         Fault::wrongKind,
         me,
         0,
         "a named pipe"},
        {"missing where it is not to be made", nothing, noCreation, Fault::cannotOpen, 0, 0, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ulvo::test::TempDir root;
        const auto target = root / "settings" / "defaults";
        std::filesystem::create_directory(root / "settings");
        // The case gets `settings` as its root, so helper folders such as "mine" lie beside the
        // target.
        testCase.arrange(root.path() / "settings", target);

        auto opened = openPrivateFolder(target, testCase.rules);
        if (!testCase.fault) {
            ASSERT_TRUE(opened.folder.has_value()) << static_cast<int>(opened.problem->fault);
            EXPECT_FALSE(opened.problem.has_value());
            // The path stays the one asked for, even when it is a link and the folder opened lies
            // elsewhere.
            EXPECT_EQ(opened.folder->path(), target);
            struct stat status {};
            // fstat asks about the descriptor, so this judges what was really opened, whatever the
            // path names by now.
            ASSERT_EQ(::fstat(opened.folder->descriptor(), &status), 0);
            EXPECT_TRUE(S_ISDIR(status.st_mode));
            EXPECT_EQ(status.st_uid, me);
            continue;
        }
        ASSERT_FALSE(opened.folder.has_value());
        ASSERT_TRUE(opened.problem.has_value());
        EXPECT_EQ(opened.problem->fault, *testCase.fault);
        EXPECT_EQ(opened.problem->path, target);
        if (*testCase.fault != Fault::cannotOpen) {
            EXPECT_EQ(opened.problem->owner, testCase.owner);
        } else {
            // Nothing exists at the path, so there is no owner to compare; the system's error
            // tells the reason.
            EXPECT_EQ(opened.problem->error, ENOENT);
        }
        EXPECT_EQ(opened.problem->mode, testCase.mode);
        EXPECT_EQ(opened.problem->foundInstead, testCase.foundInstead);
    }
}

TEST(PrivateFolder, AMissingFolderIsMadeClosedToOthersAndAFolderThatCannotBeMadeIsNamed) {
    ulvo::test::TempDir root;
    const auto target = root / "a" / "b" / "c";
    const auto opened = openPrivateFolder(target);
    ASSERT_TRUE(opened.folder.has_value());
    // The parents made on the way must be as closed as the target itself, not just the last
    // folder.
    for (const auto& made : {root / "a", root / "a" / "b", target}) {
        EXPECT_EQ(privatePathModeOf(made) & 07777, 0700u) << made;
    }

    // A file where a parent belongs: the folder below it cannot be made.
    std::ofstream(root / "file") << "x";
    const auto failed = openPrivateFolder(root / "file" / "defaults");
    ASSERT_TRUE(failed.problem.has_value());
    EXPECT_EQ(failed.problem->fault, Fault::cannotCreate);
    // The problem names the folder that was asked for, not the file standing in its way; ENOTDIR
    // hints at the latter.
    EXPECT_EQ(failed.problem->path, root / "file" / "defaults");
    EXPECT_EQ(failed.problem->error, ENOTDIR);
}

// What a case puts at the lock file's place in a private folder.
struct PrivateLockFileCase {
    std::string name;
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& lock)> arrange;
    std::optional<Fault> fault;
    uid_t owner = 0;
    mode_t mode = 0;
    std::string foundInstead;
};

TEST(PrivateLockFile, IsAPrivateRegularFileOfThisUserAndNothingElse) {
    const uid_t me = ::geteuid();
    // The mode is set by chmod after creation, so the umask has no say in it.
    const auto makeFile = [](const std::filesystem::path& path, mode_t mode) {
        std::ofstream(path) << "";
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    };
    const auto nothing = [](const std::filesystem::path&, const std::filesystem::path&) {};
    const auto fileOfMine = [&](mode_t mode) {
        return [&makeFile, mode](const std::filesystem::path&, const std::filesystem::path& lock) {
            makeFile(lock, mode);
        };
    };
    // Stricter than a folder by default: here even reading by the group is refused (0640 shares
    // 0040 with 0077), and so is a link of the user's own, which a folder would follow.
    const std::vector<PrivateLockFileCase> cases{
        {"missing: made, mode 0600", nothing, std::nullopt, 0, 0, ""},
        {"mine, 0600", fileOfMine(0600), std::nullopt, 0, 0, ""},
        {"mine, readable by everyone", fileOfMine(0644), Fault::openToOthers, me, 0644, ""},
        {"mine, readable by the group", fileOfMine(0640), Fault::openToOthers, me, 0640, ""},
        {"mine, writable by the group", fileOfMine(0620), Fault::openToOthers, me, 0620, ""},
        {"another user's",
         [&](const std::filesystem::path&, const std::filesystem::path& lock) {
             makeFile(lock, 0600);
             ASSERT_EQ(::chown(lock.c_str(), privatePathOtherUser, privatePathOtherUser), 0);
         },
         Fault::foreignOwner, privatePathOtherUser, 0, ""},
        {"another user's link",
         [](const std::filesystem::path& folder, const std::filesystem::path& lock) {
             // The link dangles on purpose. An opening that creates missing files and follows
             // links would make "elsewhere", which the last check of the loop looks for.
             std::filesystem::create_symlink(folder / "elsewhere", lock);
             ASSERT_EQ(::lchown(lock.c_str(), privatePathOtherUser, privatePathOtherUser), 0);
         },
         Fault::symbolicLink, privatePathOtherUser, 0, ""},
        {"my own link to a file of mine",
         [&](const std::filesystem::path& folder, const std::filesystem::path& lock) {
             makeFile(folder / "real", 0600);
             std::filesystem::create_symlink(folder / "real", lock);
         },
         Fault::symbolicLink, me, 0, ""},
        {"a folder",
         [](const std::filesystem::path&, const std::filesystem::path& lock) {
             std::filesystem::create_directory(lock);
         },
         Fault::wrongKind, me, 0, "a folder"},
        {"a named pipe",
         [](const std::filesystem::path&, const std::filesystem::path& lock) {
             ASSERT_TRUE(ulvo::test::makeNamedPipe(lock));
         },
         Fault::wrongKind, me, 0, "a named pipe"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ulvo::test::TempDir root;
        auto opened = openPrivateFolder(root / "defaults");
        ASSERT_TRUE(opened.folder.has_value());
        const auto lock = root / "defaults" / "ulvo-preferences-key.lock";
        testCase.arrange(root / "defaults", lock);

        // Opening a named pipe can wait for its other end without limit, so the call runs under a
        // guard; an empty result means that it got stuck.
        const auto result = ulvo::test::resultWithoutHanging<PrivateLockFileOpenResult>(
            [&] { return openPrivateLockFile(*opened.folder, "ulvo-preferences-key.lock"); }, {lock});
        ASSERT_TRUE(result.has_value()) << "opening waited";
        if (!testCase.fault) {
            // The descriptor is a plain number that nothing closes by itself, so this branch
            // closes it once it has been looked at.
            ASSERT_GE(result->descriptor, 0) << static_cast<int>(result->problem->fault);
            struct stat status {};
            ASSERT_EQ(::fstat(result->descriptor, &status), 0);
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(status.st_mode & 07777, 0600u);
            EXPECT_EQ(status.st_uid, me);
            ::close(result->descriptor);
            continue;
        }
        EXPECT_EQ(result->descriptor, -1);
        ASSERT_TRUE(result->problem.has_value());
        EXPECT_EQ(result->problem->fault, *testCase.fault);
        EXPECT_EQ(result->problem->path, lock);
        EXPECT_EQ(result->problem->owner, testCase.owner);
        EXPECT_EQ(result->problem->mode, testCase.mode);
        EXPECT_EQ(result->problem->foundInstead, testCase.foundInstead);
        // Nothing was made where a link pointed.
        EXPECT_FALSE(std::filesystem::exists(root / "defaults" / "elsewhere"));
    }
}

TEST(PrivatePathWords, NameUsersModesAndPathsAsAShellTakesThem) {
    // Root is known by name, while a uid without an account falls back to its number, both in
    // descriptions and in the form used for commands.
    EXPECT_EQ(userDescription(0), "user root (uid 0)");
    EXPECT_EQ(userDescription(privatePathOtherUser), "uid 4242");
    EXPECT_EQ(userNameForCommands(0), "root");
    EXPECT_EQ(userNameForCommands(privatePathOtherUser), "4242");
    // The file type bits are dropped and four octal digits remain, so 0644 keeps its leading zero.
    EXPECT_EQ(permissionText(S_IFDIR | 01777), "1777");
    EXPECT_EQ(permissionText(0644), "0644");
    // Inside single quotes a shell has no escape, so an apostrophe closes the quotes, follows as
    // \' and opens them again: it's becomes 'it'\''s'.
    EXPECT_EQ(shellQuoted("/home/a b/it's"), "'/home/a b/it'\\''s'");
}

} // namespace
} // namespace ulvo::platform
