#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Models/Localization/LocalizableStringsReader.h"
#include "Models/Localization/LocalizationBundle.h"
#include "Models/Localization/LocalizationCacheKeys.h"

namespace ulvo {

// Everything the localization has worked out, kept for the life of the process: bundle lists,
// bundle lookups, table files read, and the texts finally shown. One lock guards the four maps;
// it is held for a single look-up or store only, never while files are read or texts are
// translated. Nothing is ever removed.
class LocalizationCache {
public:
    // The one cache of the process, created on first use.
    static LocalizationCache& shared();

    std::optional<std::vector<LocalizationBundle>> bundleList(const LocalizationBundleListCacheKey& key) const;
    void storeBundleList(const LocalizationBundleListCacheKey& key, std::vector<LocalizationBundle> bundles);

    std::optional<std::string> lookupResult(const LocalizationLookupCacheKey& key) const;
    // A later store replaces an earlier one; two threads that computed the same entry hold the same text.
    void storeLookupResult(const LocalizationLookupCacheKey& key, std::string text);

    std::shared_ptr<const LocalizableStringsTable> manualTable(const LocalizationTableCacheKey& key) const;
    // Keeps the first table stored under `key`: returns the table that is in the cache afterwards,
    // which is `table` only when no other thread stored one first.
    std::shared_ptr<const LocalizableStringsTable> storeManualTable(
        const LocalizationTableCacheKey& key, std::shared_ptr<const LocalizableStringsTable> table);

    std::optional<std::string> effectiveResult(const EffectiveLocalizationCacheKey& key) const;
    void storeEffectiveResult(const EffectiveLocalizationCacheKey& key, std::string text);

    struct EntryCounts {
        std::size_t bundleLists = 0;
        std::size_t lookupResults = 0;
        std::size_t manualTables = 0;
        std::size_t effectiveResults = 0;

        bool operator==(const EntryCounts&) const = default;
    };
    EntryCounts entryCounts() const;

private:
    template <typename Key, typename Value>
    using Map = std::unordered_map<Key, Value, LocalizationCacheKeyHash>;

    mutable std::mutex lock_;
    Map<LocalizationBundleListCacheKey, std::vector<LocalizationBundle>> bundleLists_;
    Map<LocalizationLookupCacheKey, std::string> lookupResults_;
    Map<LocalizationTableCacheKey, std::shared_ptr<const LocalizableStringsTable>> manualTables_;
    Map<EffectiveLocalizationCacheKey, std::string> effectiveResults_;
};

} // namespace ulvo
