#include "Services/RecoveryJournal/SettingsSuiteRecoveryJournalStore.h"

#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "Models/RecoveryJournal/ProductNameMigration.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/SettingsSuiteDamagedValue.h"
#include "Services/RecoveryJournal/RecoveryJournalCoding.h"

namespace ulvo {
namespace {

using platform::SettingsData;
using platform::SettingsSuite;
using platform::SettingsValue;

const std::string* dataBytes(const std::optional<SettingsValue>& value) {
    if (!value) {
        return nullptr;
    }
    const auto* data = value->getIf<SettingsData>();
    return data == nullptr ? nullptr : &data->bytes;
}

// Whether a save would replace something stored without it having been read: data that is no
// journal, or a value of another kind.
bool holdsUnreadableJournal(const SettingsValue& value) {
    const auto* data = value.getIf<SettingsData>();
    return data == nullptr || !decodeRecoveryJournal(data->bytes);
}

// What loading counts as nothing stored, yet must not replace without a copy: a value that is not
// data at all. (Data decides alone, readable or not, so it is never replaced by a migration.)
bool holdsValueOfAnotherKind(const SettingsValue& value) {
    return value.getIf<SettingsData>() == nullptr;
}

RecoveryJournalLoadResult resetResult() {
    return {RecoveryJournal{}, true, std::string(SettingsSuiteRecoveryJournalStore::resetMessage)};
}

RecoveryJournalLoadResult decodedCurrentData(std::string_view bytes) {
    auto journal = decodeRecoveryJournal(bytes);
    if (!journal) {
        return resetResult();
    }
    return {ProductNameMigration::migrate(*journal), false, std::nullopt};
}

} // namespace

struct SettingsSuiteRecoveryJournalStore::SeenEntries {
    // Far more than a journal holds: the entries of many loads and saves. Beyond it the set starts
    // again from the journal just seen, which is all a caller holds.
    static constexpr std::size_t limit = 50 * RecoveryJournal::maximumEntryCount;

    std::mutex mutex;
    std::unordered_set<UUID> ids;

    void remember(const RecoveryJournal& journal) {
        const std::lock_guard lock(mutex);
        if (ids.size() + journal.entries.size() > limit) {
            ids.clear();
        }
        for (const auto& entry : journal.entries) {
            ids.insert(entry.id);
        }
    }
    bool contains(const UUID& id) {
        const std::lock_guard lock(mutex);
        return ids.contains(id);
    }
};

SettingsSuiteRecoveryJournalStore::SettingsSuiteRecoveryJournalStore(std::shared_ptr<SettingsSuite> defaults,
                                                                     std::string storageKey,
                                                                     std::vector<std::string> legacyStorageKeys,
                                                                     std::shared_ptr<SettingsSuite> legacyDefaults,
                                                                     std::shared_ptr<const Clock> clock)
    : place_{std::move(defaults), std::move(storageKey), std::move(legacyStorageKeys), std::move(legacyDefaults)},
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()), seen_(std::make_shared<SeenEntries>()) {
    if (!place_.defaults) {
        throw std::invalid_argument("the recovery journal store needs a settings suite");
    }
}

SettingsSuiteRecoveryJournalStore SettingsSuiteRecoveryJournalStore::production(
    std::shared_ptr<SettingsSuite> standardDefaults) {
    if (!standardDefaults) {
        throw std::invalid_argument("the recovery journal store needs a settings suite");
    }
    auto legacySuite = platform::JSONFileSettingsSuite::suiteBeside(*standardDefaults, legacySuiteName);
    return SettingsSuiteRecoveryJournalStore(std::move(standardDefaults), std::string(primaryStorageKey),
                                             {std::string(legacyStorageKey)}, std::move(legacySuite));
}

RecoveryJournalLoadResult SettingsSuiteRecoveryJournalStore::loadResult() {
    auto result = loadStored();
    seen_->remember(result.journal);
    return result;
}

RecoveryJournalLoadResult SettingsSuiteRecoveryJournalStore::loadStored() {
    const auto current = place_.defaults->value(place_.storageKey);
    if (current.error) {
        // Whatever the suite holds is out of reach; copying a legacy journal now could replace
        // a journal that cannot be seen, so start empty and say so.
        return resetResult();
    }
    if (const auto* bytes = dataBytes(current.value)) {
        return decodedCurrentData(*bytes);
    }

    const auto candidates = place_.legacyDataCandidates();
    if (candidates.empty()) {
        return {};
    }
    for (const auto& candidate : candidates) {
        if (!candidate) {
            continue;
        }
        const auto decoded = decodeRecoveryJournal(*candidate);
        if (!decoded) {
            continue;
        }
        auto migrated = ProductNameMigration::migrate(*decoded);
        std::optional<std::string> reencoded;
        if (migrated != *decoded) {
            reencoded = encodeRecoveryJournal(migrated);
        }
        const std::string& copy = reencoded ? *reencoded : *candidate;

        // Under the suite's lock, so that a journal another process saved since the read above
        // is never replaced by the older one. A value of another kind under the key is no
        // journal, but it is someone's: it is kept beside itself before the copy replaces it, and
        // where it cannot be kept nothing is written.
        std::optional<std::string> storedMeanwhile;
        (void)platform::updateValueKeepingDamage(*place_.defaults, place_.storageKey, holdsValueOfAnotherKind,
                                                 clock_->now(), [&](std::optional<SettingsValue>& value) {
                                                     if (const auto* bytes = dataBytes(value)) {
                                                         storedMeanwhile = *bytes;
                                                         return false;
                                                     }
                                                     value = SettingsData{copy};
                                                     return true;
                                                 });
        if (storedMeanwhile) {
            return decodedCurrentData(*storedMeanwhile);
        }
        // Should the copy fail, the journal is still used; the next save stores it.
        return {std::move(migrated), false, std::nullopt};
    }
    return resetResult();
}

std::optional<RecoveryJournal> SettingsSuiteRecoveryJournalStore::save(const RecoveryJournal& journal) {
    return saveReportingProblem(journal, nullptr);
}

std::optional<RecoveryJournal> SettingsSuiteRecoveryJournalStore::saveReportingProblem(const RecoveryJournal& journal,
                                                                                       std::string* problem) {
    std::optional<RecoveryJournal> saved;
    // Data that is no journal is kept aside before it is replaced; the update then sees nothing.
    const auto result = platform::updateValueKeepingDamage(
        *place_.defaults, place_.storageKey, holdsUnreadableJournal, clock_->now(),
        [&](std::optional<SettingsValue>& value) {
            RecoveryJournal stored;
            if (const auto* bytes = dataBytes(value)) {
                if (auto decoded = decodeRecoveryJournal(*bytes)) {
                    stored = ProductNameMigration::migrate(*decoded);
                }
            }
            seen_->remember(stored);
            auto merged = journal.addingNewEntriesTo(stored, [this](const UUID& id) { return seen_->contains(id); });
            auto encoded = encodeRecoveryJournal(merged);
            if (!encoded) {
                return false;
            }
            value = SettingsData{std::move(*encoded)};
            saved = std::move(merged);
            return true;
        });
    if (result.error) {
        if (problem != nullptr) *problem = result.error->message;
        return std::nullopt;
    }
    if (saved) {
        seen_->remember(*saved);
    } else if (problem != nullptr) {
        *problem = "The recovery journal could not be encoded (a text that is not UTF-8).";
    }
    return saved;
}

} // namespace ulvo
