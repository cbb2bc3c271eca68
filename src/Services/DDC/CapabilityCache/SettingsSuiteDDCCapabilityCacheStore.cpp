#include "Services/DDC/CapabilityCache/SettingsSuiteDDCCapabilityCacheStore.h"

#include <stdexcept>
#include <utility>
#include <variant>

#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Shared/SettingsSuiteDamagedValue.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheDocument.h"

namespace ulvo {
namespace {

using platform::SettingsData;
using platform::SettingsSuite;

DDCCapabilityCacheLoadResult recovered(std::string_view message) {
    return {DDCCapabilityCache::empty(), true, std::string(message)};
}

// Whether a save would replace something stored that was not used: a document this version
// cannot read (damaged, or of another schema) or a value of another kind.
bool holdsUnusableCapabilityCache(const platform::SettingsValue& value) {
    const auto* data = value.getIf<SettingsData>();
    return data == nullptr ||
           !std::holds_alternative<DDCCapabilityCache>(decodeDDCCapabilityCacheDocument(data->bytes));
}

} // namespace

SettingsSuiteDDCCapabilityCacheStore::SettingsSuiteDDCCapabilityCacheStore(
    std::shared_ptr<SettingsSuite> defaults, std::string storageKey,
    std::optional<std::vector<std::string>> legacyStorageKeys,
    std::optional<std::shared_ptr<SettingsSuite>> legacyDefaults, std::shared_ptr<const Clock> clock)
    : place_{std::move(defaults), std::move(storageKey), {}, nullptr},
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    if (!place_.defaults) {
        throw std::invalid_argument("the capability cache store needs a settings suite");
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
        place_.legacyDefaults = platform::JSONFileSettingsSuite::suiteBeside(*place_.defaults, legacySuiteName);
    }
}

DDCCapabilityCacheLoadResult SettingsSuiteDDCCapabilityCacheStore::loadResult() {
    const auto primary = place_.defaults->value(place_.storageKey);
    if (primary.error) {
        // Whatever the suite holds is out of reach; taking over a legacy value now would write
        // into a suite that is not understood, so start empty and say so.
        return recovered(unreadableMessage);
    }
    if (primary.value) {
        if (const auto* data = primary.value->getIf<SettingsData>()) {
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
                                               clock_->now(), [&](std::optional<platform::SettingsValue>& value) {
                                                   value = SettingsData{*candidate};
                                                   return true;
                                               });
            return {std::move(*cache), false, std::nullopt};
        }
    }
    return recovered(unreadableMessage);
}

DDCCapabilityCache SettingsSuiteDDCCapabilityCacheStore::load() {
    return loadResult().cache;
}

platform::SettingsSuiteStatus SettingsSuiteDDCCapabilityCacheStore::save(const DDCCapabilityCache& cache) {
    auto document = encodeDDCCapabilityCacheDocument(cache);
    if (!document) {
        return {platform::SettingsSuiteError{platform::SettingsSuiteErrorKind::invalidValue,
                                             "the capability cache cannot be written as JSON"}};
    }
    // Whatever was stored and could not be used is kept beside itself before it is replaced.
    auto result = platform::updateValueKeepingDamage(*place_.defaults, place_.storageKey, holdsUnusableCapabilityCache,
                                                     clock_->now(), [&](std::optional<platform::SettingsValue>& value) {
                                                         value = SettingsData{std::move(*document)};
                                                         return true;
                                                     });
    return {std::move(result.error)};
}

} // namespace ulvo
