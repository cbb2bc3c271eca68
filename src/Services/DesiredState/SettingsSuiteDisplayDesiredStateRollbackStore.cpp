/*
 * Stores two JSON values in one settings suite: the last rollback record under the storage key and
 * the intent of a running change under a key derived from it. Loading fetches the raw bytes and
 * decodes them; saving encodes first and then hands the bytes to the suite. Saves and clears give
 * the suite a test built on the same decoders the loads use, so a value that cannot be loaded
 * counts as damaged before it is replaced. The apply lock is a file whose name comes from the same
 * storage key.
 */
#include "Services/DesiredState/SettingsSuiteDisplayDesiredStateRollbackStore.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/ColorAdjustmentMemberOrder.h"
#include "Models/JSONDecoding.h"
#include "Platform/Shared/SettingsSuiteDamagedValue.h"
#include "Platform/Shared/StoredJSON.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {

using platform::SettingsData;

namespace {

// Whether a save would replace something stored without it having been read.
bool holdsUnreadableRollbackRecord(const platform::SettingsValue& value) {
    // A value of another kind, such as a plain string, gives a null pointer here and counts as
    // unreadable without any decoding.
    const auto* data = value.getIf<SettingsData>();
    return data == nullptr || !SettingsSuiteDisplayDesiredStateRollbackStore::decode(data->bytes);
}

// Separate from the record's test because an intent has its own decoder; judged by the wrong one,
// a readable intent could be taken for damage.
bool holdsUnreadableIntent(const platform::SettingsValue& value) {
    const auto* data = value.getIf<SettingsData>();
    return data == nullptr || !SettingsSuiteDisplayDesiredStateRollbackStore::decodeIntent(data->bytes);
}

} // namespace

// Only the suite is mandatory. A null clock or sleeper is filled in, because saveBytes,
// clearRecord and acquireApplyLock dereference them without a check of their own.
SettingsSuiteDisplayDesiredStateRollbackStore::SettingsSuiteDisplayDesiredStateRollbackStore(
    Configuration configuration)
    : configuration_(std::move(configuration)) {
    if (!configuration_.defaults) {
        throw std::invalid_argument("the desired-state rollback store needs a settings suite");
    }
    if (!configuration_.clock) {
        configuration_.clock = std::make_shared<SystemClock>();
    }
    if (!configuration_.sleeper) {
        configuration_.sleeper = std::make_shared<SystemSleeper>();
    }
}

SettingsSuiteDisplayDesiredStateRollbackStore SettingsSuiteDisplayDesiredStateRollbackStore::production(
    std::shared_ptr<platform::SettingsSuite> standardDefaults) {
    Configuration configuration;
    configuration.defaults = std::move(standardDefaults);
    // Beside the suite, like the preferences lock: a folder of the user's own that every process
    // sharing these settings finds.
    configuration.temporaryDirectory =
        platform::JSONFileSettingsSuite::folderOf(*configuration.defaults).value_or(std::filesystem::path());
    // Where the suite has no folder the path is empty: loads and saves do not need it, but
    // acquireApplyLock then refuses.
    return SettingsSuiteDisplayDesiredStateRollbackStore(std::move(configuration));
}

std::filesystem::path SettingsSuiteDisplayDesiredStateRollbackStore::lockFilePath() const {
    return configuration_.temporaryDirectory / DisplayDesiredStateApplyLock::lockFileName(configuration_.storageKey);
}

// For the storage key "a.v1" this gives "a.v1.pending". The suffix keeps it from ever equalling
// the storage key, which saveBytes and clearRecord rely on to pick the matching test.
std::string SettingsSuiteDisplayDesiredStateRollbackStore::pendingStorageKey() const {
    return configuration_.storageKey + ".pending";
}

// A suite that cannot be read, a missing key and a value of another kind all end as nothing, so
// the loads cannot tell them apart.
std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::storedBytes(const std::string& key) const {
    const auto stored = configuration_.defaults->value(key);
    if (stored.error || !stored.value) {
        return std::nullopt;
    }
    const auto* data = stored.value->getIf<SettingsData>();
    if (data == nullptr) {
        return std::nullopt;
    }
    return data->bytes;
}

// Returns nothing on success and an error text otherwise. Missing bytes mean that encoding failed;
// that is reported before the suite is touched, so the earlier value stays.
std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::saveBytes(const std::string& key,
                                                                                    std::optional<std::string> bytes) {
    if (!bytes) {
        return "The rollback record could not be encoded (a value that is not finite).";
    }
    // An unreadable value that could not be kept is found out by the caller's read-back.
    const auto written = platform::updateValueKeepingDamage(
        *configuration_.defaults, key,
        key == configuration_.storageKey ? holdsUnreadableRollbackRecord : holdsUnreadableIntent,
        configuration_.clock->now(), [&](std::optional<platform::SettingsValue>& value) {
            value = SettingsData{std::move(*bytes)};
            return true;
        });
    if (written.error) {
        return written.error->message + ".";
    }
    return std::nullopt;
}

