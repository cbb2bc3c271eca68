#include "Platform/Shared/JSONFileSettingsSuite.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
#include <vector>

#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/BoundedPrivateLock.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/JSONFileSettingsSuiteUpkeep.h"
#include "Platform/Shared/PrivatePaths.h"
#include "Platform/Shared/SettingsSuiteDocument.h"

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

SettingsSuiteError makeError(SettingsSuiteErrorKind kind, std::string message) {
    return SettingsSuiteError{kind, std::move(message)};
}

using SharedDictionary = std::shared_ptr<const SettingsValue::Dictionary>;

const SharedDictionary& emptyDictionary() {
    static const SharedDictionary empty = std::make_shared<const SettingsValue::Dictionary>();
    return empty;
}

} // namespace

// The suite as last parsed, the version of the file it came from, and that file held open so that
// its inode cannot pass to another file while it is remembered.
struct JSONFileSettingsSuite::Cache {
    std::mutex mutex;
    FileVersion version;
    OpenFile file;
    SharedDictionary values;
    std::uint64_t parses = 0;
};

namespace {

struct SuiteContents {
    SharedDictionary values = emptyDictionary();
    std::optional<SettingsSuiteError> error;
    // What is wrong with a damaged document; nothing when it was read (or is missing, or is
    // out of reach).
    std::optional<std::string> damage;
};

void forgetSuite(JSONFileSettingsSuite::Cache& cache) {
    const std::lock_guard lock(cache.mutex);
    cache.values.reset();
    cache.file = OpenFile();
    cache.version = FileVersion{};
}

// The suite at `path`: the values remembered in `cache` while the file is the one they came from,
// else the file read and parsed afresh (and remembered when it is a suite document). A missing
// file is an empty suite; only a regular file is ever opened for reading, so nothing put in its
// place can make a reader wait.
SuiteContents readSuite(const std::filesystem::path& path, JSONFileSettingsSuite::Cache& cache) {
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
                makeError(SettingsSuiteErrorKind::unavailable,
                          "설정 파일 " + path.string() + "을(를) 읽지 못했습니다: 파일이 아니라 폴더입니다"),
                std::nullopt};
    case RegularFileReadStatus::failed:
        return {emptyDictionary(),
                makeError(SettingsSuiteErrorKind::unavailable,
                          "설정 파일 " + path.string() + "을(를) 읽지 못했습니다: " + koreanErrorWords(file.error)),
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
    auto decoded = decodeSettingsSuiteDocumentReusing(std::move(file.bytes), &problem);
    const std::lock_guard lock(cache.mutex);
    ++cache.parses;
    if (!decoded) return {emptyDictionary(), std::nullopt, std::move(problem)};
    auto values = std::make_shared<const SettingsValue::Dictionary>(std::move(*decoded));
    // A file that changed while it was read has no version to remember it by.
    if (file.version.inode != 0) {
        cache.version = file.version;
        cache.file = std::move(file.file);
        cache.values = values;
    }
    return {std::move(values), std::nullopt, std::nullopt};
}

// A sentence as the messages of these defaults end: without its full stop, which their readers add.
std::string withoutFullStop(std::string text) {
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// The folder the suite lives in, checked (made with mode 0700 when missing and `create`), and the
// suite's lock taken within the bound; or the error that says why not. Nothing is written into a
// folder that failed a check.
struct HeldSuiteLock {
    std::optional<PrivateFolder> folder;
    OpenFile lock;
};

std::variant<HeldSuiteLock, SettingsSuiteError> lockSuiteFolder(const std::filesystem::path& directory,
                                                                const std::filesystem::path& lockPath,
                                                                const Clock& clock,
                                                                const JSONFileSettingsSuite::LockWait& wait,
                                                                const std::string& suiteName) {
    auto opened = openPrivateFolder(directory, PrivateFolderRules{true, PrivateFolderLinks::followedWhenOwn, 0022});
    if (!opened.folder) {
        return makeError(SettingsSuiteErrorKind::unavailable,
                         "설정 모음 " + suiteName + "을(를) 잠그지 못했습니다: " +
                             withoutFullStop(privateLockFolderProblemText(*opened.problem, lockPath)));
    }
    auto locked =
        lockPrivateFileWithin(*opened.folder, lockPath.filename().string(),
                              LockWaitBound{&clock, wait.sleeper.get(), wait.seconds, wait.pollIntervalSeconds},
                              "설정을 저장하는 다른 Ulvo 창이나 명령");
    if (locked.descriptor < 0) {
        return makeError(SettingsSuiteErrorKind::unavailable,
                         "설정 모음 " + suiteName + "을(를) 잠그지 못했습니다: " + withoutFullStop(locked.problem));
    }
    return HeldSuiteLock{std::move(opened.folder), OpenFile(locked.descriptor)};
}

// What is wrong with the settings folder for a read, and what to do; in Korean, as every text the
// user reads is written (the interface shows it in its language).
std::string settingsFolderReadProblemText(const PrivatePathProblem& problem, const std::string& suiteName) {
    const auto folder = problem.path.string();
    const auto quoted = shellQuoted(problem.path);
    const std::string subject = "설정 모음 " + suiteName + "을(를) 읽지 못했습니다: 그 폴더 " + folder;
    const auto foreignOwner = [&] {
        return subject + "은(는) 자신(" + userWords(::geteuid()) + ")이 아닌 " + userWords(problem.owner) +
               "의 것이라 그 사용자가 무엇이든 넣거나 바꿨을 수 있습니다.";
    };
    const auto openToOthers = [&] {
        return subject + "은(는) 다른 사용자에게 열려 있어(모드 " + permissionText(problem.mode) +
               ") 그들이 무엇이든 넣거나 바꿨을 수 있습니다.";
    };
    const auto symbolicLink = [&] {
        return subject + "은(는) 자신이 아닌 " + userWords(problem.owner) +
               "의 심볼릭 링크라서 어떤 설정을 읽을지 그 사용자가 정합니다.";
    };
    const auto wrongKind = [&] {
        return subject + "은(는) 폴더가 아니라 " + koreanFileKindWords(problem.foundInstead) + "입니다.";
    };
    // A folder Ulvo did not make is never to be changed on its word.
    if (const auto notUlvos = adviceForFolderUlvoDidNotMake(problem.path)) {
        switch (problem.fault) {
        case PrivatePathProblem::Fault::foreignOwner: return foreignOwner() + " " + *notUlvos;
        case PrivatePathProblem::Fault::openToOthers: return openToOthers() + " " + *notUlvos;
        case PrivatePathProblem::Fault::symbolicLink: return symbolicLink() + " " + *notUlvos;
        case PrivatePathProblem::Fault::wrongKind: return wrongKind() + " " + *notUlvos;
        case PrivatePathProblem::Fault::cannotCreate:
        case PrivatePathProblem::Fault::cannotOpen: break;
        }
    }
    switch (problem.fault) {
    case PrivatePathProblem::Fault::foreignOwner:
        return foreignOwner() + " root가 자신에게 넘겨주게 하거나(chown -R " + userNameForCommands(::geteuid()) + " " +
               quoted + ") ULVO_DEFAULTS_DIR을(를) 자신의 폴더로 지정하세요.";
    case PrivatePathProblem::Fault::openToOthers:
        return openToOthers() + " 자신만 쓸 수 있게 바꾼(chmod go-w " + quoted + ") 뒤 그 안의 내용을 확인하세요.";
    case PrivatePathProblem::Fault::symbolicLink:
        return symbolicLink() + " 그 주인이나 root가 링크를 지운(rm " + quoted + ") 뒤 다시 시도하세요.";
    case PrivatePathProblem::Fault::wrongKind:
        return wrongKind() + " 그것을 다른 곳으로 옮긴(mv " + quoted + " " +
               shellQuoted(problem.path.string() + ".moved") + ") 뒤 다시 시도하세요.";
    case PrivatePathProblem::Fault::cannotCreate:
    case PrivatePathProblem::Fault::cannotOpen: break;
    }
    return subject + "을(를) 열지 못했습니다: " + koreanErrorWords(problem.error) +
           ". 자신의 것이고 열 수 있는지 확인하거나(ls -ld " + quoted + ") ULVO_DEFAULTS_DIR을(를) 자신의 폴더로 "
           "지정하세요.";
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

// A suite's lock held ahead of its writes for a SettingsSuiteWriteReservation, and the thread that
// took it: that thread's writes to the suite use it instead of locking again.
struct ReservedSuiteLock {
    std::string identity;
    HeldSuiteLock held;
};

thread_local std::vector<std::weak_ptr<ReservedSuiteLock>> suitesReservedByThisThread;

// The lock this thread reserved for the suite `identity`, if it holds one.
std::shared_ptr<ReservedSuiteLock> reservedByThisThread(const std::string& identity) {
    for (const auto& entry : suitesReservedByThisThread) {
        if (auto reserved = entry.lock(); reserved && reserved->identity == identity) return reserved;
    }
    return nullptr;
}

std::optional<std::string> processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> homeFolder(const JSONFileSettingsSuite::EnvironmentLookup& environment) {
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

struct JSONFileSettingsSuite::Contents {
    SharedDictionary values = emptyDictionary();
    std::optional<SettingsSuiteError> error;
    // The error reports a damaged file that is now kept aside; the suite itself is empty.
    bool movedAside = false;
};

JSONFileSettingsSuite::JSONFileSettingsSuite(std::string suiteName, std::filesystem::path directory,
                                             const std::string& fileStem, std::shared_ptr<const Clock> clock,
                                             LockWait lockWait)
    : directory_(std::move(directory)), suiteName_(std::move(suiteName)), filePath_(directory_ / (fileStem + ".json")),
      lockPath_(directory_ / (fileStem + ".lock")), clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      lockWait_(std::move(lockWait)), cache_(std::make_shared<Cache>()) {
    if (!lockWait_.sleeper) lockWait_.sleeper = std::make_shared<SystemSleeper>();
}

std::optional<SettingsSuiteError> JSONFileSettingsSuite::folderReadProblem() const {
    const auto opened =
        openPrivateFolder(directory_, PrivateFolderRules{false, PrivateFolderLinks::followedWhenOwn, 0022});
    if (opened.folder) return std::nullopt;
    const auto& problem = *opened.problem;
    // A suite that was never written has no folder yet and reads as empty.
    if (problem.fault == PrivatePathProblem::Fault::cannotOpen && problem.error == ENOENT) return std::nullopt;
    auto error = makeError(SettingsSuiteErrorKind::unavailable,
                           withoutFullStop(settingsFolderReadProblemText(problem, suiteName_)));
    error.folderInTheWay = true;
    return error;
}

std::string JSONFileSettingsSuite::lockIdentity() const {
    // Resolved, so that two spellings of one folder are recognised as the same suite.
    std::error_code ignored;
    auto identity = std::filesystem::weakly_canonical(lockPath_, ignored).string();
    return identity.empty() ? lockPath_.string() : identity;
}

JSONFileSettingsSuite::Contents JSONFileSettingsSuite::readKeepingDamage(bool lockHeld) const {
    // Nothing is read from a folder someone else could have filled.
    if (!lockHeld) {
        if (auto problem = folderReadProblem()) {
            forgetSuite(*cache_);
            return {emptyDictionary(), std::move(problem)};
        }
    }
    auto contents = readSuite(filePath_, *cache_);
    if (!contents.damage) return {std::move(contents.values), std::move(contents.error)};

    // Only under the lock: no writer is between its temporary file and its rename, and no other
    // reader moves the same file at the same time. A file that was replaced meanwhile is read
    // again as it is now.
    std::optional<HeldSuiteLock> lock;
    if (!lockHeld && !ThreadLockRecord::isHeld(lockIdentity()) && !reservedByThisThread(lockIdentity())) {
        auto locked = lockSuiteFolder(directory_, lockPath_, *clock_, lockWait_, suiteName_);
        if (auto* error = std::get_if<SettingsSuiteError>(&locked)) {
            return {emptyDictionary(),
                    makeError(SettingsSuiteErrorKind::corrupt, "The settings file " + filePath_.string() +
                                                                   " is damaged and was left unchanged (" +
                                                                   *contents.damage + "): " + error->message)};
        }
        lock = std::move(std::get<HeldSuiteLock>(locked));
        contents = readSuite(filePath_, *cache_);
        if (!contents.damage) return {std::move(contents.values), std::move(contents.error)};
    }
    std::string moveError;
    const auto copy = moveDamagedFileAside(filePath_, clock_->now(), &moveError);
    if (!copy) {
        return {emptyDictionary(),
                makeError(SettingsSuiteErrorKind::corrupt,
                          "The settings file " + filePath_.string() + " is damaged and was left unchanged (" +
                              *contents.damage + "); it could not be moved aside: " + moveError)};
    }
    forgetSuite(*cache_);
    return {emptyDictionary(),
            makeError(SettingsSuiteErrorKind::corrupt, "The settings file " + filePath_.string() + " was damaged (" +
                                                           *contents.damage + "); it was moved to " + copy->string() +
                                                           " and the settings start again from their defaults."),
            true};
}

std::optional<std::string> JSONFileSettingsSuite::fileStemForSuite(std::string_view suiteName) {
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

JSONFileSettingsSuiteOpenResult JSONFileSettingsSuite::open(const std::string& suiteName,
                                                            const std::filesystem::path& directory,
                                                            std::shared_ptr<const Clock> clock, LockWait lockWait) {
    const auto stem = fileStemForSuite(suiteName);
    if (!stem) {
        return {nullptr, makeError(SettingsSuiteErrorKind::invalidSuiteName,
                                   suiteName.empty() ? std::string("A settings suite needs a name")
                                                     : "The settings suite name is too long: " + suiteName)};
    }
    if (directory.empty()) {
        return {nullptr, makeError(SettingsSuiteErrorKind::unavailable, "No folder was given for the settings")};
    }
    return {std::unique_ptr<JSONFileSettingsSuite>(
                new JSONFileSettingsSuite(suiteName, directory, *stem, std::move(clock), std::move(lockWait))),
            std::nullopt};
}

JSONFileSettingsSuiteOpenResult JSONFileSettingsSuite::open(const std::string& suiteName) {
    const auto directory = defaultDirectory();
    if (!directory) {
        return {nullptr, makeError(SettingsSuiteErrorKind::unavailable,
                                   "There is no home folder to keep the settings in; set ULVO_DEFAULTS_DIR")};
    }
    return open(suiteName, *directory);
}

std::optional<std::filesystem::path> JSONFileSettingsSuite::defaultDirectory(const EnvironmentLookup& environment) {
    if (auto explicitFolder = environment("ULVO_DEFAULTS_DIR"); explicitFolder && !explicitFolder->empty())
        return std::filesystem::path(*explicitFolder);
    // XDG says a relative value is to be ignored.
    if (auto configHome = environment("XDG_CONFIG_HOME");
        configHome && !configHome->empty() && configHome->front() == '/')
        return std::filesystem::path(*configHome) / "ulvo" / "defaults";
    if (auto home = homeFolder(environment)) return std::filesystem::path(*home) / ".config" / "ulvo" / "defaults";
    return std::nullopt;
}

std::optional<std::filesystem::path> JSONFileSettingsSuite::defaultDirectory() {
    return defaultDirectory(processEnvironment);
}

std::optional<SettingsValue::Dictionary> JSONFileSettingsSuite::allValues(SettingsSuiteError* error) const {
    auto contents = readKeepingDamage(false);
    if (contents.error) {
        if (error) *error = std::move(*contents.error);
        return std::nullopt;
    }
    return *contents.values;
}

SettingsSuiteReadResult JSONFileSettingsSuite::value(const std::string& key) const {
    auto contents = readKeepingDamage(false);
    if (contents.error) return {std::nullopt, std::move(contents.error)};
    const auto found = contents.values->find(key);
    if (found == contents.values->end()) return {};
    return {found->second, std::nullopt};
}

JSONFileSettingsSuite::SharedReadResult JSONFileSettingsSuite::sharedValue(const SettingsSuite& defaults,
                                                                           const std::string& key) {
    const auto* files = dynamic_cast<const JSONFileSettingsSuite*>(&defaults);
    if (files == nullptr) {
        auto read = defaults.value(key);
        if (read.error) return {nullptr, std::move(read.error)};
        if (!read.value) return {};
        return {std::make_shared<const SettingsValue>(std::move(*read.value)), std::nullopt};
    }
    auto contents = files->readKeepingDamage(false);
    if (contents.error) return {nullptr, std::move(contents.error)};
    const auto found = contents.values->find(key);
    if (found == contents.values->end()) return {};
    // Shares ownership of the whole suite's values, which keeps this one alive.
    return {std::shared_ptr<const SettingsValue>(contents.values, &found->second), std::nullopt};
}

void JSONFileSettingsSuite::forgetParsedSuite(const SettingsSuite& defaults) {
    if (const auto* files = dynamic_cast<const JSONFileSettingsSuite*>(&defaults)) forgetSuite(*files->cache_);
}

SettingsSuiteStatus JSONFileSettingsSuite::setValue(const std::string& key, const SettingsValue& value) {
    auto result = updateValue(key, [&](std::optional<SettingsValue>& stored) {
        stored = value;
        return true;
    });
    return {std::move(result.error)};
}

SettingsSuiteStatus JSONFileSettingsSuite::removeValue(const std::string& key) {
    auto result = updateValue(key, [](std::optional<SettingsValue>& stored) {
        stored.reset();
        return true;
    });
    return {std::move(result.error)};
}

SettingsSuiteUpdateResult JSONFileSettingsSuite::updateValue(const std::string& key,
                                                             const SettingsSuiteUpdate& update) {
    // Before the folder is even made: a nested update must not wait for the lock it holds.
    if (ThreadLockRecord::isHeld(lockIdentity())) {
        return {std::nullopt, false,
                makeError(SettingsSuiteErrorKind::nestedUpdate,
                          "The settings suite " + suiteName_ + " cannot be written while it is being updated")};
    }
    // A lock this thread reserved ahead is used as it is: taking it again would wait for itself.
    const auto reserved = reservedByThisThread(lockIdentity());
    std::variant<HeldSuiteLock, SettingsSuiteError> locked = SettingsSuiteError{};
    if (!reserved) {
        locked = lockSuiteFolder(directory_, lockPath_, *clock_, lockWait_, suiteName_);
        if (auto* error = std::get_if<SettingsSuiteError>(&locked)) return {std::nullopt, false, std::move(*error)};
    }
    const auto& held = reserved ? reserved->held : std::get<HeldSuiteLock>(locked);
    // Resolved once the folder exists.
    ThreadLockRecord record(lockIdentity());
    removeLeftoverTemporaryFiles(filePath_);

    // A damaged document is moved aside and the update starts a new one; one that cannot be moved
    // stays and refuses the update.
    auto contents = readKeepingDamage(true);
    if (contents.error && !contents.movedAside) return {std::nullopt, false, std::move(contents.error)};

    std::optional<SettingsValue> previous;
    if (const auto found = contents.values->find(key); found != contents.values->end()) previous = found->second;

    std::optional<SettingsValue> proposed = previous;
    if (!update(proposed) || proposed == previous) return {std::move(previous), false, std::nullopt};

    auto values = *contents.values;
    if (proposed)
        values.insert_or_assign(key, *proposed);
    else
        values.erase(key);

    std::string problem;
    const auto text = encodeSettingsSuiteDocument(values, &problem);
    if (!text) {
        return {std::move(previous), false,
                makeError(SettingsSuiteErrorKind::invalidValue, "Cannot store the setting " + key + ": " + problem)};
    }
    std::string writeError;
    if (!writeFileAtomicallyIn(*held.folder, filePath_.filename().string(), *text, &writeError)) {
        return {std::move(previous), false,
                makeError(SettingsSuiteErrorKind::unavailable,
                          "설정 모음 " + suiteName_ + "을(를) 저장하지 못했습니다: " + writeError)};
    }
    rememberWritten(*text, std::move(values));
    return {std::move(proposed), true, std::nullopt};
}

void JSONFileSettingsSuite::rememberWritten(const std::string& text, SettingsValue::Dictionary values) const {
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
    cache_->values = std::make_shared<const SettingsValue::Dictionary>(std::move(values));
}

std::uint64_t JSONFileSettingsSuite::parseCount() const {
    const std::lock_guard lock(cache_->mutex);
    return cache_->parses;
}

std::variant<SettingsSuiteWriteReservation, SettingsSuiteError> JSONFileSettingsSuite::reserveWrites() {
    if (ThreadLockRecord::isHeld(lockIdentity())) {
        return makeError(SettingsSuiteErrorKind::nestedUpdate,
                         "The settings suite " + suiteName_ + " cannot be reserved while it is being updated");
    }
    // A second reservation on the thread shares the lock of the first.
    if (auto reserved = reservedByThisThread(lockIdentity())) return SettingsSuiteWriteReservation(std::move(reserved));
    auto locked = lockSuiteFolder(directory_, lockPath_, *clock_, lockWait_, suiteName_);
    if (auto* error = std::get_if<SettingsSuiteError>(&locked)) return std::move(*error);
    // Resolved once the folder exists, as the writes resolve it.
    auto reserved = std::make_shared<ReservedSuiteLock>(
        ReservedSuiteLock{lockIdentity(), std::move(std::get<HeldSuiteLock>(locked))});
    auto& registry = suitesReservedByThisThread;
    std::erase_if(registry, [](const std::weak_ptr<ReservedSuiteLock>& entry) { return entry.expired(); });
    registry.push_back(reserved);
    return SettingsSuiteWriteReservation(std::move(reserved));
}

SettingsSuiteStatus JSONFileSettingsSuite::synchronize() {
    return {readKeepingDamage(false).error};
}

std::shared_ptr<SettingsSuite> JSONFileSettingsSuite::suiteBeside(const SettingsSuite& defaults,
                                                                  std::string_view suiteName) {
    const auto* files = dynamic_cast<const JSONFileSettingsSuite*>(&defaults);
    if (files == nullptr) return nullptr;
    auto opened = open(std::string(suiteName), files->filePath().parent_path(), files->clock_, files->lockWait_);
    return std::shared_ptr<SettingsSuite>(std::move(opened.defaults));
}

std::optional<std::filesystem::path> JSONFileSettingsSuite::folderOf(const SettingsSuite& defaults) {
    const auto* files = dynamic_cast<const JSONFileSettingsSuite*>(&defaults);
    if (files == nullptr) return std::nullopt;
    return files->directory_;
}

} // namespace ulvo::platform
