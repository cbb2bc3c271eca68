/*
 * Checks how a lock file is taken: which folders and files are refused at once, what the refusal
 * tells the user to do, how a missing folder is made, and how a held lock is waited for. The tests
 * arrange real files in temporary folders or build a problem by hand, collect the Korean text and
 * compare its English translation with expected words. The clock and the sleeper are fakes that
 * work together, so a wait of seconds can be checked by counting sleeps. Two tests are tables
 * whose cases run in one loop, each from a fresh arrangement.
 */
#include "Services/Locks/BoundedLockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/PrivatePaths.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/EnvironmentOverrides.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// A uid that no account on the test machine uses: "another user".
constexpr uid_t lockTestOtherUser = 4242;

// Fixes the wait, the polling step and the holder's label in one place, so the tests differ only
// in what lies at the path and what they expect in problem.
class BoundedLockFileTest : public ::testing::Test {
protected:
    std::optional<BoundedLockFile> acquire(const std::filesystem::path& path, std::string& problem) {
        // Waits up to 5 seconds in steps of 0.01, which makes 5 / 0.01 = 500 polls; the waiting
        // test below counts on that number, so the two must change together.
        return BoundedLockFile::acquire(path, *clock, *sleeper, 5, 0.01, &problem, "another Ulvo window");
    }

    // The paths build on one another, and the sleeper is made from *clock, so these members must
    // keep their order of declaration. The defaults folder is named here but not created.
    test::TempDir root;
    std::filesystem::path folder = root / "defaults";
    std::filesystem::path lock = folder / "ulvo-preferences-key.lock";
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<test::FakeSleeper> sleeper = std::make_shared<test::FakeSleeper>(*clock);
};

// What a case puts in the way, and the words the refusal must contain: the path, what is wrong
// with it, and what to do.
struct HostileLockCase {
    std::string name;
    // Runs when neither the folder nor the lock exists, and must leave exactly one thing wrong, or
    // the refusal could be about something other than the case's name says.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& lock)> arrange;
    // Parts of the English text, each searched for separately, so the wording between them is free
    // to change.
    std::vector<std::string> words;
};

