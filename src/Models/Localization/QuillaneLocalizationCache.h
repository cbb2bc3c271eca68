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
#include "Models/Localization/QuillaneLocalizationCacheKeys.h"

namespace ulvo {

// Everything the localization has worked out, kept for the life of the process: bundle lists,
// bundle lookups, table files read, and the texts finally shown. One lock guards the four maps;
// it is held for a single look-up or store only, never while files are read or texts are
// translated. Nothing is ever removed.
class QuillaneLocalizationCache {
public:
    // The one cache of the process, created on first use.
    static QuillaneLocalizationCache& shared();

    std::optional<std::vector<LocalizationBundle>> bundleList(const QuillaneLocalizationBundleListCacheKey& key) const;
    void storeBundleList(const QuillaneLocalizationBundleListCacheKey& key, std::vector<LocalizationBundle> bundles);

    std::optional<std::string> lookupResult(const QuillaneLocalizationLookupCacheKey& key) const;
    // A later store replaces an earlier one; two threads that computed the same entry hold the same text.
    void storeLookupResult(const QuillaneLocalizationLookupCacheKey& key, std::string text);

    std::shared_ptr<const LocalizableStringsTable> manualTable(const QuillaneLocalizationTableCacheKey& key) const;
    // Keeps the first table stored under `key`: returns the table that is in the cache afterwards,
    // which is `table` only when no other thread stored one first.
    std::shared_ptr<const LocalizableStringsTable> storeManualTable(
        const QuillaneLocalizationTableCacheKey& key, std::shared_ptr<const LocalizableStringsTable> table);

    std::optional<std::string> effectiveResult(const QuillaneEffectiveLocalizationCacheKey& key) const;
    void storeEffectiveResult(const QuillaneEffectiveLocalizationCacheKey& key, std::string text);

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
    using Map = std::unordered_map<Key, Value, QuillaneLocalizationCacheKeyHash>;

    mutable std::mutex lock_;
    Map<QuillaneLocalizationBundleListCacheKey, std::vector<LocalizationBundle>> bundleLists_;
    Map<QuillaneLocalizationLookupCacheKey, std::string> lookupResults_;
    Map<QuillaneLocalizationTableCacheKey, std::shared_ptr<const LocalizableStringsTable>> manualTables_;
    Map<QuillaneEffectiveLocalizationCacheKey, std::string> effectiveResults_;
};

} // namespace ulvo
