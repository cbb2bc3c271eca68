#include "Services/DDC/CapabilityCache/UserDefaultsDDCCapabilityCacheStore.h"

#include <stdexcept>
#include <utility>
#include <variant>

#include "Platform/Shared/JSONFileUserDefaults.h"
#include "Platform/Shared/UserDefaultsDamagedValue.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheDocument.h"

namespace ulvo {
namespace {

using platform::UserDefaults;
using platform::UserDefaultsData;

DDCCapabilityCacheLoadResult recovered(std::string_view message) {
    return {DDCCapabilityCache::empty(), true, std::string(message)};
}

// Whether a save would replace something stored that was not used: a document this version
// cannot read (damaged, or of another schema) or a value of another kind.
bool holdsUnusableCapabilityCache(const platform::UserDefaultsValue& value) {
    const auto* data = value.getIf<UserDefaultsData>();
    return data == nullptr ||
           !std::holds_alternative<DDCCapabilityCache>(decodeDDCCapabilityCacheDocument(data->bytes));
}

} // namespace

UserDefaultsDDCCapabilityCacheStore::UserDefaultsDDCCapabilityCacheStore(
    std::shared_ptr<UserDefaults> defaults, std::string storageKey,
    std::optional<std::vector<std::string>> legacyStorageKeys,
    std::optional<std::shared_ptr<UserDefaults>> legacyDefaults, std::shared_ptr<const Clock> clock)
    : defaults_(std::move(defaults)), storageKey_(std::move(storageKey)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    if (!defaults_) {
        throw std::invalid_argument("the capability cache store needs user defaults");
    }
    const bool isPrimary = storageKey_ == primaryStorageKey;
    if (legacyStorageKeys) {
        legacyStorageKeys_ = std::move(*legacyStorageKeys);
    } else if (isPrimary) {
        legacyStorageKeys_ = {std::string(legacyStorageKey)};
    }
    if (legacyDefaults) {
        legacyDefaults_ = std::move(*legacyDefaults);
    } else if (isPrimary) {
        legacyDefaults_ = platform::JSONFileUserDefaults::suiteBeside(*defaults_, legacySuiteName);
    }
}

DDCCapabilityCacheLoadResult UserDefaultsDDCCapabilityCacheStore::loadResult() {
    const auto primary = defaults_->value(storageKey_);
    if (primary.error) {
        // Whatever the suite holds is out of reach; taking over a legacy value now would write
        // into a suite that is not understood, so start empty and say so.
        return recovered(unreadableMessage);
    }
    if (primary.value) {
        if (const auto* data = primary.value->getIf<UserDefaultsData>()) {
            auto decoded = decodeDDCCapabilityCacheDocument(data->bytes);
            if (auto* cache = std::get_if<DDCCapabilityCache>(&decoded)) {
                return {std::move(*cache), false, std::nullopt};
            }
            switch (std::get<DDCCapabilityCacheDecodeError>(decoded)) {
            case DDCCapabilityCacheDecodeError::unsupportedSchema: return recovered(unsupportedSchemaMessage);
            case DDCCapabilityCacheDecodeError::unreadable: return recovered(unreadableMessage);
            }
            return recovered(unreadableMessage);
        }
    }

    const auto candidates = legacyDataCandidates();
    if (candidates.empty()) {
        return {DDCCapabilityCache::empty(), false, std::nullopt};
    }
    for (const auto& candidate : candidates) {
        if (!candidate) {
            continue;
        }
        auto decoded = decodeDDCCapabilityCacheDocument(*candidate);
        if (auto* cache = std::get_if<DDCCapabilityCache>(&decoded)) {
            // Copied as it was stored (a value of another kind under the key is kept aside first);
            // should the write fail, the next save stores the cache.
            platform::updateValueKeepingDamage(*defaults_, storageKey_, holdsUnusableCapabilityCache, clock_->now(),
                                               [&](std::optional<platform::UserDefaultsValue>& value) {
                                                   value = UserDefaultsData{*candidate};
                                                   return true;
                                               });
            return {std::move(*cache), false, std::nullopt};
        }
    }
    return recovered(unreadableMessage);
}

DDCCapabilityCache UserDefaultsDDCCapabilityCacheStore::load() {
    return loadResult().cache;
}

platform::UserDefaultsStatus UserDefaultsDDCCapabilityCacheStore::save(const DDCCapabilityCache& cache) {
    auto document = encodeDDCCapabilityCacheDocument(cache);
    if (!document) {
        return {platform::UserDefaultsError{platform::UserDefaultsErrorKind::invalidValue,
                                            "the capability cache cannot be written as JSON"}};
    }
    // Whatever was stored and could not be used is kept beside itself before it is replaced.
    auto result =
        platform::updateValueKeepingDamage(*defaults_, storageKey_, holdsUnusableCapabilityCache, clock_->now(),
                                           [&](std::optional<platform::UserDefaultsValue>& value) {
                                               value = UserDefaultsData{std::move(*document)};
                                               return true;
                                           });
    return {std::move(result.error)};
}

std::vector<UserDefaultsDDCCapabilityCacheStore::LegacyCandidate> UserDefaultsDDCCapabilityCacheStore::
    legacyDataCandidates() const {
    std::vector<LegacyCandidate> candidates;
    const auto collect = [&](const UserDefaults& suite) {
        for (const auto& key : legacyStorageKeys_) {
            const auto found = suite.value(key);
            if (found.error) {
                candidates.emplace_back(std::nullopt);
            } else if (found.value) {
                if (const auto* data = found.value->getIf<UserDefaultsData>()) {
                    candidates.emplace_back(data->bytes);
                }
            }
        }
    };
    collect(*defaults_);
    if (legacyDefaults_) {
        collect(*legacyDefaults_);
    }
    return candidates;
}

} // namespace ulvo
