/*
 * Remembers results of localization work in four hash maps behind one mutex. A caller asks for an
 * entry first, computes it outside the lock on a miss, then stores it, so two threads may compute
 * the same entry at once. Plain stores let the last writer win, while the table store keeps the
 * first writer's object.
 */
#include "Models/Localization/LocalizationCache.h"

namespace ulvo {

namespace {

template <typename Map, typename Key>
auto find(const Map& map, const Key& key) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(key);
    if (found == map.end()) {
        return std::nullopt;
    }
    // The value is copied out while the caller still holds the lock, so later stores can't change
    // what the caller got.
    return found->second;
}

} // namespace

LocalizationCache& LocalizationCache::shared() {
    // Initialization of a local static is thread-safe, so first calls from several threads still
    // build one cache.
    static LocalizationCache cache;
    return cache;
}

std::optional<std::vector<LocalizationBundle>> LocalizationCache::bundleList(
    const LocalizationBundleListCacheKey& key) const {
    const std::lock_guard guard(lock_);
    return find(bundleLists_, key);
}

void LocalizationCache::storeBundleList(const LocalizationBundleListCacheKey& key,
                                        std::vector<LocalizationBundle> bundles) {
    const std::lock_guard guard(lock_);
    bundleLists_.insert_or_assign(key, std::move(bundles));
}

std::optional<std::string> LocalizationCache::lookupResult(const LocalizationLookupCacheKey& key) const {
    const std::lock_guard guard(lock_);
    return find(lookupResults_, key);
}

void LocalizationCache::storeLookupResult(const LocalizationLookupCacheKey& key, std::string text) {
    const std::lock_guard guard(lock_);
    lookupResults_.insert_or_assign(key, std::move(text));
}

std::shared_ptr<const LocalizableStringsTable> LocalizationCache::manualTable(
    const LocalizationTableCacheKey& key) const {
    const std::lock_guard guard(lock_);
    const auto found = manualTables_.find(key);
    return found == manualTables_.end() ? nullptr : found->second;
}

std::shared_ptr<const LocalizableStringsTable> LocalizationCache::storeManualTable(
    const LocalizationTableCacheKey& key, std::shared_ptr<const LocalizableStringsTable> table) {
    const std::lock_guard guard(lock_);
    // When the key is already present, `try_emplace` leaves the map as it was, and `first->second`
    // is the earlier table. Callers should go on with the returned pointer so that threads share
    // one table.
    return manualTables_.try_emplace(key, std::move(table)).first->second;
}

std::optional<std::string> LocalizationCache::effectiveResult(const EffectiveLocalizationCacheKey& key) const {
    const std::lock_guard guard(lock_);
    return find(effectiveResults_, key);
}

void LocalizationCache::storeEffectiveResult(const EffectiveLocalizationCacheKey& key, std::string text) {
    const std::lock_guard guard(lock_);
    effectiveResults_.insert_or_assign(key, std::move(text));
}

LocalizationCache::EntryCounts LocalizationCache::entryCounts() const {
    const std::lock_guard guard(lock_);
    // The values follow the field order of `EntryCounts`; one lock makes all four counts belong to
    // the same moment.
    return {bundleLists_.size(), lookupResults_.size(), manualTables_.size(), effectiveResults_.size()};
}

} // namespace ulvo
