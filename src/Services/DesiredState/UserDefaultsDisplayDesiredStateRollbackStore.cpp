/*
 * Keeps up to two rollback records as JSON data in the user defaults: the last one under the
 * storage key and a pending one under a key derived from it. Both go through the same private
 * methods, which take the key as an argument, so the public load, save and clear methods only
 * choose the key. Reading and the damage test before a write share one decoder, so what cannot be
 * loaded counts as damaged. No load, save or clear takes the apply lock; holding it across a
 * sequence of them is up to the caller.
 */
#include "Services/DesiredState/UserDefaultsDisplayDesiredStateRollbackStore.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"
#include "Platform/Shared/UserDefaultsDamagedValue.h"
#include "Platform/Shared/UserDefaultsSuiteDocument.h"
#include "Platform/Shared/JSONFileUserDefaults.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

using platform::UserDefaultsData;

namespace {

// Whether a save would replace something stored without it having been read.
bool holdsUnreadableRollbackRecord(const platform::UserDefaultsValue& value) {
    const auto* data = value.getIf<UserDefaultsData>();
    return data == nullptr || !UserDefaultsDisplayDesiredStateRollbackStore::decode(data->bytes);
}

} // namespace

// Throws before anything can use a null suite. A null clock or sleeper is replaced instead, so
// later methods dereference all three without checking.
UserDefaultsDisplayDesiredStateRollbackStore::UserDefaultsDisplayDesiredStateRollbackStore(Configuration configuration)
    : configuration_(std::move(configuration)) {
    if (!configuration_.defaults) {
        throw std::invalid_argument("the desired-state rollback store needs user defaults");
    }
    if (!configuration_.clock) {
        configuration_.clock = std::make_shared<SystemClock>();
    }
    if (!configuration_.sleeper) {
        configuration_.sleeper = std::make_shared<SystemSleeper>();
    }
}

UserDefaultsDisplayDesiredStateRollbackStore UserDefaultsDisplayDesiredStateRollbackStore::production(
    std::shared_ptr<platform::UserDefaults> standardDefaults) {
    Configuration configuration;
    configuration.defaults = std::move(standardDefaults);
    // Beside the suite, like the preferences lock: a folder of the user's own that every process
    // sharing these settings finds.
    configuration.temporaryDirectory =
        platform::JSONFileUserDefaults::folderOf(*configuration.defaults).value_or(std::filesystem::path());
    return UserDefaultsDisplayDesiredStateRollbackStore(std::move(configuration));
}

std::filesystem::path UserDefaultsDisplayDesiredStateRollbackStore::lockFilePath() const {
    return configuration_.temporaryDirectory / DisplayDesiredStateApplyLock::lockFileName(configuration_.storageKey);
}

// The key "a.v1" gives "a.v1.pending", so saving a pending record never overwrites the last one.
std::string UserDefaultsDisplayDesiredStateRollbackStore::pendingStorageKey() const {
    return configuration_.storageKey + ".pending";
}

// Nothing is returned for a failed read, a missing key, another kind of value or bytes that do not
// decode, so an empty result does not prove that the key is free.
std::optional<DisplayDesiredStateRollbackRecord> UserDefaultsDisplayDesiredStateRollbackStore::loadRecord(
    const std::string& key) const {
    const auto stored = configuration_.defaults->value(key);
    if (stored.error || !stored.value) {
        return std::nullopt;
    }
    const auto* data = stored.value->getIf<UserDefaultsData>();
    if (data == nullptr) {
        return std::nullopt;
    }
    return decode(data->bytes);
}

std::optional<std::string> UserDefaultsDisplayDesiredStateRollbackStore::saveRecord(
    const std::string& key, const DisplayDesiredStateRollbackRecord& record) {
    // Encoded before the suite is touched: a number such as infinity makes encode fail, and the
    // record already stored then stays in place.
    auto bytes = encode(record);
    if (!bytes) {
        return "The rollback record could not be encoded (a value that is not finite).";
    }
    // An unreadable record that could not be kept is found out by the caller's read-back.
    const auto written = platform::updateValueKeepingDamage(*configuration_.defaults, key, holdsUnreadableRollbackRecord,
                                                            configuration_.clock->now(),
                                                            [&](std::optional<platform::UserDefaultsValue>& value) {
                                                                value = UserDefaultsData{std::move(*bytes)};
                                                                return true;
                                                            });
    // A message such as "disk full" is returned as "disk full."; an empty result means that the
    // update reported no error.
    if (written.error) {
        return written.error->message + ".";
    }
    return std::nullopt;
}