// Runs the same damage test as a save, since emptying the key would lose an unreadable value just
// as an overwrite would.
std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::clearRecord(const std::string& key) {
    const auto written = platform::updateValueKeepingDamage(
        *configuration_.defaults, key,
        key == configuration_.storageKey ? holdsUnreadableRollbackRecord : holdsUnreadableIntent,
        configuration_.clock->now(), [](std::optional<platform::SettingsValue>& value) {
            value.reset();
            return true;
        });
    if (written.error) {
        return written.error->message + ".";
    }
    return std::nullopt;
}

std::optional<DisplayDesiredStateRollbackRecord> SettingsSuiteDisplayDesiredStateRollbackStore::loadLastRollback() {
    const auto bytes = storedBytes(configuration_.storageKey);
    return bytes ? decode(*bytes) : std::nullopt;
}

std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::saveLastRollback(
    const DisplayDesiredStateRollbackRecord& record) {
    return saveBytes(configuration_.storageKey, encode(record));
}

void SettingsSuiteDisplayDesiredStateRollbackStore::clearLastRollback() {
    (void)clearRecord(configuration_.storageKey);
}

std::optional<DisplayDesiredStateIntent> SettingsSuiteDisplayDesiredStateRollbackStore::loadIntent() {
    const auto bytes = storedBytes(pendingStorageKey());
    return bytes ? decodeIntent(*bytes) : std::nullopt;
}

std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::saveIntent(
    const DisplayDesiredStateIntent& intent) {
    return saveBytes(pendingStorageKey(), encodeIntent(intent));
}

std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::clearIntent() {
    return clearRecord(pendingStorageKey());
}

// Looks only at the record's key, not at the pending one. A suite that fails to read gives its own
// error message; a missing key or a readable record gives nothing.
std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::unreadableRecordNotice() {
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

std::optional<DisplayDesiredStateApplyLock> SettingsSuiteDisplayDesiredStateRollbackStore::acquireApplyLock(
    std::string* error) {
    // Without this test lockFilePath would give a bare file name, resolved against the working
    // directory, and processes started in different folders would lock different files.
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

std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::encode(
    const DisplayDesiredStateRollbackRecord& record) {
    // Members by code point, each colour adjustment's in the order of its fields.
    const nlohmann::json document = record;
    // nlohmann::json sorts object members by key, so the colour adjustments' own order has to be
    // put back afterwards. asKept goes with that: a writer that sorted again would undo it.
    auto written =
        JSONWriter(JSONLayout::compact, JSONKeyOrder::asKept).write(keepingColorAdjustmentMemberOrder(document));
    if (!written.succeeded()) {
        return std::nullopt;
    }
    return std::move(written.text);
}

std::optional<DisplayDesiredStateRollbackRecord> SettingsSuiteDisplayDesiredStateRollbackStore::decode(
    std::string_view bytes) {
    nlohmann::json document;
    if (!platform::parseStoredJSON(bytes, document)) {
        return std::nullopt;
    }
    // Text can be valid JSON and still no record. The conversion then throws, and catching it here
    // lets loads and the damage test treat both cases alike.
    try {
        return document.get<DisplayDesiredStateRollbackRecord>();
    } catch (const std::exception&) {
        // JSONDecodingError, the library's type errors, and whatever a decoder's own lookups throw.
        return std::nullopt;
    }
}

std::optional<std::string> SettingsSuiteDisplayDesiredStateRollbackStore::encodeIntent(
    const DisplayDesiredStateIntent& intent) {
    const nlohmann::json document = intent;
    auto written = JSONWriter(JSONLayout::compact).write(document);
    if (!written.succeeded()) {
        return std::nullopt;
    }
    return std::move(written.text);
}

std::optional<DisplayDesiredStateIntent> SettingsSuiteDisplayDesiredStateRollbackStore::decodeIntent(
    std::string_view bytes) {
    nlohmann::json document;
    if (!platform::parseStoredJSON(bytes, document)) {
        return std::nullopt;
    }
    try {
        return document.get<DisplayDesiredStateIntent>();
    } catch (const std::exception&) {
        // An exception let through here would reach holdsUnreadableIntent as well as loadIntent,
        // and so disturb saves and clears too.
        return std::nullopt;
    }
}

} // namespace ulvo
