#include "Services/Preferences/UserDefaultsPreferencesStore.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/Presets/SavedRecordCoding.h"
#include "Models/QuillaneColorAdjustmentSafety.h"
#include "Platform/Shared/JSONFileUserDefaults.h"
#include "Platform/Shared/UserDefaultsDamagedValue.h"
#include "Platform/Shared/UserDefaultsSuiteDocument.h"
#include "Platform/Shared/UserDirectories.h"
#include "Services/Locks/BoundedLockFile.h"

namespace ulvo {
namespace {

using platform::UserDefaults;
using platform::UserDefaultsData;
using platform::UserDefaultsValue;

// What a read of one key gave a loader.
struct StoredData {
    // The suite could not be read at all.
    bool unreadable = false;
    // Why not, as the defaults describe it.
    std::optional<std::string> problem;
    // The bytes of a data value under the key; nothing when the key is absent or holds
    // another kind of value.
    std::optional<std::string> bytes;
};

StoredData storedData(const UserDefaults& defaults, const std::string& key) {
    const auto read = defaults.value(key);
    if (read.error) {
        return {true, read.error->message, std::nullopt};
    }
    if (!read.value) {
        return {};
    }
    if (const auto* data = read.value->getIf<UserDefaultsData>()) {
        return {false, std::nullopt, data->bytes};
    }
    return {};
}

// The stored record, or nothing when the bytes are no readable record. Never throws.
std::optional<QuillanePreferences> decodedRecord(const std::string& bytes) {
    try {
        const ScopedJSONDateForm dateForm(JSONDateForm::secondsSinceReferenceDate);
        nlohmann::json json;
        if (!platform::parseStoredJSON(bytes, json)) {
            return std::nullopt;
        }
        return json.get<QuillanePreferences>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The record as stored: compact JSON with dates in seconds since 2001. Nothing when it cannot
// be encoded (text that is not UTF-8).
std::optional<std::string> encodedRecord(const QuillanePreferences& preferences) {
    try {
        const ScopedJSONDateForm dateForm(JSONDateForm::secondsSinceReferenceDate);
        const nlohmann::json json = preferences;
        return json.dump();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

PreferencesLoadResult unreadableResult(std::optional<std::string> damageNotice) {
    return {QuillanePreferences::defaults(), true, std::string(UserDefaultsPreferencesStore::unreadableMessage), false,
            std::move(damageNotice)};
}

// Whether what is stored under the key is something a save would replace without it having been
// read: data that is no record, or a value of another kind.
bool holdsUnreadableRecord(const UserDefaultsValue& value) {
    const auto* data = value.getIf<UserDefaultsData>();
    return data == nullptr || !decodedRecord(data->bytes);
}

// The record after the colour-safety pass, reported when the pass changed it.
PreferencesLoadResult safeResult(const QuillanePreferences& decoded, bool migrated) {
    auto safe = QuillaneColorAdjustmentSafety::sanitizingLocalPreferences(decoded);
    const bool clamped = !(safe == decoded);
    std::optional<std::string> message;
    if (clamped) {
        message = std::string(UserDefaultsPreferencesStore::clampedColorMessage);
    }
    return {std::move(safe), clamped, std::move(message), clamped || migrated};
}

} // namespace

UserDefaultsPreferencesStore::UserDefaultsPreferencesStore(Configuration configuration)
    : configuration_(std::move(configuration)) {
    if (!configuration_.defaults) {
        throw std::invalid_argument("the preferences store needs user defaults");
    }
    if (!configuration_.synchronizeDefaults) {
        // Our defaults have nothing to flush (reads are fresh, writes durable); what is left of
        // synchronising is whether the stored suite can be read right now.
        configuration_.synchronizeDefaults = [defaults = configuration_.defaults] {
            return defaults->synchronize().succeeded();
        };
    }
    if (!configuration_.clock) {
        configuration_.clock = std::make_shared<SystemClock>();
    }
    if (!configuration_.sleeper) {
        configuration_.sleeper = std::make_shared<SystemSleeper>();
    }
}

UserDefaultsPreferencesStore UserDefaultsPreferencesStore::production(
    std::shared_ptr<platform::UserDefaults> standardDefaults) {
    if (!standardDefaults) {
        throw std::invalid_argument("the preferences store needs user defaults");
    }
    auto legacySuite = platform::JSONFileUserDefaults::suiteBeside(*standardDefaults, legacySuiteName);
    return production(std::move(standardDefaults), std::move(legacySuite));
}

UserDefaultsPreferencesStore UserDefaultsPreferencesStore::production(
    std::shared_ptr<platform::UserDefaults> standardDefaults, std::shared_ptr<platform::UserDefaults> legacySuite) {
    Configuration configuration;
    configuration.legacyDefaults = std::move(legacySuite);
    configuration.defaults = std::move(standardDefaults);
    configuration.storageKey = std::string(productionStorageKey);
    configuration.legacyStorageKeys = {std::string(legacyStorageKey)};
    configuration.temporaryDirectory = platform::userTemporaryDirectory();
    return UserDefaultsPreferencesStore(std::move(configuration));
}

std::string UserDefaultsPreferencesStore::lockFileName(std::string_view storageKey) {
    return BoundedLockFile::fileName("ulvo-preferences-", storageKey);
}

std::filesystem::path UserDefaultsPreferencesStore::lockFilePath() const {
    return configuration_.temporaryDirectory / lockFileName(configuration_.storageKey);
}

PreferencesLoadResult UserDefaultsPreferencesStore::loadResult() {
    const auto primary = storedData(*configuration_.defaults, configuration_.storageKey);
    if (primary.unreadable) {
        // Whatever the suite holds is out of reach; a legacy record must not be offered for
        // saving over it, so start from the defaults and say so.
        return unreadableResult(primary.problem);
    }
    if (primary.bytes) {
        return decodePrimaryData(*primary.bytes);
    }
    std::optional<std::string> legacyProblem;
    const auto candidates = legacyDataCandidates(legacyProblem);
    for (const auto& candidate : candidates) {
        if (!candidate) {
            continue;
        }
        if (auto decoded = decodedRecord(*candidate)) {
            return safeResult(*decoded, true);
        }
    }
    if (!candidates.empty()) {
        return unreadableResult(std::move(legacyProblem));
    }
    return {QuillanePreferences::defaults(), false, std::nullopt, false};
}

std::string UserDefaultsPreferencesStore::damagedRecordNotice() const {
    return "The preferences record \"" + configuration_.storageKey + "\" in the settings suite " +
           configuration_.defaults->suiteName() +
           " cannot be read; the defaults are used. It stays as it is, and before anything replaces it a copy is "
           "kept beside it as \"" +
           configuration_.storageKey + ".damaged-<UTC date>\".";
}

PreferencesLoadResult UserDefaultsPreferencesStore::decodePrimaryData(const std::string& bytes) const {
    const auto decoded = decodedRecord(bytes);
    if (!decoded) {
        return unreadableResult(damagedRecordNotice());
    }
    return safeResult(*decoded, false);
}

std::vector<std::optional<std::string>> UserDefaultsPreferencesStore::legacyDataCandidates(
    std::optional<std::string>& problem) const {
    std::vector<std::optional<std::string>> candidates;
    const auto collect = [&](const UserDefaults& defaults) {
        for (const auto& key : configuration_.legacyStorageKeys) {
            auto found = storedData(defaults, key);
            if (found.unreadable) {
                // An older suite that cannot be read may hold the user's settings: count it, so
                // the user hears that they could not be read rather than silently losing them.
                candidates.emplace_back(std::nullopt);
                if (!problem) {
                    problem = std::move(found.problem);
                }
            } else if (found.bytes) {
                candidates.emplace_back(std::move(found.bytes));
            }
        }
    };
    collect(*configuration_.defaults);
    if (configuration_.legacyDefaults) {
        collect(*configuration_.legacyDefaults);
    }
    return candidates;
}

std::optional<BoundedLockFile> UserDefaultsPreferencesStore::acquireLock() const {
    return BoundedLockFile::acquire(lockFilePath(), *configuration_.clock, *configuration_.sleeper,
                                    configuration_.lockWaitSeconds, lockPollIntervalSeconds);
}

std::optional<QuillanePreferences> UserDefaultsPreferencesStore::mutateLatest(const PreferencesMutation& mutation) {
    const auto lock = acquireLock();
    if (!lock) {
        return std::nullopt;
    }
    return mutateHoldingLock(mutation);
}

std::optional<PreferencesWriteReservation> UserDefaultsPreferencesStore::reserveWrite() {
    auto lock = acquireLock();
    if (!lock || !configuration_.synchronizeDefaults()) {
        return std::nullopt;
    }
    auto held = std::make_shared<BoundedLockFile>(std::move(*lock));
    return PreferencesWriteReservation(
        [this, held](const PreferencesMutation& mutation) { return mutateHoldingLock(mutation); });
}

bool UserDefaultsPreferencesStore::keepUnreadableRecord() const {
    auto& defaults = *configuration_.defaults;
    const auto stored = defaults.value(configuration_.storageKey);
    if (stored.error) {
        return false;
    }
    if (!stored.value || !holdsUnreadableRecord(*stored.value)) {
        return true;
    }
    return platform::keepDamagedValueAside(defaults, configuration_.storageKey, *stored.value,
                                           configuration_.clock->now())
        .has_value();
}

std::optional<QuillanePreferences> UserDefaultsPreferencesStore::mutateHoldingLock(
    const PreferencesMutation& mutation) {
    if (!configuration_.synchronizeDefaults()) {
        return std::nullopt;
    }
    // The load gives the defaults for a record it cannot read; that record is kept beside it
    // before the save replaces it, and without a copy nothing is saved.
    auto preferences = loadResult().preferences;
    if (!keepUnreadableRecord()) {
        return std::nullopt;
    }
    if (mutation) {
        mutation(preferences);
    }
    const auto bytes = encodedRecord(preferences);
    if (!bytes) {
        return std::nullopt;
    }
    if (!configuration_.defaults->setValue(configuration_.storageKey, UserDefaultsValue::data(*bytes)).succeeded()) {
        return std::nullopt;
    }
    if (!configuration_.synchronizeDefaults()) {
        return std::nullopt;
    }
    return preferences;
}

} // namespace ulvo