TEST_F(BoundedLockFileTest, AFolderOrFileThatAnotherUserCouldHoldIsRefusedAtOnceWithWhatToDo) {
    // Worked out at run time, because the refusal names whichever account runs the test.
    const std::string me = platform::userDescription(::geteuid());
    // The umask can take bits away from the mode given to mkdir, so chmod sets it exactly, sticky
    // bit included. The ASSERT lines in these helpers leave only the lambda: a failed step is
    // reported, but the case goes on.
    const auto mine = [](const std::filesystem::path& path, mode_t mode) {
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    };
    // The temporary stream creates the empty file and closes it within the statement, so the file
    // is there for chmod. The owner's number is used for the group as well.
    const auto file = [](const std::filesystem::path& path, mode_t mode, uid_t owner) {
        std::ofstream(path) << "";
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    };
    // Spelled out from root because the arranging lambdas name their own parameters folder and
    // lock; these strings go into the expected words.
    const std::string folderText = (root / "defaults").string();
    const std::string lockText = (root / "defaults" / "ulvo-preferences-key.lock").string();
    const std::vector<HostileLockCase> cases{
        {"the folder belongs to another user",
         [&](auto& folder, auto&) {
             // The mode is a private 0700, which leaves the owner as the only thing wrong.
             mine(folder, 0700);
             ASSERT_EQ(::chown(folder.c_str(), lockTestOtherUser, lockTestOtherUser), 0);
         },
         {"Cannot use the lock file " + lockText,
          "its folder " + folderText + " belongs to uid 4242, not to you (" + me + ")",
          "chown -R " + platform::userNameForCommands(::geteuid()) + " '" + folderText + "'"}},
        {"the folder is open to others (mode 1777)",
         [&](auto& folder, auto&) { mine(folder, 01777); },
         {"its folder " + folderText + " is open to other users (mode 1777)", "chmod go-w '" + folderText + "'"}},
        {"the folder is another user's link",
         [&](auto& folder, auto&) {
             // The folder behind the link is private and the test's own, so the refusal has to
             // come from the link itself.
             mine(folder.parent_path() / "real", 0700);
             std::filesystem::create_directory_symlink(folder.parent_path() / "real", folder);
             // lchown changes the owner of the link; chown would follow it and change the folder
             // behind it.
             ASSERT_EQ(::lchown(folder.c_str(), lockTestOtherUser, lockTestOtherUser), 0);
         },
         {"its folder " + folderText + " is a symbolic link that belongs to uid 4242", "rm '" + folderText + "'"}},
        {"a file in the folder's place",
         [&](auto& folder, auto&) { file(folder, 0600, 0); },
         {folderText + " is a file, not a folder", "mv '" + folderText + "' '" + folderText + ".moved'"}},
        {"the lock file belongs to another user",
         [&](auto& folder, auto& lock) {
             // A sound folder comes first, so that the check gets as far as the lock file.
             mine(folder, 0700);
             file(lock, 0600, lockTestOtherUser);
         },
         {"Cannot use the lock file " + lockText + ": it belongs to uid 4242, not to you (" + me + ")",
          "rm '" + lockText + "'"}},
        {"others may open the lock file",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             file(lock, 0644, 0);
         },
         {lockText + ": other users may open it (mode 0644)", "rm '" + lockText + "'"}},
        {"the lock file is another user's link",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             // The target does not exist. Opening the link with a creating open would make it, and
             // the loop checks that no such file appears.
             std::filesystem::create_symlink("/tmp/elsewhere.lock", lock);
             ASSERT_EQ(::lchown(lock.c_str(), lockTestOtherUser, lockTestOtherUser), 0);
         },
         {lockText + ": it is a symbolic link (of uid 4242), not a file", "rm '" + lockText + "'"}},
        {"a folder in the lock file's place",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             mine(lock, 0700);
         },
         {lockText + ": it is a folder, not a file", "rm -r '" + lockText + "'"}},
        {"a named pipe in the lock file's place",
         [&](auto& folder, auto& lock) {
             mine(folder, 0700);
             // Opening a pipe can block until something opens its other end, which is why the loop
             // takes the lock under a guard against hanging.
             ASSERT_TRUE(test::makeNamedPipe(lock));
         },
         {lockText + ": it is a named pipe, not a file", "rm '" + lockText + "'"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // remove_all takes away a link without following it, so the real folder of the link case
        // needs a removal of its own. Both must be gone before arrange, whose mkdir calls fail on
        // an existing path.
        std::filesystem::remove_all(root / "real");
        std::filesystem::remove_all(folder);
        testCase.arrange(folder, lock);
        // The sleeper is shared by all the cases, so what it recorded earlier is dropped before
        // the check that this refusal slept not at all.
        sleeper->clearSleeps();

        std::string problem;
        // There are two answers in one: an empty result means the call did not come back in time,
        // and a false inside it means that it came back without the lock. The first is asserted
        // because the next check dereferences it.
        const auto taken = test::resultWithoutHanging<bool>([&] { return acquire(lock, problem).has_value(); }, {lock});
        ASSERT_TRUE(taken.has_value()) << "taking the lock waited";
        EXPECT_FALSE(*taken);
        // Written in Korean; the English interface and the command line read these words.
        const auto english = EnglishRuntimeLocalization::translate(problem);
        for (const auto& words : testCase.words) {
            EXPECT_NE(english.find(words), std::string::npos) << "missing: " << words << "\nin: " << english;
        }
        EXPECT_TRUE(sleeper->sleeps().empty()) << "a refusal is not a wait";
        EXPECT_FALSE(std::filesystem::exists("/tmp/elsewhere.lock"));
    }
}

