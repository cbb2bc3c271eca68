#include "Platform/Shared/JSONFileUserDefaults.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/JSONFileUserDefaultsUpkeep.h"
#include "Platform/Shared/UserDefaultsSuiteDocument.h"

namespace ulvo::platform {

namespace {

// Leaves room within the usual 255-byte file name limit for the temporary
// name of an atomic write (".<stem>.json.XXXXXX").
constexpr size_t maximumFileStemLength = 200;

// Far beyond any real suite: a very heavy user's settings (200 each of presets, scenes over 16
// displays, desk setups, groups and schedules) with a full recovery journal come to about 1.4 MB,
// and each damaged record kept beside them adds at most its own size. A larger file is damaged
// and is never read into memory.
constexpr std::size_t maximumSuiteFileBytes = 8 * 1024 * 1024;

UserDefaultsError makeError(UserDefaultsErrorKind kind, std::string message) {
    return UserDefaultsError{kind, std::move(message)};
}

std::string describeErrno(int error) {
    return std::strerror(error);
}

using SharedDictionary = std::shared_ptr<const UserDefaultsValue::Dictionary>;

const SharedDictionary& emptyDictionary() {
    static const SharedDictionary empty = std::make_shared<const UserDefaultsValue::Dictionary>();
    return empty;
}

} // namespace

// The suite as last parsed, the version of the file it came from, and that file held open so that
// its inode cannot pass to another file while it is remembered.
struct JSONFileUserDefaults::Cache {
    std::mutex mutex;
    FileVersion version;
    OpenFile file;
    SharedDictionary values;
    std::uint64_t parses = 0;
};

namespace {

struct SuiteContents {
    SharedDictionary values = emptyDictionary();
    std::optional<UserDefaultsError> error;
    // What is wrong with a damaged document; nothing when it was read (or is missing, or is
    // out of reach).
    std::optional<std::string> damage;
};

void forgetSuite(JSONFileUserDefaults::Cache& cache) {
    const std::lock_guard lock(cache.mutex);
    cache.values.reset();
    cache.file = OpenFile();
    cache.version = FileVersion{};
}

// The suite at `path`: the values remembered in `cache` while the file is the one they came from,
// else the file read and parsed afresh (and remembered when it is a suite document). A missing
// file is an empty suite; only a regular file is ever opened for reading, so nothing put in its
// place can make a reader wait.
SuiteContents readSuite(const std::filesystem::path& path, JSONFileUserDefaults::Cache& cache) {
    int statError = 0;
    const auto current = fileVersionAt(path, &statError);
    if (!current && statError == ENOENT) {
        forgetSuite(cache);
        return {};
    }
    if (current) {
        const std::lock_guard lock(cache.mutex);
        if (cache.values && cache.version == *current) return {cache.values, std::nullopt, std::nullopt};
    }
    auto file = readRegularFile(path, maximumSuiteFileBytes, true);
    switch (file.status) {
    case RegularFileReadStatus::missing: forgetSuite(cache); return {};
    case RegularFileReadStatus::folder:
        return {emptyDictionary(),
                makeError(UserDefaultsErrorKind::unavailable,
                          "Cannot read the settings file " + path.string() + ": it is a folder, not a file"),
                std::nullopt};
    case RegularFileReadStatus::failed:
        return {emptyDictionary(),
                makeError(UserDefaultsErrorKind::unavailable,
                          "Cannot read the settings file " + path.string() + ": " + describeErrno(file.error)),
                std::nullopt};
    case RegularFileReadStatus::notRegularFile:
        return {emptyDictionary(), std::nullopt, "it is " + file.foundInstead + ", not a file"};
    case RegularFileReadStatus::tooLarge:
        return {emptyDictionary(), std::nullopt,
                "it is larger than any settings file (over " + std::to_string(maximumSuiteFileBytes / (1024 * 1024)) +
                    " MiB)"};
    case RegularFileReadStatus::read: break;
    }
    std::string problem;
    auto decoded = decodeUserDefaultsSuiteDocumentReusing(std::move(file.bytes), &problem);
    const std::lock_guard lock(cache.mutex);
    ++cache.parses;
    if (!decoded) return {emptyDictionary(), std::nullopt, std::move(problem)};
    auto values = std::make_shared<const UserDefaultsValue::Dictionary>(std::move(*decoded));
    // A file that changed while it was read has no version to remember it by.
    if (file.version.inode != 0) {
        cache.version = file.version;
        cache.file = std::move(file.file);
        cache.values = values;
    }
    return {std::move(values), std::nullopt, std::nullopt};
}

// Creates the folder and any missing parents, readable by the owner only.
std::optional<UserDefaultsError> ensureDirectory(const std::filesystem::path& directory) {
    std::filesystem::path partial;
    for (const auto& component : directory) {
        partial /= component;
        if (partial == partial.root_path()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return makeError(UserDefaultsErrorKind::unavailable,
                             "Cannot create the settings folder " + partial.string() + ": " + describeErrno(errno));
        }
    }
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return makeError(UserDefaultsErrorKind::unavailable,
                         "Cannot use the settings folder " + directory.string() + ": it is not a folder");
    }
    return std::nullopt;
}

// The suites whose lock the current thread holds inside an update. flock
// locks belong to open file descriptions, so a second acquisition from the
// same thread would wait for itself forever; it is refused instead.
thread_local std::vector<std::string> suitesLockedByThisThread;

class ThreadLockRecord {
public:
    explicit ThreadLockRecord(std::string identity) : identity_(std::move(identity)) {
        suitesLockedByThisThread.push_back(identity_);
    }
    ~ThreadLockRecord() {
        auto& held = suitesLockedByThisThread;
        if (const auto found = std::find(held.begin(), held.end(), identity_); found != held.end()) held.erase(found);
    }
    ThreadLockRecord(const ThreadLockRecord&) = delete;
    ThreadLockRecord& operator=(const ThreadLockRecord&) = delete;

