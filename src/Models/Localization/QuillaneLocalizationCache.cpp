/*
 * Holds localization results in four maps of its own, with its own mutex and process-wide
 * instance, under the Quillane key types. Reads return a copy, or a shared pointer for tables, so
 * callers never hold references into the maps. Bundle lists and texts are overwritten by a later
 * store, whereas a table stays as first stored.
 */
#include "Models/Localization/QuillaneLocalizationCache.h"

namespace ulvo {

namespace {

template <typename Map, typename Key>
auto find(const Map& map, const Key& key) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(key);
    if (found == map.end()) {
        return std::nullopt;
    }
    // A reference returned here would outlive the lock and could be read during another thread's
    // overwrite, hence the copy.
    return found->second;
}

} // namespace

QuillaneLocalizationCache& QuillaneLocalizationCache::shared() {
    static QuillaneLocalizationCache cache;
    return cache;
}

std::optional<std::vector<LocalizationBundle>> QuillaneLocalizationCache::bundleList(
    const QuillaneLocalizationBundleListCacheKey& key) const {
    const std::lock_guard guard(lock_);
    return find(bundleLists_, key);
}

void QuillaneLocalizationCache::storeBundleList(const QuillaneLocalizationBundleListCacheKey& key,
                                                std::vector<LocalizationBundle> bundles) {
    const std::lock_guard guard(lock_);
    // Replaces the whole list under an equal key; lists are never merged.
    bundleLists_.insert_or_assign(key, std::move(bundles));
}

std::optional<std::string> QuillaneLocalizationCache::lookupResult(
    const QuillaneLocalizationLookupCacheKey& key) const {
    const std::lock_guard guard(lock_);
    return find(lookupResults_, key);
}

void QuillaneLocalizationCache::storeLookupResult(const QuillaneLocalizationLookupCacheKey& key, std::string text) {
    const std::lock_guard guard(lock_);
    lookupResults_.insert_or_assign(key, std::move(text));
}

std::shared_ptr<const LocalizableStringsTable> QuillaneLocalizationCache::manualTable(
    const QuillaneLocalizationTableCacheKey& key) const {
    const std::lock_guard guard(lock_);
    const auto found = manualTables_.find(key);
    // Null means a miss, so a null table must not be stored: it would look like a miss and still
    // hold the key against later tables. A found table is shared, not copied, and the pointer
    // keeps it alive after the lock is released.
    return found == manualTables_.end() ? nullptr : found->second;
}

std::shared_ptr<const LocalizableStringsTable> QuillaneLocalizationCache::storeManualTable(
    const QuillaneLocalizationTableCacheKey& key, std::shared_ptr<const LocalizableStringsTable> table) {
    const std::lock_guard guard(lock_);
    // With tables A and then B stored under one key, both calls return A, and B is dropped unless
    // its caller still holds it.
    return manualTables_.try_emplace(key, std::move(table)).first->second;
}

std::optional<std::string> QuillaneLocalizationCache::effectiveResult(
    const QuillaneEffectiveLocalizationCacheKey& key) const {
    const std::lock_guard guard(lock_);
    return find(effectiveResults_, key);
}

void QuillaneLocalizationCache::storeEffectiveResult(const QuillaneEffectiveLocalizationCacheKey& key,
                                                     std::string text) {
    const std::lock_guard guard(lock_);
    effectiveResults_.insert_or_assign(key, std::move(text));
}

QuillaneLocalizationCache::EntryCounts QuillaneLocalizationCache::entryCounts() const {
    const std::lock_guard guard(lock_);
    // Positional initialization: the order here must match the fields of `EntryCounts`.
    return {bundleLists_.size(), lookupResults_.size(), manualTables_.size(), effectiveResults_.size()};
}

} // namespace ulvo