// A folder that a variable names, or a system folder, gets no advice to change, move or remove it
// (chown -R of /, chmod of /tmp, mv of the home folder), only what is wrong with it and what to do
// with the variable; a folder Ulvo names itself keeps its own advice.
struct FolderNotUlvosCase {
    std::string name;
    // Sets the variables and makes what is wrong; gives the folder's lock file, or nothing when
    // the case builds its refusal from the problem alone (a folder not to be touched for real).
    std::function<std::optional<std::filesystem::path>(test::EnvironmentOverrides&, const std::filesystem::path& root)>
        arrange;
    // For a case without a lock file: the problem found, in the case's root.
    std::function<platform::PrivatePathProblem(const std::filesystem::path& root)> problem;
    // Each of these must appear in every refusal collected for the case, which can be three: from
    // the lock, from a read of the settings and from a save.
    std::vector<std::string> words;
    // Whether the advice to change the folder itself stays (Ulvo's own folder).
    bool adviceToChange = false;
};

// A folder or lock file that the folder above refused to have made (as mkdir or open say to a user
// who may not write there).
platform::PrivatePathProblem refused(platform::PrivatePathProblem::Fault fault, const std::filesystem::path& path) {
    platform::PrivatePathProblem problem;
    problem.fault = fault;
    problem.path = path;
    // This error number is where "Permission denied" in the expected words comes from. The problem
    // is built by hand because the test runs as root, whom a folder at mode 0500 would not stop.
    problem.error = EACCES;
    return problem;
}