    static bool isHeld(const std::string& identity) {
        const auto& held = suitesLockedByThisThread;
        return std::find(held.begin(), held.end(), identity) != held.end();
    }

private:
    std::string identity_;
};

std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> homeFolder(const JSONFileUserDefaults::EnvironmentLookup& environment) {
    if (auto home = environment("HOME"); home && !home->empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] != '\0')
        return std::string(found->pw_dir);
    return std::nullopt;
}

} // namespace

struct JSONFileUserDefaults::Contents {
    SharedDictionary values = emptyDictionary();
    std::optional<UserDefaultsError> error;
    // The error reports a damaged file that is now kept aside; the suite itself is empty.
    bool movedAside = false;
};

JSONFileUserDefaults::JSONFileUserDefaults(std::string suiteName, std::filesystem::path directory,
                                           const std::string& fileStem, std::shared_ptr<const Clock> clock)
    : directory_(std::move(directory)), suiteName_(std::move(suiteName)), filePath_(directory_ / (fileStem + ".json")),
      lockPath_(directory_ / (fileStem + ".lock")), clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      cache_(std::make_shared<Cache>()) {}

std::string JSONFileUserDefaults::lockIdentity() const {
    // Resolved, so that two spellings of one folder are recognised as the same suite.
    std::error_code ignored;
    auto identity = std::filesystem::weakly_canonical(lockPath_, ignored).string();
    return identity.empty() ? lockPath_.string() : identity;
}

JSONFileUserDefaults::Contents JSONFileUserDefaults::readKeepingDamage(bool lockHeld) const {
    auto contents = readSuite(filePath_, *cache_);
    if (!contents.damage) return {std::move(contents.values), std::move(contents.error)};

    // Only under the lock: no writer is between its temporary file and its rename, and no other
    // reader moves the same file at the same time. A file that was replaced meanwhile is read
    // again as it is now.
    std::optional<FileLock> lock;
    if (!lockHeld && !ThreadLockRecord::isHeld(lockIdentity())) {
        std::string lockError;
        lock = FileLock::acquire(lockPath_, &lockError);
        if (!lock) {
            return {emptyDictionary(),
                    makeError(UserDefaultsErrorKind::corrupt, "The settings file " + filePath_.string() +
                                                                  " is damaged and was left unchanged (" +
                                                                  *contents.damage + "): " + lockError)};
        }
        contents = readSuite(filePath_, *cache_);
        if (!contents.damage) return {std::move(contents.values), std::move(contents.error)};
    }
    std::string moveError;
    const auto copy = moveDamagedFileAside(filePath_, clock_->now(), &moveError);
    if (!copy) {
        return {emptyDictionary(),
                makeError(UserDefaultsErrorKind::corrupt,
                          "The settings file " + filePath_.string() + " is damaged and was left unchanged (" +
                              *contents.damage + "); it could not be moved aside: " + moveError)};
    }
    forgetSuite(*cache_);
    return {emptyDictionary(),
            makeError(UserDefaultsErrorKind::corrupt, "The settings file " + filePath_.string() + " was damaged (" +
                                                          *contents.damage + "); it was moved to " + copy->string() +
                                                          " and the settings start again from their defaults."),
            true};
}