// Uses the same damage test as saveRecord, because clearing an unreadable value would lose it too.
// The result of the update is dropped, so callers get no word of a clear that failed.
void UserDefaultsDisplayDesiredStateRollbackStore::clearRecord(const std::string& key) {
    (void)platform::updateValueKeepingDamage(*configuration_.defaults, key, holdsUnreadableRollbackRecord,
                                             configuration_.clock->now(),
                                             [](std::optional<platform::UserDefaultsValue>& value) {
                                                 value.reset();
                                                 return true;
                                             });
}

std::optional<DisplayDesiredStateRollbackRecord> UserDefaultsDisplayDesiredStateRollbackStore::loadLastRollback() {
    return loadRecord(configuration_.storageKey);
}

std::optional<std::string> UserDefaultsDisplayDesiredStateRollbackStore::saveLastRollback(
    const DisplayDesiredStateRollbackRecord& record) {
    return saveRecord(configuration_.storageKey, record);
}

void UserDefaultsDisplayDesiredStateRollbackStore::clearLastRollback() {
    clearRecord(configuration_.storageKey);
}

std::optional<DisplayDesiredStateRollbackRecord> UserDefaultsDisplayDesiredStateRollbackStore::loadPendingRollback() {
    return loadRecord(pendingStorageKey());
}

// Writes only the pending key; the last rollback stays as it was until saveLastRollback or
// clearLastRollback is called.
std::optional<std::string> UserDefaultsDisplayDesiredStateRollbackStore::savePendingRollback(
    const DisplayDesiredStateRollbackRecord& record) {
    return saveRecord(pendingStorageKey(), record);
}

void UserDefaultsDisplayDesiredStateRollbackStore::clearPendingRollback() {
    clearRecord(pendingStorageKey());
}

// Tells apart what loadLastRollback merges: a read error gives its message, a missing or readable
// record gives nothing, and a stored value that does not decode gives the notice. The pending key
// is not looked at.
std::optional<std::string> UserDefaultsDisplayDesiredStateRollbackStore::unreadableRecordNotice() {
    const auto stored = configuration_.defaults->value(configuration_.storageKey);
    if (stored.error) {
        return stored.error->message;
    }
    if (!stored.value || !holdsUnreadableRollbackRecord(*stored.value)) {
        return std::nullopt;
    }
    return "The stored rollback record \"" + configuration_.storageKey + "\" in the settings suite " +
           configuration_.defaults->suiteName() +
           " cannot be read. It stays as it is, and before anything replaces it a copy is kept beside it as \"" +
           configuration_.storageKey + ".damaged-<UTC date>\".";
}

std::optional<DisplayDesiredStateApplyLock> UserDefaultsDisplayDesiredStateRollbackStore::acquireApplyLock(
    std::string* error) {
    // An empty folder means no lock at all rather than one in the working directory, where
    // processes started in different places would not meet.
    if (configuration_.temporaryDirectory.empty()) {
        if (error != nullptr) {
            *error = "The settings suite " + configuration_.defaults->suiteName() +
                     " is not kept in a folder, so there is no folder for the display-config lock.";
        }
        return std::nullopt;
    }
    return DisplayDesiredStateApplyLock::acquire(lockFilePath(), *configuration_.clock, *configuration_.sleeper,
                                                 configuration_.lockWaitSeconds, error);
}

std::optional<std::string> UserDefaultsDisplayDesiredStateRollbackStore::encode(
    const DisplayDesiredStateRollbackRecord& record) {
    const nlohmann::json document = record;
    auto written = JSONWriter(JSONLayout::compact).write(document);
    if (!written.succeeded()) {
        return std::nullopt;
    }
    // `text` is a member of a local, which a return does not move by itself; without std::move the
    // string would be copied.
    return std::move(written.text);
}

std::optional<DisplayDesiredStateRollbackRecord> UserDefaultsDisplayDesiredStateRollbackStore::decode(
    std::string_view bytes) {
    nlohmann::json document;
    if (!platform::parseStoredJSON(bytes, document)) {
        return std::nullopt;
    }
    // A document that parses but does not fit the record makes this throw. The result is then the
    // same as for broken JSON, and holdsUnreadableRollbackRecord reports both as damage.
    try {
        return document.get<DisplayDesiredStateRollbackRecord>();
    } catch (const std::exception&) {
        // JSONDecodingError, the library's type errors, and whatever a decoder's own lookups throw.
        return std::nullopt;
    }
}

} // namespace ulvo
