#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Clock.h"
#include "Foundation/Sleeper.h"
#include "Platform/SettingsSuite.h"
#include "Platform/Shared/BoundedPrivateLock.h"

namespace ulvo::platform {

class JSONFileSettingsSuite;

// How long a write waits for a suite's lock. A writer holds it for one read-modify-write of a
// small file, so a wait much longer than a flush means the holder is stuck; the bound keeps the
// interface's thread free for its other work.
struct JSONFileSettingsSuiteLockWait {
    static constexpr double defaultSeconds = lockWaitBoundSeconds;
    // Null: the system sleeper.
    std::shared_ptr<Sleeper> sleeper;
    double seconds = defaultSeconds;
    double pollIntervalSeconds = 0.01;
};

struct JSONFileSettingsSuiteOpenResult {
    std::unique_ptr<JSONFileSettingsSuite> defaults;
    std::optional<SettingsSuiteError> error;
};

// Settings suites kept as one JSON document each, "<suite>.json" in one
// folder, shared safely by every process of the user:
// - every read sees the file as it is now, but parses it only when it is not
//   the file parsed last: the object remembers the values it last parsed (or
//   wrote) together with the file's device, inode, size and modification and
//   status-change times (nanoseconds included), and keeps that file open so
//   that its inode cannot pass to another file meanwhile. A write by any
//   process replaces the file (another inode) and is seen by the next read; an
//   edit in place changes its size or times and is seen too;
// - the folder must be this user's alone, as the instance folder must: owned
//   by the user, writable by nobody else, and a symbolic link only when the
//   user made it (openPrivateFolder). Another user's folder, or one others may
//   change, is refused by every read and every write with what to do, and
//   nothing is read from it or written into it;
// - every write takes an exclusive lock on "<suite>.lock" beside it (a
//   private regular file, never through a link: openPrivateLockFile), reads the
//   latest document, changes it and replaces the file atomically through a
//   temporary file made in the checked folder (readers see the old or the new
//   document, never a half-written one). The lock is never waited for without
//   a bound: a holder that keeps it beyond `LockWait::seconds` (a stopped
//   command line, a disk that takes long to flush) makes the write fail with a
//   message naming the lock file and the process that holds it;
// - only a regular file is ever opened for reading, and never in a way that
//   waits: a named pipe, socket or device in place of the suite is damaged;
// - a document that is damaged (not a suite document, numbers beyond a double,
//   nesting too deep, larger than any real suite: 8 MiB; or not a file at all)
//   is never lost and never replaced
//   in place: under the lock it is renamed to "<suite>.json.damaged-<UTC
//   second>" beside it (never over an earlier copy). The read that finds it
//   reports `corrupt` with a message naming both files; from then on the
//   suite reads as empty and writes start a new document. A write that finds
//   it moves it aside the same way and goes on. Where the file cannot be moved,
//   it is left as it is and every access reports `corrupt`.
// - a file that cannot be read at all (no permission, a folder in its place)
//   is `unavailable` and left alone;
// - every write first removes the temporary files that killed writes of the
//   suite left behind (JSONFileSettingsSuiteUpkeep.h).
// Beyond its names the object holds only what it remembers of the last file
// parsed, under a mutex of its own; it may be used from several threads at once.
class JSONFileSettingsSuite final : public SettingsSuite {
public:
    // The suite of the application's own settings.
    static constexpr std::string_view standardSuiteName = "com.pelloran.ulvo";

    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

    using LockWait = JSONFileSettingsSuiteLockWait;
    static constexpr double defaultLockWaitSeconds = JSONFileSettingsSuiteLockWait::defaultSeconds;

    // Checks the suite name; touches nothing on disk. The folder is created on
    // the first write. `clock` dates the copies of damaged files and times the
    // lock's wait (null: the system clock).
    static JSONFileSettingsSuiteOpenResult open(const std::string& suiteName, const std::filesystem::path& directory,
                                                std::shared_ptr<const Clock> clock = nullptr, LockWait lockWait = {});

    // The suite in the default folder (below).
    static JSONFileSettingsSuiteOpenResult open(const std::string& suiteName);

    // $ULVO_DEFAULTS_DIR, else $XDG_CONFIG_HOME/ulvo/defaults, else
    // ~/.config/ulvo/defaults; nothing when there is no home folder either.
    // Empty and (for the XDG variable) relative values count as unset.
    static std::optional<std::filesystem::path> defaultDirectory(const EnvironmentLookup& environment);
    static std::optional<std::filesystem::path> defaultDirectory();