std::optional<std::string> JSONFileUserDefaults::fileStemForSuite(std::string_view suiteName) {
    if (suiteName.empty()) return std::nullopt;
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string stem;
    for (size_t index = 0; index < suiteName.size(); ++index) {
        const auto byte = static_cast<unsigned char>(suiteName[index]);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || (byte == '.' && index > 0);
        if (plain) {
            stem += static_cast<char>(byte);
        } else {
            stem += '%';
            stem += hexDigits[byte >> 4];
            stem += hexDigits[byte & 0x0F];
        }
    }
    if (stem.size() > maximumFileStemLength) return std::nullopt;
    return stem;
}

JSONFileUserDefaultsOpenResult JSONFileUserDefaults::open(const std::string& suiteName,
                                                          const std::filesystem::path& directory,
                                                          std::shared_ptr<const Clock> clock) {
    const auto stem = fileStemForSuite(suiteName);
    if (!stem) {
        return {nullptr, makeError(UserDefaultsErrorKind::invalidSuiteName,
                                   suiteName.empty() ? std::string("A settings suite needs a name")
                                                     : "The settings suite name is too long: " + suiteName)};
    }
    if (directory.empty()) {
        return {nullptr, makeError(UserDefaultsErrorKind::unavailable, "No folder was given for the settings")};
    }
    return {
        std::unique_ptr<JSONFileUserDefaults>(new JSONFileUserDefaults(suiteName, directory, *stem, std::move(clock))),
        std::nullopt};
}

JSONFileUserDefaultsOpenResult JSONFileUserDefaults::open(const std::string& suiteName) {
    const auto directory = defaultDirectory();
    if (!directory) {
        return {nullptr, makeError(UserDefaultsErrorKind::unavailable,
                                   "There is no home folder to keep the settings in; set ULVO_DEFAULTS_DIR")};
    }
    return open(suiteName, *directory);
}

std::optional<std::filesystem::path> JSONFileUserDefaults::defaultDirectory(const EnvironmentLookup& environment) {
    if (auto explicitFolder = environment("ULVO_DEFAULTS_DIR"); explicitFolder && !explicitFolder->empty())
        return std::filesystem::path(*explicitFolder);
    // XDG says a relative value is to be ignored.
    if (auto configHome = environment("XDG_CONFIG_HOME");
        configHome && !configHome->empty() && configHome->front() == '/')
        return std::filesystem::path(*configHome) / "ulvo" / "defaults";
    if (auto home = homeFolder(environment)) return std::filesystem::path(*home) / ".config" / "ulvo" / "defaults";
    return std::nullopt;
}

std::optional<std::filesystem::path> JSONFileUserDefaults::defaultDirectory() {
    return defaultDirectory(processEnvironment);
}

std::optional<UserDefaultsValue::Dictionary> JSONFileUserDefaults::allValues(UserDefaultsError* error) const {
    auto contents = readKeepingDamage(false);
    if (contents.error) {
        if (error) *error = std::move(*contents.error);
        return std::nullopt;
    }
    return *contents.values;
}

UserDefaultsReadResult JSONFileUserDefaults::value(const std::string& key) const {
    auto contents = readKeepingDamage(false);
    if (contents.error) return {std::nullopt, std::move(contents.error)};
    const auto found = contents.values->find(key);
    if (found == contents.values->end()) return {};
    return {found->second, std::nullopt};
}

JSONFileUserDefaults::SharedReadResult JSONFileUserDefaults::sharedValue(const UserDefaults& defaults,
                                                                         const std::string& key) {
    const auto* files = dynamic_cast<const JSONFileUserDefaults*>(&defaults);
    if (files == nullptr) {
        auto read = defaults.value(key);
        if (read.error) return {nullptr, std::move(read.error)};
        if (!read.value) return {};
        return {std::make_shared<const UserDefaultsValue>(std::move(*read.value)), std::nullopt};
    }
    auto contents = files->readKeepingDamage(false);
    if (contents.error) return {nullptr, std::move(contents.error)};
    const auto found = contents.values->find(key);
    if (found == contents.values->end()) return {};
    // Shares ownership of the whole suite's values, which keeps this one alive.
    return {std::shared_ptr<const UserDefaultsValue>(contents.values, &found->second), std::nullopt};
}

void JSONFileUserDefaults::forgetParsedSuite(const UserDefaults& defaults) {
    if (const auto* files = dynamic_cast<const JSONFileUserDefaults*>(&defaults)) forgetSuite(*files->cache_);
}