TEST_F(BoundedLockFileTest, AFolderUlvoDidNotMakeIsNeverToBeChangedButItsVariableFixedOrUnset) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
    const auto lockIn = [](const std::filesystem::path& folder) { return folder / "ulvo-preferences-key.lock"; };
    // Points HOME at a new folder under the case's root, so the advice about the home folder is
    // judged against that one and not the home of whoever runs the test.
    const auto emptyHome = [](test::EnvironmentOverrides& environment, const std::filesystem::path& root) {
        std::filesystem::create_directory(root / "home");
        environment.set("HOME", (root / "home").string());
    };
    const std::vector<FolderNotUlvosCase> cases{
        {"ULVO_DEFAULTS_DIR=/tmp, open to everyone",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // The real /tmp is used but not altered: the refusal has to come before anything is
             // made, and the loop checks that no lock file appeared there.
             environment.set("ULVO_DEFAULTS_DIR", "/tmp");
             return lockIn("/tmp");
         },
         {},
         {"its folder /tmp is open to other users (mode 1777)", "ULVO_DEFAULTS_DIR names /tmp",
          "a folder Ulvo did not make and leaves as it is", "or unset it"}},
        {"ULVO_DEFAULTS_DIR=/tmp/. (the same folder in other words)",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // The variable and the lock path spell the same folder differently, so a plain
             // comparison of the strings would miss that the variable names it.
             environment.set("ULVO_DEFAULTS_DIR", "/tmp/.");
             return lockIn("/tmp");
         },
         {},
         {"ULVO_DEFAULTS_DIR names /tmp", "or unset it"}},
        {"ULVO_DEFAULTS_DIR names another user's folder",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             std::filesystem::create_directory(root / "theirs");
             // An EXPECT, because this lambda returns a value and the ASSERT macros work only in
             // functions that return nothing.
             EXPECT_EQ(::chown((root / "theirs").c_str(), lockTestOtherUser, lockTestOtherUser), 0);
             environment.set("ULVO_DEFAULTS_DIR", (root / "theirs").string());
             return lockIn(root / "theirs");
         },
         {},
         {"belongs to uid 4242", "ULVO_DEFAULTS_DIR names ", "or unset it"}},
        {"ULVO_DEFAULTS_DIR names a file",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // The lock path is then one step below a regular file, so the fault lies with its
             // parent and not with the lock.
             std::ofstream(root / "notes.txt") << "mine";
             environment.set("ULVO_DEFAULTS_DIR", (root / "notes.txt").string());
             return lockIn(root / "notes.txt");
         },
         {},
         {"is a file, not a folder", "ULVO_DEFAULTS_DIR names ", "or unset it"}},
        {"the home folder, open to others, reached without a variable",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // No variable leads to this folder, so it must be recognised as the home folder from
             // HOME alone, and the refusal says that it is not Ulvo's instead of saying what names
             // it.
             EXPECT_EQ(::chmod((root / "home").c_str(), 0777), 0);
             return lockIn(root / "home");
         },
         {},
         {"is open to other users (mode 0777)", "is not a folder of Ulvo's, and Ulvo leaves it as it is",
          "ULVO_DEFAULTS_DIR", "or unset it"}},
        {"the root folder of another user",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // Returning nothing sends the loop to the problem function, so the owner of the real
             // root folder is never changed.
             return std::nullopt;
         },
         [](auto&) {
             platform::PrivatePathProblem problem;
             problem.fault = platform::PrivatePathProblem::Fault::foreignOwner;
             problem.path = "/";
             problem.owner = lockTestOtherUser;
             return problem;
         },
         {"its folder / belongs to uid 4242", "/ is not a folder of Ulvo's", "or unset it"}},
        {"a folder directly under the root, a link of another user's",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             return std::nullopt;
         },
         [](auto&) {
             platform::PrivatePathProblem problem;
             // The link's owner is another user, as in the table above, but this path sits
             // directly under the root, so the advice to remove it must not appear.
             problem.fault = platform::PrivatePathProblem::Fault::symbolicLink;
             problem.path = "/var";
             problem.owner = lockTestOtherUser;
             return problem;
         },
         {"its folder /var is a symbolic link", "/var is not a folder of Ulvo's", "or unset it"}},
        // Nothing could be made in a folder: the root and the home folder are never to be made
        // writable, a settings folder of one's own is.
        {"ULVO_DEFAULTS_DIR names a folder to be made in the root, where a user may not write",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // The loop appends x.lock to the problem's path, giving /ulvo-nonexistent/x.lock in
             // the expected words. The folder that refused is the parent, /, and that is the one
             // the advice has to leave alone.
             environment.set("ULVO_DEFAULTS_DIR", "/ulvo-nonexistent");
             return std::nullopt;
         },
         [](auto&) { return refused(platform::PrivatePathProblem::Fault::cannotCreate, "/ulvo-nonexistent"); },
         {"Cannot create the folder /ulvo-nonexistent for the lock file /ulvo-nonexistent/x.lock: Permission denied.",
          "You may not write in /, and Ulvo leaves it as it is",
          "point ULVO_DEFAULTS_DIR at a folder of your own that you may write to, or unset it, then try again."}},
        {"the home folder at mode 0500, where Ulvo makes its own folders",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             // The variable names no folder here, so the expected advice ends in "then try again"
             // without "or unset it", unlike the case before.
             emptyHome(environment, root);
             return std::nullopt;
         },
         [](auto& root) { return refused(platform::PrivatePathProblem::Fault::cannotCreate, root / "home" / ".config"); },
         {"Cannot create the folder ", "/home/.config for the lock file ", "/home, and Ulvo leaves it as it is",
          "point ULVO_DEFAULTS_DIR at a folder of your own that you may write to, then try again."}},
        {"ULVO_DEFAULTS_DIR names the home folder at mode 0500, where the lock file is to be made",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // The fault is cannotOpen, so the problem's path is the lock file itself and the
             // folder that may not be written to is its parent, the home folder.
             environment.set("ULVO_DEFAULTS_DIR", (root / "home").string());
             return std::nullopt;
         },
         [](auto& root) { return refused(platform::PrivatePathProblem::Fault::cannotOpen, root / "home" / "x.lock"); },
         {"Cannot open the lock file ", "/home/x.lock: Permission denied.", "/home, and Ulvo leaves it as it is",
          "or unset it"}},
        {"a settings folder of one's own at mode 0500, where a folder is to be made",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // Only the parent is made; the problem then reports that defaults could not be
             // created in it. That parent is a settings folder of the user's own, so the advice to
             // make it writable stays.
             std::filesystem::create_directories(root / "home" / ".config" / "ulvo");
             return std::nullopt;
         },
         [](auto& root) {
             return refused(platform::PrivatePathProblem::Fault::cannotCreate,
                            root / "home" / ".config" / "ulvo" / "defaults");
         },
         {"/home/.config/ulvo/defaults for the lock file ", "You may not write in ", "chmod u+w '"},
         true},
        {"ULVO_DEFAULTS_DIR names a settings folder of one's own at mode 0500, where the lock file is to be made",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             // Being named by the variable does not by itself rule out advice to change a folder:
             // this one is the user's own and not the home folder, so chmod u+w is still offered.
             std::filesystem::create_directories(root / "settings");
             environment.set("ULVO_DEFAULTS_DIR", (root / "settings").string());
             return std::nullopt;
         },
         [](auto& root) { return refused(platform::PrivatePathProblem::Fault::cannotOpen, root / "settings" / "x.lock"); },
         {"/settings/x.lock: Permission denied. You may not write in ", "/settings: make it writable by you (chmod u+w '"},
         true},
        {"Ulvo's own folder, open to others, keeps the advice to close it",
         [&](auto& environment, auto& root) -> std::optional<std::filesystem::path> {
             emptyHome(environment, root);
             std::filesystem::create_directories(root / "home" / ".config" / "ulvo" / "defaults");
             // The counterpart of the open home folder above: the mode is the same 0777, but the
             // folder is one Ulvo names itself, so the advice to close it is expected.
             EXPECT_EQ(::chmod((root / "home" / ".config" / "ulvo" / "defaults").c_str(), 0777), 0);
             return lockIn(root / "home" / ".config" / "ulvo" / "defaults");
         },
         {},
         {"is open to other users (mode 0777)", "chmod go-w '"},
         true},
    };
    // Searched for as plain substrings of the English text. The space in "rm " matters: without it
    // the search would hit the word "Permission" in "Permission denied".
    const auto adviceToChange = {"chown", "chmod", "rm ", "mv ", "Move it", "Remove", "removed", "Check that you may"};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A root for each case keeps folders made by one from standing in the way of the next,
        // since several create the same home folder.
        const test::TempDir caseRoot;
        test::EnvironmentOverrides environment;
        // Set before arrange runs, so a case that names a folder through the variable replaces
        // this value.
        environment.set("ULVO_DEFAULTS_DIR", "");
        // Has to come before any refusal is produced, because the wording depends on HOME and the
        // variable as the case sets them.
        const auto lockPath = testCase.arrange(environment, caseRoot.path());
        std::vector<std::string> refusals;
        if (lockPath) {
            std::string problem;
            EXPECT_FALSE(acquire(*lockPath, problem).has_value());
            refusals.push_back(problem);
            EXPECT_FALSE(std::filesystem::exists(*lockPath)) << "nothing is made in a folder refused";
            // The settings suite refuses the folder in the same words, for a read and for a save.
            if (auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", lockPath->parent_path());
                opened.defaults) {
                // Reads and saves go through the same folder, so both must fail. The error is
                // asserted to be there before its message is taken.
                const auto read = opened.defaults->value("key");
                ASSERT_TRUE(read.error.has_value());
                refusals.push_back(read.error->message);
                const auto written = opened.defaults->setValue("key", platform::SettingsValue("value"));
                ASSERT_FALSE(written.succeeded());
                refusals.push_back(written.error->message);
            }
        } else {
            // Called after arrange, so the text is made with the case's variables in place. What
            // the problem describes need not be true on disk.
            const auto problem = testCase.problem(caseRoot.path());
            // A lock file that could not be opened is said by the lock file's own words.
            refusals.push_back(problem.fault == platform::PrivatePathProblem::Fault::cannotOpen
                                   ? platform::privateLockFileProblemText(problem)
                                   : platform::privateLockFolderProblemText(problem, problem.path / "x.lock"));
        }
        // The words are written in Korean; the English interface and the command line read these.
        for (const auto& korean : refusals) {
            const auto refusal = EnglishRuntimeLocalization::translate(korean);
            for (const auto& words : testCase.words) {
                EXPECT_NE(refusal.find(words), std::string::npos) << "missing: " << words << "\nin: " << refusal;
            }
            // The expected words have been checked by now; what is skipped is only the search for
            // advice that this case is allowed to give.
            if (testCase.adviceToChange) continue;
            for (const auto* change : adviceToChange) {
                EXPECT_EQ(refusal.find(change), std::string::npos) << "advises \"" << change << "\": " << refusal;
            }
        }
    }
}