    // The file name stem for a suite: letters, digits, "-", "_" and "." stay
    // (except a leading "."), every other byte becomes "%XX", so that distinct
    // suites get distinct files and no name can leave the folder. Nothing for
    // an empty name or one whose file name would be too long.
    static std::optional<std::string> fileStemForSuite(std::string_view suiteName);

    // The suite `suiteName` in the same place as `defaults`: the same folder (and clock) for suites kept as
    // files. Other kinds of defaults have no place to look, so there is no such suite (null).
    static std::shared_ptr<SettingsSuite> suiteBeside(const SettingsSuite& defaults, std::string_view suiteName);

    // The folder that holds `defaults` when its suite is kept as a file; nothing for other kinds
    // of defaults. Files that belong with the suite (locks shared by every process that uses it)
    // go here.
    static std::optional<std::filesystem::path> folderOf(const SettingsSuite& defaults);

    // What sharedValue found: the value shared, not copied, with whoever else holds it; nothing
    // without an error when nothing is stored under the key.
    struct SharedReadResult {
        std::shared_ptr<const SettingsValue> value;
        std::optional<SettingsSuiteError> error;
    };
    // The value under `key` as `defaults.value(key)` reads it, without copying it when the suite
    // is kept as a file: it shares the values the suite object remembers (a stored record of
    // several hundred kilobytes is then not held twice). Other kinds of defaults give a copy.
    static SharedReadResult sharedValue(const SettingsSuite& defaults, const std::string& key);
    // For a process that has read what it needs of the suite: the suite object forgets the file it
    // parsed, so values taken with sharedValue hold the last reference to the suite's values and
    // they go as soon as their holders let go, instead of staying for reads that never come. A
    // later read parses the file again and gives the same. Nothing for other kinds of defaults.
    static void forgetParsedSuite(const SettingsSuite& defaults);

    const std::string& suiteName() const override { return suiteName_; }
    const std::filesystem::path& filePath() const { return filePath_; }
    const std::filesystem::path& lockPath() const { return lockPath_; }

    SettingsSuiteReadResult value(const std::string& key) const override;
    SettingsSuiteStatus setValue(const std::string& key, const SettingsValue& value) override;
    SettingsSuiteStatus removeValue(const std::string& key) override;
    SettingsSuiteUpdateResult updateValue(const std::string& key, const SettingsSuiteUpdate& update) override;
    SettingsSuiteStatus synchronize() override;
    // Holds "<suite>.lock" for the reservation's life; this thread's writes to the suite (through
    // any object that names the same file) then take no lock of their own. Refused, as a nested
    // update, inside an update of the suite on this thread.
    std::variant<SettingsSuiteWriteReservation, SettingsSuiteError> reserveWrites() override;

    // Every value of the suite, read fresh.
    std::optional<SettingsValue::Dictionary> allValues(SettingsSuiteError* error = nullptr) const;

    // How many times this object has parsed its suite's file, successfully or not.
    std::uint64_t parseCount() const;

    // What the object remembers of the last file parsed (defined with the object).
    struct Cache;

private:
    struct Contents;

    JSONFileSettingsSuite(std::string suiteName, std::filesystem::path directory, const std::string& fileStem,
                          std::shared_ptr<const Clock> clock, LockWait lockWait);

    // Whether the folder may be read: nothing when it is fit or missing, else the error.
    std::optional<SettingsSuiteError> folderReadProblem() const;

    // The suite as stored now, with a damaged file moved aside (see above). `lockHeld`: the
    // calling thread holds the suite's lock already.
    Contents readKeepingDamage(bool lockHeld) const;
    // The name under which a thread records that it holds the suite's lock.
    std::string lockIdentity() const;
    // Remembers `values` as the suite once the file is found to hold `text`, just written under
    // the lock.
    void rememberWritten(const std::string& text, SettingsValue::Dictionary values) const;

    std::filesystem::path directory_;
    std::string suiteName_;
    std::filesystem::path filePath_;
    std::filesystem::path lockPath_;
    std::shared_ptr<const Clock> clock_;
    LockWait lockWait_;
    std::shared_ptr<Cache> cache_;
};

} // namespace ulvo::platform
