// The words of a lock that could not be taken and of a folder that could not be made are written
// in Korean where they arise and reach the user through the interface language: Korean reads
// wholly in Korean, English reads exactly as the command line and the English interface have
// always said them.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/ManualClock.h"
#include "Models/Language.h"
#include "Models/Settings/SettingsExportDocument.h"
#include "Models/Settings/SettingsReportPreview.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Platform/Shared/FileSystemAtomicFileWriter.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/PrivatePaths.h"
#include "Support/EnvironmentOverrides.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// A process table with one process that holds every lock, or none.
class OneHolderTable : public platform::ProcessTable {
public:
    // An empty holder makes a table without processes. The overrides below all read this one
    // optional, so the process list, the lock question and the status cannot contradict one
    // another.
    explicit OneHolderTable(std::optional<platform::ProcessStatus> holder) : holder_(std::move(holder)) {}
    // No lock table is offered, so a holder can be learned from this fake only through the process
    // list, the lock question and the status.
    std::optional<std::string> lockTable() const override { return std::nullopt; }
    // 4321 is the process number that the expected sentences spell out, as in "process 4321
    // (ulvo)" and "kill -CONT 4321", so it must change there too if it changes here.
    std::vector<pid_t> processes() const override { return holder_ ? std::vector<pid_t>{4321} : std::vector<pid_t>{}; }
    // Device and inode are ignored: the lock files are made in scratch folders during the test, so
    // their inodes cannot be known when the table is built.
    bool holdsLockOn(pid_t pid, dev_t, ino_t) const override { return holder_ && pid == 4321; }
    std::optional<platform::ProcessStatus> status(pid_t pid) const override {
        if (holder_ && pid == 4321) return holder_;
        return std::nullopt;
    }

private:
    std::optional<platform::ProcessStatus> holder_;
};

// A lock file held through another open file, so that the attempt waits its bound and is
// refused with the holder that `table` names.
struct HeldLock {
    // Must stay declared before path, whose initializer uses it: members are initialized in
    // declaration order. It is also destroyed after the destructor body has closed the holder, so
    // the lock file is let go before its folder.
    test::TempDir folder;
    std::filesystem::path path = folder / "ulvo-preferences-x.lock";
    // Stays open as long as the object lives, since the open descriptor is what keeps the lock.
    int holder = -1;

    HeldLock() {
        // Mode 0600 keeps the file private, so that the refusal is about the holder and not about
        // who may open the file.
        holder = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(holder, 0);
        // A flock lock belongs to the open file description and not to the process. That is why
        // one process can play both sides here: this descriptor holds the lock, and the one opened
        // in refusal() is turned away. EXPECT is used because an ASSERT cannot return out of a
        // constructor.
        EXPECT_EQ(::flock(holder, LOCK_EX), 0);
    }
    // Closing the one descriptor of this open file gives up the lock, so no explicit unlock is
    // needed.
    ~HeldLock() { ::close(holder); }

    // Tries for the held lock once and returns the words of the refusal. The wait runs on a manual
    // clock and a fake sleeper, and the table given here decides which process the words name. It
    // can be called again on the same object, as the case of the repeated wait does, because the
    // holder stays in place.
    std::string refusal(const platform::ProcessTable& table, double waitSeconds, std::string_view holders) const {
        ManualClock clock;
        test::FakeSleeper sleeper(clock);
        // A separate open, not a dup of the holder: a duplicate would share the holder's lock and
        // the attempt would succeed.
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(descriptor, 0);
        // waitSeconds is the number that comes back in the words, for example 0.5 as "after 0.5
        // seconds"; 0.01 is passed along with it in the bound and does not show up in any expected
        // sentence.
        return platform::lockOpenFileWithin(descriptor, path,
                                            platform::LockWaitBound{&clock, &sleeper, waitSeconds, 0.01, &table},
                                            holders)
            .problem;
    }
};

// Fills in a problem by hand, so that errors such as EROFS or EACCES can be put into words without
// a read-only mount, and also when the tests run as root, whom folder permissions would not stop.
// It serves for lock files as well as folders, since the path and the fault say which is meant.
platform::PrivatePathProblem refusedFolder(platform::PrivatePathProblem::Fault fault, std::filesystem::path path,
                                           int error) {
    platform::PrivatePathProblem problem;
    problem.fault = fault;
    problem.path = std::move(path);
    problem.error = error;
    return problem;
}

// Three ASCII words in a row: an English sentence, or what is left of one.
bool hasEnglishSentence(const std::string& text) {
    // Words must have two letters or more and be parted by single spaces. "Cannot lock the"
    // matches, while "display-config apply 또는 rollback" does not, since Korean stands after the
    // second word; names and commands may therefore stay in a Korean sentence. It is static so
    // that the pattern is compiled once.
    static const std::regex words("[A-Za-z]{2,} [A-Za-z]{2,} [A-Za-z]{2,}");
    return std::regex_search(text, words);
}

// The settings kept in `defaults`, as the suite the program opens there.
platform::JSONFileSettingsSuite& lockWordsSuite(const std::filesystem::path& defaults,
                                                std::unique_ptr<platform::JSONFileSettingsSuite>& kept) {
    // Opening is expected to succeed even where the folder is one the suite will refuse: the
    // refusals tested here come from the save or the read that follows.
    auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", defaults);
    EXPECT_TRUE(opened.defaults);
    // The caller's pointer takes ownership, so the returned reference stays valid until that
    // pointer is reset or goes out of scope.
    kept = std::move(opened.defaults);
    return *kept;
}