TEST_F(BoundedLockFileTest, AMissingFolderIsMadeForTheLockAndOneThatCannotBeMadeIsNamed) {
    std::string problem;
    // Two levels are missing, a and defaults, so the folders have to be made along the whole path
    // and not just the last one.
    const auto taken = acquire(root / "a" / "defaults" / "x.lock", problem);
    ASSERT_TRUE(taken.has_value()) << problem;
    struct stat status {};
    ASSERT_EQ(::stat((root / "a" / "defaults").c_str(), &status), 0);
    // The mask 07777 keeps the set-id and sticky bits as well, so an extra one of those would fail
    // the comparison, not only a wrong permission.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((root / "a" / "defaults" / "x.lock").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    // A regular file in the middle of a path stops every user, root included, with "Not a
    // directory". The advice names that file, being the parent of the folder that could not be
    // made.
    std::ofstream(root / "file") << "";
    EXPECT_FALSE(acquire(root / "file" / "defaults" / "x.lock", problem).has_value());
    EXPECT_EQ(EnglishRuntimeLocalization::translate(problem), "Cannot create the folder " + (root / "file" / "defaults").string() + " for the lock file " +
                           (root / "file" / "defaults" / "x.lock").string() +
                           ": Not a directory. Check that you may write to " + (root / "file").string() +
                           ", then try again.");
}

