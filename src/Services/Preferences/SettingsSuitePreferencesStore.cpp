#include "Services/Preferences/SettingsSuitePreferencesStore.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/Preferences/Preferences.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Models/Language.h"
#include "Models/ColorAdjustmentMemberOrder.h"
#include "Models/ColorAdjustmentSafety.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/SettingsSuiteDamagedValue.h"
#include "Platform/Shared/StoredJSON.h"
#include "Services/Locks/BoundedLockFile.h"

namespace ulvo {
namespace {

using platform::SettingsData;
using platform::SettingsSuite;
using platform::SettingsValue;

// What a read of one key gave a loader.
struct StoredData {
    // The suite could not be read at all.
    bool unreadable = false;
    // Why not, as the defaults describe it (with what to do, when it is still out of reach).
    std::optional<std::string> problem;
    // The data value under the key, shared with the defaults rather than copied; null when the key
    // is absent or holds another kind of value.
    std::shared_ptr<const SettingsValue> data;
    // The suite cannot be read even now: its file was not a damaged document that the read
    // moved aside (after which the suite reads as empty), but is out of reach.
    bool stillUnreadable = false;

    // The bytes of the data value, valid while `data` is held.
    std::string_view bytes() const { return data->getIf<SettingsData>()->bytes; }
};

// The notice for a suite that cannot be read at all: the defaults' own description of what stands
// in the way, and what the user can do about it.
std::string outOfReachNotice(const platform::SettingsSuiteError& error) {
    // When the folder is what stands in the way there may be no file at all: its description says
    // what to do with the folder, and advice about the file would send the user the wrong way.
    if (error.folderInTheWay) {
        return error.message + ". 저장된 설정은 그대로 두고 폴더를 바로잡을 때까지 그 위에 아무것도 저장하지 않습니다.";
    }
    return error.message +
           ". 저장된 설정은 그대로 두고 그 위에 아무것도 저장하지 않습니다: 파일을 자신이 읽을 수 있게 바꾼(또는 "
           "기본값에서 다시 시작하려면 다른 곳으로 옮긴) 뒤 다시 시도하세요.";
}

StoredData storedData(const SettingsSuite& defaults, const std::string& key) {
    auto read = platform::JSONFileSettingsSuite::sharedValue(defaults, key);
    if (read.error) {
        // A damaged file is moved aside by the read that finds it; asked again, the suite then
        // reads as empty. One that still fails holds whatever it holds out of reach, and its
        // notice says what to do about that.
        const bool still = platform::JSONFileSettingsSuite::sharedValue(defaults, key).error.has_value();
        return {true, still ? outOfReachNotice(*read.error) : read.error->message, nullptr, still};
    }
    if (!read.value || read.value->getIf<SettingsData>() == nullptr) {
        return {};
    }
    return {false, std::nullopt, std::move(read.value)};
}

// The stored record, or nothing when the bytes are no readable record. Never throws. Each member
// of the record, and each element of its lists of records, is decoded as soon as it is parsed and
// its JSON let go, so a large record is not held as a whole JSON document beside the record built
// from it.
// With `listsShown`, only those lists of records keep their elements
// (PreferencesMemberDecoder::keepListsOnly).
std::optional<Preferences> decodedRecord(std::string_view bytes, const std::vector<std::string>* listsShown = nullptr) {
    try {
        const ScopedJSONDateForm dateForm(JSONDateForm::secondsSinceReferenceDate);
        const auto preferredLanguages = userPreferredLanguages();
        PreferencesMemberDecoder members(preferredLanguages);
        if (listsShown) members.keepListsOnly(*listsShown);
        nlohmann::json json;
        platform::StoredJSONMemberTaker taker;
        taker.member = [&members](const std::string& key, nlohmann::json&& value) {
            members.decodeMember(key, std::move(value));
        };
        taker.beginElements = [&members](const std::string& key) { return members.beginElements(key); };
        taker.element = [&members](const std::string& key, nlohmann::json&& element) {
            members.decodeElement(key, std::move(element));
        };
        const bool parsed = platform::parseStoredJSONMembers(bytes, json, taker);
        if (!parsed || !json.is_object()) {
            return std::nullopt;
        }
        return std::move(members).finish();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The record's members in code-point order, as the sorted value writes them, except that each
// colour adjustment and each advanced colour adjustment keeps its members in the order of its
// fields.
std::string storedRecordText(const nlohmann::json& record, const Preferences& preferences) {
    static const std::string advancedColorKey = "advancedColorAdjustmentsByDisplayIdentity";
    std::string text = "{";
    for (auto member = record.begin(); member != record.end(); ++member) {
        if (text.size() > 1) text += ',';
        text += nlohmann::json(member.key()).dump();
        text += ':';
        if (member.key() == advancedColorKey) {
            nlohmann::ordered_json adjustments = nlohmann::ordered_json::object();
            for (const auto& [display, adjustment] : preferences.advancedColorAdjustmentsByDisplayIdentity) {
                adjustments[display] = adjustment;
            }
            text += adjustments.dump();
        } else if (member.value().is_structured()) {
            text += keepingColorAdjustmentMemberOrder(member.value()).dump();
        } else {
            text += member.value().dump();
        }
    }
    return text + '}';
}

// The record as stored: compact JSON with dates in seconds since 2001. Nothing when it cannot
// be encoded (text that is not UTF-8).
std::optional<std::string> encodedRecordNow(const Preferences& preferences) {
    try {
        const ScopedJSONDateForm dateForm(JSONDateForm::secondsSinceReferenceDate);
        const nlohmann::json json = preferences;
        return storedRecordText(json, preferences);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// encodedRecordNow, with the defaults encoded once per process: they replace every unreadable
// record and are what a first start saves, the same bytes each time (their language too is read
// once per process), and building their JSON cost more than the rest of such a save.
std::optional<std::string> encodedRecord(const Preferences& preferences) {
    static const Preferences defaultRecord = Preferences::defaults();
    static const std::optional<std::string> encodedDefaults = encodedRecordNow(defaultRecord);
    if (preferences == defaultRecord) return encodedDefaults;
    return encodedRecordNow(preferences);
}

PreferencesLoadResult unreadableResult(std::optional<std::string> damageNotice, bool outOfReach = false) {
    return {Preferences::defaults(), true,      std::string(SettingsSuitePreferencesStore::unreadableMessage), false,
            std::move(damageNotice), outOfReach};
}

// The record after the colour-safety pass, reported when the pass changed it.
PreferencesLoadResult safeResult(const Preferences& decoded, bool migrated) {
    auto safe = ColorAdjustmentSafety::sanitizingLocalPreferences(decoded);
    const bool clamped = !(safe == decoded);
    std::optional<std::string> message;
    if (clamped) {
        message = std::string(SettingsSuitePreferencesStore::clampedColorMessage);
    }
    return {std::move(safe), clamped, std::move(message), clamped || migrated};
}

} // namespace

// Which bytes a decoded record came from: their length and hash. (Not in the anonymous namespace:
// the memo below, a member type of the store, holds one.)
struct StoredPreferencesBytesKey {
    std::size_t length = 0;
    std::size_t hash = 0;
    bool operator==(const StoredPreferencesBytesKey&) const = default;
};

static StoredPreferencesBytesKey storedBytesKey(std::string_view bytes) {
    return {bytes.size(), std::hash<std::string_view>{}(bytes)};
}

// The bytes decoded last and what they gave: a record, or none when they are no readable record.
// A save over an unreadable record reads it under the lock and asks again whether it must be kept
// aside; remembered, the same bytes are not parsed three times over.
struct SettingsSuitePreferencesStore::DecodedRecordMemo {
    std::mutex mutex;
    // Nothing until bytes have been decoded.
    std::optional<StoredPreferencesBytesKey> key;
    // Null when the bytes under `key` are no readable record.
    std::shared_ptr<const Preferences> record;

    // What the bytes under `bytesKey` gave (null: no readable record), or nothing when they are
    // not the bytes decoded last.
    std::optional<std::shared_ptr<const Preferences>> find(const StoredPreferencesBytesKey& bytesKey) {
        const std::lock_guard lock(mutex);
        if (key != bytesKey) return std::nullopt;
        return record;
    }

    void remember(const StoredPreferencesBytesKey& bytesKey, std::shared_ptr<const Preferences> decoded) {
        const std::lock_guard lock(mutex);
        key = bytesKey;
        record = std::move(decoded);
    }
};

SettingsSuitePreferencesStore::SettingsSuitePreferencesStore(Configuration configuration)
    : decodedRecordMemo_(std::make_shared<DecodedRecordMemo>()), configuration_(std::move(configuration)) {
    if (!configuration_.defaults) {
        throw std::invalid_argument("the preferences store needs a settings suite");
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

SettingsSuitePreferencesStore SettingsSuitePreferencesStore::production(
    std::shared_ptr<platform::SettingsSuite> standardDefaults) {
    if (!standardDefaults) {
        throw std::invalid_argument("the preferences store needs a settings suite");
    }
    auto legacySuite = platform::JSONFileSettingsSuite::suiteBeside(*standardDefaults, legacySuiteName);
    return production(std::move(standardDefaults), std::move(legacySuite));
}

SettingsSuitePreferencesStore SettingsSuitePreferencesStore::production(
    std::shared_ptr<platform::SettingsSuite> standardDefaults, std::shared_ptr<platform::SettingsSuite> legacySuite) {
    Configuration configuration;
    configuration.legacyDefaults = std::move(legacySuite);
    configuration.defaults = std::move(standardDefaults);
    configuration.storageKey = std::string(productionStorageKey);
    configuration.legacyStorageKeys = {std::string(legacyStorageKey)};
    // Beside the suite: a folder of the user's own that every process sharing these settings
    // finds, unlike a temporary folder, which another user may own or write to.
    configuration.temporaryDirectory =
        platform::JSONFileSettingsSuite::folderOf(*configuration.defaults).value_or(std::filesystem::path());
    return SettingsSuitePreferencesStore(std::move(configuration));
}

std::string SettingsSuitePreferencesStore::lockFileName(std::string_view storageKey) {
    return BoundedLockFile::fileName("ulvo-preferences-", storageKey);
}

std::filesystem::path SettingsSuitePreferencesStore::lockFilePath() const {
    return configuration_.temporaryDirectory / lockFileName(configuration_.storageKey);
}

PreferencesLoadResult SettingsSuitePreferencesStore::loadResult() {
    return load(false);
}

PreferencesLoadResult SettingsSuitePreferencesStore::loadResultOnce() {
    return loadOnce(nullptr);
}

PreferencesLoadResult SettingsSuitePreferencesStore::loadListsOnce(const std::vector<std::string>& listsShown) {
    return loadOnce(&listsShown);
}

PreferencesLoadResult SettingsSuitePreferencesStore::loadOnce(const std::vector<std::string>* listsShown) {
    auto result = load(true, listsShown);
    // Whatever the load read (the legacy keys too) is not read again by this caller.
    platform::JSONFileSettingsSuite::forgetParsedSuite(*configuration_.defaults);
    if (configuration_.legacyDefaults) {
        platform::JSONFileSettingsSuite::forgetParsedSuite(*configuration_.legacyDefaults);
    }
    return result;
}

PreferencesLoadResult SettingsSuitePreferencesStore::load(bool once, const std::vector<std::string>* listsShown) {
    auto primary = storedData(*configuration_.defaults, configuration_.storageKey);
    if (primary.unreadable) {
        // Whatever the suite holds is out of reach; a legacy record must not be offered for
        // saving over it, so start from the defaults and say so.
        return unreadableResult(primary.problem, primary.stillUnreadable);
    }
    if (primary.data && once) {
        // Nothing is remembered: the stored bytes, held here alone once the defaults forget the
        // suite, go as soon as they are decoded, before the colour-safety pass makes the caller's
        // copy of the record.
        platform::JSONFileSettingsSuite::forgetParsedSuite(*configuration_.defaults);
        auto decoded = decodedRecord(primary.bytes(), listsShown);
        primary = {};
        if (!decoded) {
            return unreadableResult(damagedRecordNotice());
        }
        return safeResult(*decoded, false);
    }
    if (primary.data) {
        return decodePrimaryData(primary.bytes());
    }
    std::optional<std::string> legacyProblem;
    bool legacyOutOfReach = false;
    const auto candidates = legacyDataCandidates(legacyProblem, legacyOutOfReach);
    for (const auto& candidate : candidates) {
        if (!candidate) {
            continue;
        }
        if (auto decoded = decodedRecord(*candidate, listsShown)) {
            return safeResult(*decoded, true);
        }
    }
    if (!candidates.empty()) {
        return unreadableResult(std::move(legacyProblem), legacyOutOfReach);
    }
    return {Preferences::defaults(), false, std::nullopt, false};
}

std::string SettingsSuitePreferencesStore::damagedRecordNotice() const {
    // In Korean, as the heads it follows in the interface and in the commands' refusals; the
    // command line's notices and the English interface give it in English.
    return "설정 모음 " + configuration_.defaults->suiteName() + "의 환경설정 기록 \"" + configuration_.storageKey +
           "\"을(를) 읽을 수 없어 기본값을 사용합니다. 기록은 그대로 두며, 무엇이든 그 위에 저장하기 전에 그 옆에 \"" +
           configuration_.storageKey + ".damaged-<UTC 날짜>\"(으)로 사본을 남깁니다.";
}

PreferencesLoadResult SettingsSuitePreferencesStore::decodePrimaryData(std::string_view bytes) const {
    const auto bytesKey = storedBytesKey(bytes);
    if (const auto known = decodedRecordMemo_->find(bytesKey)) {
        if (!*known) {
            return unreadableResult(damagedRecordNotice());
        }
        return safeResult(**known, false);
    }
    auto decoded = decodedRecord(bytes);
    if (!decoded) {
        decodedRecordMemo_->remember(bytesKey, nullptr);
        return unreadableResult(damagedRecordNotice());
    }
    const auto record = std::make_shared<const Preferences>(std::move(*decoded));
    decodedRecordMemo_->remember(bytesKey, record);
    return safeResult(*record, false);
}

bool SettingsSuitePreferencesStore::holdsUnreadableRecord(const SettingsValue& value) const {
    const auto* data = value.getIf<SettingsData>();
    if (data == nullptr) {
        return true;
    }
    if (const auto known = decodedRecordMemo_->find(storedBytesKey(data->bytes))) {
        return *known == nullptr;
    }
    return !decodedRecord(data->bytes);
}

std::vector<std::optional<std::string>> SettingsSuitePreferencesStore::legacyDataCandidates(
    std::optional<std::string>& problem, bool& outOfReach) const {
    std::vector<std::optional<std::string>> candidates;
    const auto collect = [&](const SettingsSuite& defaults) {
        for (const auto& key : configuration_.legacyStorageKeys) {
            auto found = storedData(defaults, key);
            if (found.unreadable) {
                // An older suite that cannot be read may hold the user's settings: count it, so
                // the user hears that they could not be read rather than silently losing them.
                candidates.emplace_back(std::nullopt);
                if (!problem) {
                    problem = std::move(found.problem);
                    outOfReach = found.stillUnreadable;
                }
            } else if (found.data) {
                candidates.emplace_back(std::string(found.bytes()));
            }
        }
    };
    collect(*configuration_.defaults);
    if (configuration_.legacyDefaults) {
        collect(*configuration_.legacyDefaults);
    }
    return candidates;
}

std::optional<BoundedLockFile> SettingsSuitePreferencesStore::acquireLock(std::string* problem) const {
    if (configuration_.temporaryDirectory.empty()) {
        if (problem != nullptr) {
            *problem = "The settings suite " + configuration_.defaults->suiteName() +
                       " is not kept in a folder, so there is no folder for the preferences lock.";
        }
        return std::nullopt;
    }
    return BoundedLockFile::acquire(lockFilePath(), *configuration_.clock, *configuration_.sleeper,
                                    configuration_.lockWaitSeconds, lockPollIntervalSeconds, problem,
                                    "설정을 저장하는 다른 Ulvo 창이나 명령");
}

std::optional<Preferences> SettingsSuitePreferencesStore::mutateLatest(const PreferencesMutation& mutation) {
    const auto lock = acquireLock(nullptr);
    if (!lock) {
        return std::nullopt;
    }
    return mutateHoldingLock(mutation, nullptr);
}

std::optional<PreferencesWriteReservation> SettingsSuitePreferencesStore::reserveWrite(std::string* problem) {
    // Every lock a save takes, in the one order every writer of any process takes them (the
    // preferences lock, then the lock of the suite that stores the record): a save that needs
    // another lock is one more row here. A reservation that holds them all cannot fail for want
    // of any, and one that cannot have them all gives back those it took before anything is
    // changed.
    using Reserve = std::function<std::shared_ptr<void>(std::string*)>;
    const Reserve steps[] = {
        [this](std::string* stepProblem) -> std::shared_ptr<void> {
            auto lock = acquireLock(stepProblem);
            if (!lock) return nullptr;
            return std::make_shared<BoundedLockFile>(std::move(*lock));
        },
        [this](std::string* stepProblem) -> std::shared_ptr<void> {
            auto reserved = configuration_.defaults->reserveWrites();
            if (auto* error = std::get_if<platform::SettingsSuiteError>(&reserved)) {
                if (stepProblem != nullptr) *stepProblem = error->message + ".";
                return nullptr;
            }
            return std::make_shared<platform::SettingsSuiteWriteReservation>(
                std::move(std::get<platform::SettingsSuiteWriteReservation>(reserved)));
        },
    };
    auto held = std::make_shared<std::vector<std::shared_ptr<void>>>();
    for (const auto& step : steps) {
        auto taken = step(problem);
        if (!taken) {
            return std::nullopt;
        }
        held->push_back(std::move(taken));
    }
    if (!synchronizedDefaults(problem)) {
        return std::nullopt;
    }
    return PreferencesWriteReservation([this, held](const PreferencesMutation& mutation, std::string* mutateProblem) {
        return mutateHoldingLock(mutation, mutateProblem);
    });
}

bool SettingsSuitePreferencesStore::synchronizedDefaults(std::string* problem) const {
    if (configuration_.synchronizeDefaults()) {
        return true;
    }
    if (problem != nullptr) {
        // The defaults' own description of what cannot be read, where they have one.
        const auto status = configuration_.defaults->value(configuration_.storageKey);
        *problem = status.error ? outOfReachNotice(*status.error)
                                : "설정 모음 " + configuration_.defaults->suiteName() +
                                      "을(를) 방금 읽지 못했습니다(그 자리의 손상된 파일은 찾는 대로 다른 곳으로 "
                                      "옮깁니다). 다시 시도하세요.";
    }
    return false;
}

bool SettingsSuitePreferencesStore::keepUnreadableRecord() const {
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

std::optional<Preferences> SettingsSuitePreferencesStore::mutateHoldingLock(const PreferencesMutation& mutation,
                                                                            std::string* problem) {
    const auto fail = [problem](std::string text) -> std::optional<Preferences> {
        if (problem != nullptr) {
            *problem = std::move(text);
        }
        return std::nullopt;
    };
    if (!synchronizedDefaults(problem)) {
        return std::nullopt;
    }
    // The load gives the defaults for a record it cannot read; that record is kept beside it
    // before the save replaces it, and without a copy nothing is saved.
    auto preferences = loadResult().preferences;
    if (!keepUnreadableRecord()) {
        return fail("설정 모음 " + configuration_.defaults->suiteName() + "의 읽을 수 없는 환경설정 기록 \"" +
                    configuration_.storageKey + "\"을(를) 따로 보관하지 못해 그 위에 저장하지 않았습니다.");
    }
    if (mutation) {
        mutation(preferences);
    }
    const auto bytes = encodedRecord(preferences);
    if (!bytes) {
        return fail("The preferences could not be encoded (a text that is not UTF-8).");
    }
    const auto written = configuration_.defaults->setValue(configuration_.storageKey, SettingsValue::data(*bytes));
    if (!written.succeeded()) {
        return fail(written.error->message + ".");
    }
    if (!synchronizedDefaults(problem)) {
        return std::nullopt;
    }
    return preferences;
}

} // namespace ulvo