// What a save to the settings in `defaults` is told.
std::string lockWordsSaveRefusal(const std::filesystem::path& defaults) {
    std::unique_ptr<platform::JSONFileSettingsSuite> kept;
    // The value itself does not matter; the save only has to get far enough to be refused.
    const auto written = lockWordsSuite(defaults, kept).setValue("k", platform::SettingsValue(1));
    EXPECT_TRUE(written.error.has_value());
    // If the save went through after all, the empty string lets the case fail on its comparison as
    // well, without reading an error that is not there.
    return written.error ? written.error->message : std::string();
}

// What a read of the settings in `defaults` is told.
std::string lockWordsReadRefusal(const std::filesystem::path& defaults) {
    std::unique_ptr<platform::JSONFileSettingsSuite> kept;
    // Uses the same key as the save, but no case writes a value first: the read is expected to
    // fail on the folder or the file before the key matters.
    const auto read = lockWordsSuite(defaults, kept).value("k");
    EXPECT_TRUE(read.error.has_value());
    return read.error ? read.error->message : std::string();
}

// The lock file beside the settings in `defaults`.
std::filesystem::path lockWordsSuiteLock(const std::filesystem::path& defaults) {
    // Opens a suite just to ask where its lock is, so the expectations take the path from the
    // program and spell out only the words. The path is returned by value and outlives the suite,
    // which closes with this function.
    std::unique_ptr<platform::JSONFileSettingsSuite> kept;
    return lockWordsSuite(defaults, kept).lockPath();
}

// The order matters: make first prepares the folder and then provokes the refusal, and english is
// called afterwards with the paths that now exist. When make returns a second line, the test hands
// english that line, a lock file's path, in place of the case's folder.
struct LockWordsCase {
    // Shown as the trace of a failing comparison, since all cases run in one loop.
    std::string name;
    // The words as the program makes them, given the case's folder.
    std::function<std::string(const std::filesystem::path&)> make;
    // The English words, given the same folder.
    std::function<std::string(const std::filesystem::path&)> english;
};

// Passed as the description of who may be holding the lock. The cases below show when it is used:
// with a holder named ulvo it becomes "another Ulvo window or command saving settings", while a
// holder named sleep is called "another program" instead.
const std::string ulvoSaving = "설정을 저장하는 다른 Ulvo 창이나 명령";
// The settings' head before what stood in the way of a save.
const std::string settingsSaveHead = "설정 모음 com.pelloran.ulvo을(를) 저장하지 못했습니다: ";