UserDefaultsStatus JSONFileUserDefaults::setValue(const std::string& key, const UserDefaultsValue& value) {
    auto result = updateValue(key, [&](std::optional<UserDefaultsValue>& stored) {
        stored = value;
        return true;
    });
    return {std::move(result.error)};
}

UserDefaultsStatus JSONFileUserDefaults::removeValue(const std::string& key) {
    auto result = updateValue(key, [](std::optional<UserDefaultsValue>& stored) {
        stored.reset();
        return true;
    });
    return {std::move(result.error)};
}

UserDefaultsUpdateResult JSONFileUserDefaults::updateValue(const std::string& key, const UserDefaultsUpdate& update) {
    if (auto error = ensureDirectory(directory_)) return {std::nullopt, false, std::move(error)};

    // Resolved once the folder exists.
    const auto identity = lockIdentity();
    if (ThreadLockRecord::isHeld(identity)) {
        return {std::nullopt, false,
                makeError(UserDefaultsErrorKind::nestedUpdate,
                          "The settings suite " + suiteName_ + " cannot be written while it is being updated")};
    }

    std::string lockError;
    auto lock = FileLock::acquire(lockPath_, &lockError);
    if (!lock) {
        return {std::nullopt, false,
                makeError(UserDefaultsErrorKind::unavailable,
                          "Cannot lock the settings suite " + suiteName_ + ": " + lockError)};
    }
    ThreadLockRecord record(identity);
    removeLeftoverTemporaryFiles(filePath_);

    // A damaged document is moved aside and the update starts a new one; one that cannot be moved
    // stays and refuses the update.
    auto contents = readKeepingDamage(true);
    if (contents.error && !contents.movedAside) return {std::nullopt, false, std::move(contents.error)};

    std::optional<UserDefaultsValue> previous;
    if (const auto found = contents.values->find(key); found != contents.values->end()) previous = found->second;

    std::optional<UserDefaultsValue> proposed = previous;
    if (!update(proposed) || proposed == previous) return {std::move(previous), false, std::nullopt};

    auto values = *contents.values;
    if (proposed)
        values.insert_or_assign(key, *proposed);
    else
        values.erase(key);

    std::string problem;
    const auto text = encodeUserDefaultsSuiteDocument(values, &problem);
    if (!text) {
        return {std::move(previous), false,
                makeError(UserDefaultsErrorKind::invalidValue, "Cannot store the setting " + key + ": " + problem)};
    }
    std::string writeError;
    if (!writeFileAtomically(filePath_, *text, &writeError)) {
        return {std::move(previous), false,
                makeError(UserDefaultsErrorKind::unavailable,
                          "Cannot save the settings suite " + suiteName_ + ": " + writeError)};
    }
    rememberWritten(*text, std::move(values));
    return {std::move(proposed), true, std::nullopt};
}

void JSONFileUserDefaults::rememberWritten(const std::string& text, UserDefaultsValue::Dictionary values) const {
    // Under the suite's lock no other writer can be between its temporary file and its rename, so
    // the file is what was just written unless something outside the program changed it; its bytes
    // are compared to be sure, which costs far less than parsing them again.
    auto written = readRegularFile(filePath_, maximumSuiteFileBytes, true);
    if (written.status != RegularFileReadStatus::read || written.bytes != text || written.version.inode == 0) {
        forgetSuite(*cache_);
        return;
    }
    const std::lock_guard lock(cache_->mutex);
    cache_->version = written.version;
    cache_->file = std::move(written.file);
    cache_->values = std::make_shared<const UserDefaultsValue::Dictionary>(std::move(values));
}

std::uint64_t JSONFileUserDefaults::parseCount() const {
    const std::lock_guard lock(cache_->mutex);
    return cache_->parses;
}

UserDefaultsStatus JSONFileUserDefaults::synchronize() {
    return {readKeepingDamage(false).error};
}

std::shared_ptr<UserDefaults> JSONFileUserDefaults::suiteBeside(const UserDefaults& defaults,
                                                                std::string_view suiteName) {
    const auto* files = dynamic_cast<const JSONFileUserDefaults*>(&defaults);
    if (files == nullptr) return nullptr;
    auto opened = open(std::string(suiteName), files->filePath().parent_path(), files->clock_);
    return std::shared_ptr<UserDefaults>(std::move(opened.defaults));
}

std::optional<std::filesystem::path> JSONFileUserDefaults::folderOf(const UserDefaults& defaults) {
    const auto* files = dynamic_cast<const JSONFileUserDefaults*>(&defaults);
    if (files == nullptr) return std::nullopt;
    return files->directory_;
}

} // namespace ulvo::platform
