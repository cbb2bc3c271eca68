#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ulvo {

// The program's own bundle locations that a bundle list was built from.
struct LocalizationBundleListCacheKey {
    std::string mainBundlePath;
    std::optional<std::string> mainResourcePath;
    std::optional<std::string> mainExecutablePath;
    std::optional<std::string> moduleBundlePath;

    bool operator==(const LocalizationBundleListCacheKey&) const = default;
};

// One text looked up for one language in one ordered list of bundles (`bundleSignature`: their
// paths joined with "|").
struct LocalizationLookupCacheKey {
    std::string key;
    std::string languageCode;
    std::string bundleSignature;

    bool operator==(const LocalizationLookupCacheKey&) const = default;
};

// The table files of one bundle for one language.
struct LocalizationTableCacheKey {
    std::string languageCode;
    std::string bundlePath;

    bool operator==(const LocalizationTableCacheKey&) const = default;
};

// The text finally shown for a source text in one language.
struct EffectiveLocalizationCacheKey {
    std::string key;
    std::string languageCode;

    bool operator==(const EffectiveLocalizationCacheKey&) const = default;
};

// Hashes every field, in order.
struct LocalizationCacheKeyHash {
    std::size_t operator()(const LocalizationBundleListCacheKey& key) const;
    std::size_t operator()(const LocalizationLookupCacheKey& key) const;
    std::size_t operator()(const LocalizationTableCacheKey& key) const;
    std::size_t operator()(const EffectiveLocalizationCacheKey& key) const;
};

} // namespace ulvo