// A folder or lock file made for real in the case's folder that the settings may not trust: the
// words of a save and of a read. Another user's is made as root only.
const std::vector<LockWordsCase>& untrustedFolderCases() {
    // Built once, by a lambda called on the spot, so the check for root below is also made once.
    // The stored functions outlive that lambda and must therefore capture by copy.
    static const std::vector<LockWordsCase> cases = [] {
        // A save is refused at its lock, so two heads stand before the reason: the suite's own and
        // the lock file's. The lock path and a colon follow.
        const std::string prefix = "Cannot lock the settings suite com.pelloran.ulvo: Cannot use the lock file ";
        // A read is told about the folder and no lock is named, which is why the read cases append
        // the folder's path straight after this.
        const std::string readPrefix = "Cannot read the settings suite com.pelloran.ulvo: its folder ";
        const auto quoted = [](const std::filesystem::path& path) { return "'" + path.string() + "'"; };
        const auto defaultsIn = [](const std::filesystem::path& folder) { return folder / "defaults"; };
        // The mode given to mkdir is reduced by the umask, so chmod sets it afterwards. The
        // expected words quote "mode 0777", which would differ from machine to machine otherwise.
        const auto openFolder = [](const std::filesystem::path& defaults) {
            EXPECT_EQ(::mkdir(defaults.c_str(), 0700), 0);
            EXPECT_EQ(::chmod(defaults.c_str(), 0777), 0);
        };
        // Giving a folder away takes root, so the cases that use this are added only when the test
        // runs as root.
        const auto othersFolder = [](const std::filesystem::path& defaults) {
            EXPECT_EQ(::mkdir(defaults.c_str(), 0700), 0);
            EXPECT_EQ(::chown(defaults.c_str(), 65534, 65534), 0);
        };
        // lchown changes the link itself and leaves its target with the running user. The refusal
        // must therefore come from who owns the link, although the folder behind it is one's own.
        const auto othersLink = [](const std::filesystem::path& defaults) {
            const auto real = defaults.parent_path() / "real";
            EXPECT_EQ(::mkdir(real.c_str(), 0700), 0);
            std::filesystem::create_directory_symlink(real, defaults);
            EXPECT_EQ(::lchown(defaults.c_str(), 65534, 65534), 0);
        };
        // A private folder with nothing wrong in it, so that the refusal comes from what the case
        // then puts inside.
        const auto plainFolder = [](const std::filesystem::path& defaults) {
            EXPECT_EQ(::mkdir(defaults.c_str(), 0700), 0);
        };
        // Matches uid 65534 used by the chown calls, and expects the system to know that user as
        // nobody.
        const std::string someoneElse = "user nobody (uid 65534)";
        // Taken from the program's own function because the running user differs between machines.
        const std::string me = platform::userDescription(::geteuid());
        std::vector<LockWordsCase> made{
            {"a settings folder open to others, saved to",
             [=](const std::filesystem::path& folder) {
                 openFolder(defaultsIn(folder));
                 // The folder is opened to others before the suite is opened there. For a scratch
                 // folder /tmp/t the expected sentence names the lock beside the settings, then
                 // /tmp/t/defaults as "its folder", then the mode and the chmod command for that
                 // folder.
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 return prefix + lockWordsSuiteLock(defaults).string() + ": its folder " + defaults.string() +
                        " is open to other users (mode 0777), so they could hold or remove the lock. Make it "
                        "writable by you alone (chmod go-w " + quoted(defaults) + "), then try again";
             }},
            {"a settings folder open to others, read",
             [=](const std::filesystem::path& folder) {
                 openFolder(defaultsIn(folder));
                 // The same folder as in the case above, but a read warns about what is in the
                 // folder rather than about the lock, and asks the user to check the contents
                 // instead of trying again.
                 return lockWordsReadRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 return readPrefix + defaults.string() +
                        " is open to other users (mode 0777), so they could have put or changed anything in it. "
                        "Make it writable by you alone (chmod go-w " + quoted(defaults) + "), then check what it holds";
             }},
            {"a settings folder open to others that ULVO_DEFAULTS_DIR names",
             [=](const std::filesystem::path& folder) {
                 openFolder(defaultsIn(folder));
                 test::EnvironmentOverrides named;
                 // The fault is the same as in the first case, but now the variable names the
                 // refused folder. That changes the advice: no chmod command is given, and the
                 // user is told to choose another folder or unset the variable.
                 named.set("ULVO_DEFAULTS_DIR", defaultsIn(folder).string());
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 return prefix + lockWordsSuiteLock(defaults).string() + ": its folder " + defaults.string() +
                        " is open to other users (mode 0777), so they could hold or remove the lock. "
                        "ULVO_DEFAULTS_DIR names " + defaults.string() + ", a folder Ulvo did not make and leaves as "
                        "it is: point ULVO_DEFAULTS_DIR at a folder of your own that only you can change, or unset "
                        "it, then try again";
             }},
            {"a lock file that is a symbolic link",
             [=](const std::filesystem::path& folder) {
                 plainFolder(defaultsIn(folder));
                 // The target "elsewhere" is never created. The link is refused for being a link,
                 // whether or not it leads anywhere.
                 std::filesystem::create_symlink(folder / "elsewhere", lockWordsSuiteLock(defaultsIn(folder)));
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto lock = lockWordsSuiteLock(defaultsIn(folder));
                 return prefix + lock.string() + ": it is a symbolic link (of " + me +
                        "), not a file. Remove the link (rm " + quoted(lock) + "), then try again";
             }},
            {"a lock file of one's own that others may open",
             [=](const std::filesystem::path& folder) {
                 plainFolder(defaultsIn(folder));
                 const auto lock = lockWordsSuiteLock(defaultsIn(folder));
                 // The temporary stream creates an empty file and closes it at the end of the
                 // statement, so the chmod below works on a finished file.
                 std::ofstream(lock) << "";
                 // Set explicitly because the umask would usually take away the write permission
                 // of others, and the expected words quote "mode 0666".
                 EXPECT_EQ(::chmod(lock.c_str(), 0666), 0);
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto lock = lockWordsSuiteLock(defaultsIn(folder));
                 return prefix + lock.string() +
                        ": other users may open it (mode 0666), so they could hold the lock. Remove it (rm " +
                        quoted(lock) + "), then try again: a private one is made in its place";
             }},
            {"a file where the settings folder belongs, saved to",
             [=](const std::filesystem::path& folder) {
                 // Puts a plain file at the path of the folder itself, so the lock has no folder
                 // to be made in. The words name the file that is in the way, not the lock.
                 std::ofstream(defaultsIn(folder)) << "";
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 // The suggested mv keeps the user's file by adding ".moved" to its name: for
                 // /tmp/t/defaults the second argument is '/tmp/t/defaults.moved'.
                 return prefix + lockWordsSuiteLock(defaults).string() + ": " + defaults.string() +
                        " is a file, not a folder. Move it out of the way (mv " + quoted(defaults) + " " +
                        quoted(defaults.string() + ".moved") + "), then try again";
             }},
            {"a named pipe where the settings folder belongs, read",
             [=](const std::filesystem::path& folder) {
                 // A named pipe is told apart from a plain file in the words, though the advice is
                 // the same mv command.
                 EXPECT_EQ(::mkfifo(defaultsIn(folder).c_str(), 0600), 0);
                 return lockWordsReadRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 return readPrefix + defaults.string() + " is a named pipe, not a folder. Move it out of the way (mv " +
                        quoted(defaults) + " " + quoted(defaults.string() + ".moved") + "), then try again";
             }},
            {"a folder where the lock file belongs",
             [=](const std::filesystem::path& folder) {
                 plainFolder(defaultsIn(folder));
                 // The settings folder is sound here; a folder sits at the lock file's own path,
                 // so the advice is rm -r, where a link or a file gets plain rm.
                 EXPECT_EQ(::mkdir(lockWordsSuiteLock(defaultsIn(folder)).c_str(), 0700), 0);
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto lock = lockWordsSuiteLock(defaultsIn(folder));
                 return prefix + lock.string() + ": it is a folder, not a file. Remove it (rm -r " + quoted(lock) +
                        "), then try again";
             }},
            {"a folder where the settings file belongs, read",
             [=](const std::filesystem::path& folder) {
                 plainFolder(defaultsIn(folder));
                 // The settings file is named after the suite with ".json" added, so this folder
                 // stands exactly where the read looks.
                 EXPECT_EQ(::mkdir((defaultsIn(folder) / "com.pelloran.ulvo.json").c_str(), 0700), 0);
                 return lockWordsReadRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 // The folder has passed its check by now, so the head names the settings file and
                 // not the suite, and no advice follows the reason.
                 return "Cannot read the settings file " + (defaultsIn(folder) / "com.pelloran.ulvo.json").string() +
                        ": it is a folder, not a file";
             }},
            {"a lock the system refuses to take (a descriptor that names the file only)",
             [](const std::filesystem::path& folder) {
                 const auto lock = folder / "x.lock";
                 std::ofstream(lock) << "";
                 ManualClock clock;
                 test::FakeSleeper sleeper(clock);
                 // An O_PATH descriptor refers to the file without opening it for use, and flock
                 // answers it with EBADF. This gives a real failure that has nothing to do with a
                 // holder, so neither a wait nor another process is mentioned.
                 const int pathOnly = ::open(lock.c_str(), O_PATH | O_CLOEXEC);
                 EXPECT_GE(pathOnly, 0);
                 return platform::lockOpenFileWithin(pathOnly, lock, platform::LockWaitBound{&clock, &sleeper, 1, 0.01},
                                                     ulvoSaving)
                     .problem;
             },
             [](const std::filesystem::path& folder) {
                 // Ends in a full stop because the lock's words are taken directly. The same kind
                 // of sentence behind the suite's head, as in the cases above, comes without it.
                 return "Cannot lock " + (folder / "x.lock").string() + ": Bad file descriptor.";
             }},
        };
        // The remaining cases hand files and links to another user, which the system allows only
        // to root. Other users get the list as it is, without failures or skips.
        if (::geteuid() != 0) return made;
        const std::vector<LockWordsCase> asRoot{
            {"a settings folder of another user, saved to",
             [=](const std::filesystem::path& folder) {
                 othersFolder(defaultsIn(folder));
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 // The command may say "chown -R root" outright, because this case exists only
                 // when the running user is root.
                 return prefix + lockWordsSuiteLock(defaults).string() + ": its folder " + defaults.string() +
                        " belongs to " + someoneElse + ", not to you (" + me +
                        "), so that user could hold or remove the lock. Have it given to you (by root: chown -R root " +
                        quoted(defaults) + "), then try again";
             }},
            {"a settings folder of another user, read",
             [=](const std::filesystem::path& folder) {
                 othersFolder(defaultsIn(folder));
                 return lockWordsReadRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 // The read offers a second way out, another folder through ULVO_DEFAULTS_DIR,
                 // which the save of the same folder does not.
                 return readPrefix + defaults.string() + " belongs to " + someoneElse + ", not to you (" + me +
                        "), so that user could have put or changed anything in it. Have it given to you (by root: "
                        "chown -R root " + quoted(defaults) + "), or point ULVO_DEFAULTS_DIR at a folder of your own";
             }},
            {"a settings folder that is another user's link, saved to",
             [=](const std::filesystem::path& folder) {
                 othersLink(defaultsIn(folder));
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 // A link's owner can point it elsewhere at will, so the words speak of who
                 // chooses the place, and the advice is to remove the link rather than to change
                 // the owner of a folder.
                 return prefix + lockWordsSuiteLock(defaults).string() + ": its folder " + defaults.string() +
                        " is a symbolic link that belongs to " + someoneElse +
                        ", not to you, so that user chooses where the lock is kept. Have the link removed (by its "
                        "owner or root: rm " + quoted(defaults) + "), then try again";
             }},
            {"a settings folder that is another user's link, read",
             [=](const std::filesystem::path& folder) {
                 othersLink(defaultsIn(folder));
                 return lockWordsReadRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto defaults = defaultsIn(folder);
                 return readPrefix + defaults.string() + " is a symbolic link that belongs to " + someoneElse +
                        ", not to you, so that user chooses which settings are read. Have the link removed (by its "
                        "owner or root: rm " + quoted(defaults) + "), then try again";
             }},
            {"a lock file of another user",
             [=](const std::filesystem::path& folder) {
                 plainFolder(defaultsIn(folder));
                 const auto lock = lockWordsSuiteLock(defaultsIn(folder));
                 std::ofstream(lock) << "";
                 // The mode is made private first, so that ownership is the one thing left to
                 // complain about and the words do not turn into those for a file open to others.
                 EXPECT_EQ(::chmod(lock.c_str(), 0600), 0);
                 EXPECT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
                 return lockWordsSaveRefusal(defaultsIn(folder));
             },
             [=](const std::filesystem::path& folder) {
                 const auto lock = lockWordsSuiteLock(defaultsIn(folder));
                 return prefix + lock.string() + ": it belongs to " + someoneElse + ", not to you (" + me +
                        "), so that user could hold the lock. Have it removed (by its owner or root: rm " +
                        quoted(lock) + "), then try again";
             }},
        };
        // Copies the cases for root behind the general ones; both kinds then run through the same
        // loop.
        made.insert(made.end(), asRoot.begin(), asRoot.end());
        return made;
    }();
    return cases;
}