TEST_F(BoundedLockFileTest, AHolderIsWaitedForOnTheClockAndThenNamedWithTheWait) {
    std::string problem;
    // The lock lasts as long as this object, so it must stay alive through both refused attempts
    // below.
    auto held = acquire(lock, problem);
    ASSERT_TRUE(held.has_value()) << problem;

    // The holder is in the same process, and the second attempt must still be refused: the lock
    // does not let its own process in twice.
    EXPECT_FALSE(acquire(lock, problem).has_value());
    // The holder is this very process, a test and no Ulvo window: named as the program it is.
    const std::string holder = "another program (process " + std::to_string(::getpid()) + " (";
    const auto english = EnglishRuntimeLocalization::translate(problem);
    // rfind with position 0 can match only at the start, so this tests a prefix. The program's
    // name that follows depends on the test binary, so it is left unchecked between this prefix
    // and the ending below.
    EXPECT_EQ(english.rfind("Cannot take the lock file " + lock.string() + ": " + holder, 0), 0u) << english;
    EXPECT_TRUE(english.ends_with(") still held it after 5 seconds. Try again once it has finished.")) << english;
    EXPECT_GE(sleeper->sleeps().size(), 500u) << "polled until the wait was over";

    // Held still: not waited for a second time.
    sleeper->clearSleeps();
    // Nothing but the earlier failed attempt tells this call that the wait has already been spent,
    // so that has to be remembered between calls. The refusal then comes without a single sleep.
    EXPECT_FALSE(acquire(lock, problem).has_value());
    EXPECT_TRUE(EnglishRuntimeLocalization::translate(problem).ends_with(
        "still holds it, as it did through the last wait of 5 seconds, so it was not waited for again. Try again "
        "once it has finished."))
        << problem;
    EXPECT_TRUE(sleeper->sleeps().empty());

    // Gives the lock up. The earlier failure must not count against the next attempt once the
    // holder is gone.
    held.reset();
    // Emptied first, so the last check shows that taking the lock successfully writes no problem.
    problem.clear();
    EXPECT_TRUE(acquire(lock, problem).has_value());
    EXPECT_EQ(problem, "");
}

} // namespace
} // namespace ulvo
