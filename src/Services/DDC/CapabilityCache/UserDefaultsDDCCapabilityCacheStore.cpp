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
    : place_{std::move(defaults), std::move(storageKey), {}, nullptr},
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    if (!place_.defaults) {
        throw std::invalid_argument("the capability cache store needs user defaults");
    }
    const bool isPrimary = place_.storageKey == primaryStorageKey;
    if (legacyStorageKeys) {
        place_.legacyStorageKeys = std::move(*legacyStorageKeys);
    } else if (isPrimary) {
        place_.legacyStorageKeys = {std::string(legacyStorageKey)};
    }
    if (legacyDefaults) {
        place_.legacyDefaults = std::move(*legacyDefaults);
    } else if (isPrimary) {
        place_.legacyDefaults = platform::JSONFileUserDefaults::suiteBeside(*place_.defaults, legacySuiteName);
    }
}

DDCCapabilityCacheLoadResult UserDefaultsDDCCapabilityCacheStore::loadResult() {
    const auto primary = place_.defaults->value(place_.storageKey);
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

    const auto candidates = place_.legacyDataCandidates();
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
            platform::updateValueKeepingDamage(*place_.defaults, place_.storageKey, holdsUnusableCapabilityCache,
                                               clock_->now(), [&](std::optional<platform::UserDefaultsValue>& value) {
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
        platform::updateValueKeepingDamage(*place_.defaults, place_.storageKey, holdsUnusableCapabilityCache,
                                           clock_->now(), [&](std::optional<platform::UserDefaultsValue>& value) {
                                               value = UserDefaultsData{std::move(*document)};
                                               return true;
                                           });
    return {std::move(result.error)};
}

} // namespace ulvo