// The message is made in Korean and then sent through localizedString for both languages. Korean
// must come back unchanged and without an English sentence in it, and English must match word for
// word. A change to any Korean sentence in the program therefore has to be matched where it is
// translated, or the English comparison here fails.
TEST(LockWordsInBothLanguages, EveryLockAndFolderMessageReadsWhollyInEachLanguage) {
    // The last field says whether the process is stopped. These tables must outlive the list of
    // cases, whose functions keep references to them.
    const OneHolderTable ulvoWindow(platform::ProcessStatus{"ulvo", "ulvo", false});
    const OneHolderTable sleeping(platform::ProcessStatus{"sleep", "sleep", false});
    const OneHolderTable stoppedApply(platform::ProcessStatus{"ulvo", "ulvo", true});
    const OneHolderTable stoppedProgram(platform::ProcessStatus{"flock", "flock", true});
    const OneHolderTable nobody(std::nullopt);
    // Makes the case's function: the table is captured by reference, the seconds and the holder's
    // description by copy. The lock lives in a scratch folder of its own, not in the one the loop
    // passes in, so its path is added behind a newline for the loop to split off.
    const auto held = [](const platform::ProcessTable& table, double seconds, std::string holders = ulvoSaving) {
        return [&table, seconds, holders](const std::filesystem::path&) {
            HeldLock lock;
            // The folder of the lock is the case's own: name it in the expectation through the path.
            return lock.refusal(table, seconds, holders) + "\n" + lock.path.string();
        };
    };
    std::vector<LockWordsCase> cases{
        {"held by another Ulvo window", held(ulvoWindow, 5),
         [](const std::filesystem::path& lock) {
             // The holder is named ulvo, so the description given for holders is used, followed by
             // the number and name from the table.
             return "Cannot take the lock file " + lock.string() +
                    ": another Ulvo window or command saving settings (process 4321 (ulvo)) still held it after 5 "
                    "seconds. Try again once it has finished.";
         }},
        {"held by another program, for one second", held(sleeping, 1),
         [](const std::filesystem::path& lock) {
             // Two things differ from the case above: a holder named sleep is "another program"
             // whatever description was passed, and a wait of 1 reads "1 second" in the singular.
             return "Cannot take the lock file " + lock.string() +
                    ": another program (process 4321 (sleep)) still held it after 1 second. Try again once it has "
                    "finished.";
         }},
        {"held by a stopped display-config apply", held(stoppedApply, 5, "다른 display-config apply 또는 rollback"),
         [](const std::filesystem::path& lock) {
             // Waiting does not help against a stopped process, so the advice changes from trying
             // again later to continuing or ending it, with its number in the command.
             return "Cannot take the lock file " + lock.string() +
                    ": another display-config apply or rollback (process 4321 (ulvo), which is stopped) still held "
                    "it after 5 seconds. Continue that process (kill -CONT 4321) or end it, then try again.";
         }},
        {"held by a stopped program of the simulated world",
         held(stoppedProgram, 0.5, "시뮬레이션 세계를 바꾸는 다른 프로그램"),
         [](const std::filesystem::path& lock) {
             // The holder flock is not Ulvo, so the description of the simulated world gives way
             // to "another program". A wait of 0.5 is written as a fraction and takes the plural.
             return "Cannot take the lock file " + lock.string() +
                    ": another program (process 4321 (flock), which is stopped) still held it after 0.5 seconds. "
                    "Continue that process (kill -CONT 4321) or end it, then try again.";
         }},
        {"held, with no holder to be found", held(nobody, 5),
         [](const std::filesystem::path& lock) {
             // Without a holder in the table there is no number or name to give, and the
             // description is not used either, since nothing shows that the holder is Ulvo.
             return "Cannot take the lock file " + lock.string() +
                    ": another process still held it after 5 seconds. Try again once it has finished.";
         }},
        {"still held from the last wait",
         [&](const std::filesystem::path&) {
             // One lock is used for both attempts, because the second refusal must be about the
             // same file. The other cases make a new lock in a new folder, so none of them counts
             // as a repeat.
             HeldLock lock;
             (void)lock.refusal(sleeping, 5, ulvoSaving);
             // The second attempt has a new clock, sleeper and descriptor, yet its words refer to
             // the wait of 5 seconds before it. The memory of that wait is thus kept outside all
             // three.
             return lock.refusal(sleeping, 5, ulvoSaving) + "\n" + lock.path.string();
         },
         [](const std::filesystem::path& lock) {
             return "Cannot take the lock file " + lock.string() +
                    ": another program (process 4321 (sleep)) still holds it, as it did through the last wait of 5 "
                    "seconds, so it was not waited for again. Try again once it has finished.";
         }},
        {"the request's wait for all its locks cut short",
         [&](const std::filesystem::path&) {
             HeldLock lock;
             // The budget is not passed to the refusal: it takes effect by being in scope, so it
             // must live until the refusal returns. Of its 5 seconds 3 are spent, which leaves 2
             // for a lock that asks for 5.
             platform::LockWaitBudget budget(5);
             budget.spend(3);
             return lock.refusal(ulvoWindow, 5, ulvoSaving) + "\n" + lock.path.string();
         },
         [](const std::filesystem::path& lock) {
             // The words give the request's whole 5 seconds, not the 2 that were left for this
             // lock.
             return "Cannot take the lock file " + lock.string() +
                    ": another Ulvo window or command saving settings (process 4321 (ulvo)) still held it when this "
                    "request's wait of 5 seconds for its locks had run out. Try again once it has finished.";
         }},
        {"a settings folder in the root, where a user may not write",
         [](const std::filesystem::path&) {
             return platform::privateLockFolderProblemText(
                 refusedFolder(platform::PrivatePathProblem::Fault::cannotCreate, "/ulvo-nonexistent", EACCES),
                 "/ulvo-nonexistent/x.lock");
         },
         [](const std::filesystem::path&) {
             // The parent folder is the root, so no chmod is suggested for it; the user is sent to
             // a folder of their own instead.
             return std::string("Cannot create the folder /ulvo-nonexistent for the lock file /ulvo-nonexistent/x.lock: "
                                "Permission denied. You may not write in /, and Ulvo leaves it as it is: point "
                                "ULVO_DEFAULTS_DIR at a folder of your own that you may write to, then try again.");
         }},
        {"a folder of one's own that is not writable",
         [](const std::filesystem::path& folder) {
             return platform::privateLockFolderProblemText(
                 refusedFolder(platform::PrivatePathProblem::Fault::cannotCreate, folder / "defaults", EACCES),
                 folder / "defaults" / "x.lock");
         },
         [](const std::filesystem::path& folder) {
             // The same EACCES as in the case before, but the parent is the case's own scratch
             // folder, so the advice is to make that folder writable. The command names the
             // parent, since the folder itself was never made.
             return "Cannot create the folder " + (folder / "defaults").string() + " for the lock file " +
                    (folder / "defaults" / "x.lock").string() + ": Permission denied. You may not write in " +
                    folder.string() + ": make it writable by you (chmod u+w '" + folder.string() +
                    "'), then try again.";
         }},
        {"a file where the folder is to be made",
         [](const std::filesystem::path& folder) {
             return platform::privateLockFolderProblemText(
                 refusedFolder(platform::PrivatePathProblem::Fault::cannotCreate, folder / "file" / "defaults",
                               ENOTDIR),
                 folder / "file" / "defaults" / "x.lock");
         },
         [](const std::filesystem::path& folder) {
             // ENOTDIR gets the general advice, to check the parent folder, here the path ending
             // in "file".
             return "Cannot create the folder " + (folder / "file" / "defaults").string() + " for the lock file " +
                    (folder / "file" / "defaults" / "x.lock").string() +
                    ": Not a directory. Check that you may write to " + (folder / "file").string() +
                    ", then try again.";
         }},
        {"a folder on a read-only file system",
         [](const std::filesystem::path& folder) {
             return platform::privateLockFolderProblemText(
                 refusedFolder(platform::PrivatePathProblem::Fault::cannotCreate, folder / "defaults", EROFS),
                 folder / "defaults" / "x.lock");
         },
         [](const std::filesystem::path& folder) {
             // Changing permissions would not help on a read-only mount, so the advice is a
             // different folder even though the parent is one's own.
             return "Cannot create the folder " + (folder / "defaults").string() + " for the lock file " +
                    (folder / "defaults" / "x.lock").string() + ": Read-only file system. " + folder.string() +
                    " is on a file system mounted read-only, where nothing can be saved: point ULVO_DEFAULTS_DIR at "
                    "a folder of your own that you may write to, then try again.";
         }},
        // The settings' own head before each of the save's steps, as the settings suite gives it.
        {"a settings file on a full disk that is mounted nowhere to be found",
         [](const std::filesystem::path&) {
             // The words of a failed write carry no head of their own, so the test puts the
             // suite's head in front. The folder does not exist, so no mount point can be named
             // and the words fall back to "the disk that holds /ulvo-nonexistent".
             return settingsSaveHead + platform::atomicWriteFailureText(platform::AtomicWriteStep::write,
                                                                        "/ulvo-nonexistent/com.pelloran.ulvo.json",
                                                                        ENOSPC);
         },
         [](const std::filesystem::path&) {
             return std::string("Cannot save the settings suite com.pelloran.ulvo: cannot write "
                                "/ulvo-nonexistent/com.pelloran.ulvo.json: the disk that holds /ulvo-nonexistent is "
                                "full (No space left on device); free some space on it, then try again");
         }},
        {"a settings file over its quota, flushed",
         [](const std::filesystem::path&) {
             // EDQUOT is told apart from ENOSPC: the disk is not called full, the user's quota on
             // it is. The step changes the verb from "write" to "flush".
             return settingsSaveHead + platform::atomicWriteFailureText(platform::AtomicWriteStep::flush,
                                                                        "/ulvo-nonexistent/x.json", EDQUOT);
         },
         [](const std::filesystem::path&) {
             return std::string("Cannot save the settings suite com.pelloran.ulvo: cannot flush "
                                "/ulvo-nonexistent/x.json: the disk that holds /ulvo-nonexistent has no room left in "
                                "your quota (Disk quota exceeded); free some space on it, then try again");
         }},
        {"a settings folder that refuses the temporary file",
         [](const std::filesystem::path& folder) {
             return settingsSaveHead + platform::atomicWriteFailureText(platform::AtomicWriteStep::createTemporary,
                                                                        folder / "x.json", EACCES);
         },
         [](const std::filesystem::path& folder) {
             // These words continue after a semicolon in lower case, where the lock's words begin
             // a new sentence, and they end without a full stop.
             return "Cannot save the settings suite com.pelloran.ulvo: cannot create a temporary file for " +
                    (folder / "x.json").string() + ": Permission denied; you may not write in its folder " +
                    folder.string() + ": make it writable by you (chmod u+w '" + folder.string() + "'), then try again";
         }},
        {"a settings file that cannot replace the old one, or be closed, or its folder flushed",
         [](const std::filesystem::path& folder) {
             // Joins three failures into one text, each behind its own head, so a translation that
             // handled just the first head would leave Korean in the rest. None of the three gets
             // any advice, only the step, the path and the system's reason.
             return settingsSaveHead +
                    platform::atomicWriteFailureText(platform::AtomicWriteStep::replace, folder / "x.json", EROFS) +
                    " " + settingsSaveHead +
                    platform::atomicWriteFailureText(platform::AtomicWriteStep::close, folder / ".x.json.1", EBADF) +
                    " " + settingsSaveHead +
                    platform::atomicWriteFailureText(platform::AtomicWriteStep::flushFolder, folder, ENOTDIR);
         },
         [](const std::filesystem::path& folder) {
             // The head is repeated for all three parts. The last one speaks of a folder, because
             // that step flushes the folder and not the file.
             const std::string head = "Cannot save the settings suite com.pelloran.ulvo: ";
             return head + "cannot replace " + (folder / "x.json").string() + ": Read-only file system " + head +
                    "cannot close " + (folder / ".x.json.1").string() + ": Bad file descriptor " + head +
                    "cannot flush folder " + folder.string() + ": Not a directory";
         }},
        {"a lock file that cannot be made on a full disk",
         [](const std::filesystem::path& folder) {
             // Here the problem is about the lock file itself, so the path is the file's and the
             // words come from the function for lock files, not the one for folders.
             return platform::privateLockFileProblemText(
                 refusedFolder(platform::PrivatePathProblem::Fault::cannotOpen, folder / "x.lock", ENOSPC));
         },
         [](const std::filesystem::path& folder) {
             return "Cannot open the lock file " + (folder / "x.lock").string() +
                    ": No space left on device. Free some space there, then try again.";
         }},
    };
    test::EnvironmentOverrides environment;
    // Takes the place of whatever value the tests were started with, since the advice in several
    // sentences depends on this variable. It has to be set before the loop makes any message.
    environment.set("ULVO_DEFAULTS_DIR", "");
    cases.insert(cases.end(), untrustedFolderCases().begin(), untrustedFolderCases().end());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new folder for each case, so that what one leaves behind, such as a folder open to
        // others, cannot decide the refusal of the next.
        const test::TempDir folder;
        // Must run before english is called below, because it also creates the files that the
        // expected paths refer to.
        auto made = testCase.make(folder.path());
        // A held lock's case gives its lock file's path after the words.
        std::filesystem::path named = folder.path();
        // Splits "words, newline, /tmp/t/ulvo-preferences-x.lock" into the two parts. The path is
        // copied out before the erase, which cuts the text at the newline. Messages without a
        // newline keep the case's folder.
        if (const auto newline = made.find('\n'); newline != std::string::npos) {
            named = made.substr(newline + 1);
            made.erase(newline);
        }
        const auto korean = localizedString(Language::korean, made);
        // Korean is the language in which the words are made, so translating into it must change
        // nothing.
        EXPECT_EQ(korean, made);
        // Catches an English sentence that slipped into the Korean text at its source, which the
        // comparison above would let through.
        EXPECT_FALSE(hasEnglishSentence(korean)) << korean;
        EXPECT_EQ(localizedString(Language::english, made), testCase.english(named)) << made;
    }
}

// The settings file's own lock, refused under another holder, is named in the same words behind
// the settings' head, and a caller that cut the last full stop keeps the rest of the sentence.
TEST(LockWordsInBothLanguages, TheSettingsFilesLockIsRefusedInEachLanguage) {
    // Unlike the held cases above, this goes through a real suite and leaves out the process
    // table, so the holder named in the words is the one really found: this test process.
    const test::TempDir folder;
    auto clock = std::make_shared<ManualClock>();
    platform::JSONFileSettingsSuite::LockWait wait;
    // The sleeper works on the same clock that the suite is given below, so that both agree on how
    // much of the wait has passed.
    wait.sleeper = std::make_shared<test::FakeSleeper>(*clock);
    // Comes back in the expected ending as "after 2 seconds".
    wait.seconds = 2;
    auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", folder.path(), clock, wait);
    ASSERT_TRUE(opened.defaults);
    const auto lockPath = opened.defaults->lockPath();
    // This save must come before the lock is taken: it shows that the suite works when nobody
    // holds the lock, and the open below has no O_CREAT, so the lock file has to exist by then.
    ASSERT_TRUE(opened.defaults->setValue("k", 1).succeeded());
    const int holder = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // The lock is given up right after this save and before the next ASSERT, which could leave the
    // test early with the descriptor still open.
    const auto written = opened.defaults->setValue("k", 2);
    ::close(holder);
    ASSERT_TRUE(written.error.has_value());
    const auto& made = written.error->message;

    EXPECT_FALSE(hasEnglishSentence(localizedString(Language::korean, made))) << made;
    const auto english = localizedString(Language::english, made);
    // Stops at the bracket before the process name, because that name depends on how the test
    // program is called. The process number is this test's own, as it holds the lock itself.
    const std::string head = "Cannot lock the settings suite com.pelloran.ulvo: Cannot take the lock file " +
                             lockPath.string() + ": another program (process " + std::to_string(::getpid()) + " (";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the head.
    EXPECT_EQ(english.rfind(head, 0), 0u) << english;
    // The first bracket closes the process name and the second the whole note about the process.
    // There is no full stop at the end, as the suite's errors carry none.
    EXPECT_TRUE(english.ends_with(")) still held it after 2 seconds. Try again once it has finished")) << english;
}

// A file the user chose (an export, a saved report) that cannot be written is told behind its head
// in one language: Korean throughout in Korean, and in English the same words as the settings'
// own save failures. Real writes into a scratch folder, as Settings → Export makes them.
TEST(LockWordsInBothLanguages, AChosenFileThatCannotBeWrittenIsToldInEachLanguage) {
    // The two expected texts hold just the part behind the head. The test adds the head, which
    // differs between an export, a report and a table while the reason stays the same.
    struct Case {
        const char* name;
        // The destination inside the scratch folder, made ready to refuse.
        std::function<std::filesystem::path(const std::filesystem::path&)> destination;
        std::function<std::string(const std::filesystem::path&)> korean;
        std::function<std::string(const std::filesystem::path&)> english;
    };
    const std::vector<Case> cases{
        {"a folder that is gone", [](const std::filesystem::path& folder) { return folder / "gone" / "Ulvo.json"; },
         [](const std::filesystem::path& folder) {
             // The system's reason is expected in Korean too, not as the English text that
             // strerror gives in the default locale.
             return (folder / "gone" / "Ulvo.json").string() + "의 임시 파일을 만들지 못했습니다: 그런 파일이나 "
                                                               "디렉터리가 없음";
         },
         [](const std::filesystem::path& folder) {
             // The temporary file is made beside the destination, so a folder that is gone is
             // noticed at this first step, before anything is written.
             return "cannot create a temporary file for " + (folder / "gone" / "Ulvo.json").string() +
                    ": No such file or directory";
         }},
        {"a folder where the file is to go",
         [](const std::filesystem::path& folder) {
             // With a folder at the destination the temporary file can be made and written, and
             // the failure comes when it should take the folder's place. This is the case in which
             // a temporary file could stay behind, which the loop at the end of the test looks for
             // by its name's beginning, ".Ulvo.json.".
             std::filesystem::create_directories(folder / "Ulvo.json" / "inside");
             return folder / "Ulvo.json";
         },
         [](const std::filesystem::path& folder) {
             return (folder / "Ulvo.json").string() + "을(를) 새 내용으로 바꾸지 못했습니다: 디렉터리임";
         },
         [](const std::filesystem::path& folder) {
             return "cannot replace " + (folder / "Ulvo.json").string() + ": Is a directory";
         }},
    };
    // A fixed moment, so that the exports do not depend on when the test runs. It does not appear
    // in the expected messages.
    const Date now{std::chrono::seconds(1797051600)};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const test::TempDir folder;
        // Prepares the folder once for all four attempts below, so each refused write has to leave
        // the destination refusing the next one in the same way.
        const auto destination = testCase.destination(folder.path());
        platform::FileSystemAtomicFileWriter writer;

        // Here the language is passed in and the finished message comes back, whereas the tests
        // above call localizedString themselves.
        const auto korean =
            SettingsExportDocument::exportSettings(Preferences{}, now, destination, writer, Language::korean);
        EXPECT_FALSE(korean.written);
        // Head and reason are compared as one text, so a Korean head before an English reason
        // would fail.
        EXPECT_EQ(korean.statusMessage, "설정 파일을 저장하지 못했습니다: " + testCase.korean(folder.path()));
        EXPECT_FALSE(hasEnglishSentence(korean.statusMessage)) << korean.statusMessage;
        const auto english =
            SettingsExportDocument::exportSettings(Preferences{}, now, destination, writer, Language::english);
        EXPECT_EQ(english.statusMessage, "Could not save the settings file: " + testCase.english(folder.path()));

        // A report's save returns its message directly, without a separate flag for success, so
        // the text is all there is to check.
        const auto report = SettingsReportPreview::save(SettingsReportKind::diagnosticReport, "{}", destination, writer,
                                                        Language::korean);
        EXPECT_EQ(report, "진단 리포트를 저장하지 못했습니다: " + testCase.korean(folder.path()));
        // A different kind of report with the same destination: the head changes to the table's,
        // and the reason must stay the one the export gave.
        EXPECT_EQ(SettingsReportPreview::save(SettingsReportKind::compatibilityMatrix, "{}", destination, writer,
                                              Language::english),
                  "Could not save the monitor compatibility table: " + testCase.english(folder.path()));
        // Nothing is left behind in the folder but what the case put there.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().rfind(".Ulvo.json.", 0), std::string::npos) << entry.path();
    }
}

} // namespace
} // namespace ulvo
