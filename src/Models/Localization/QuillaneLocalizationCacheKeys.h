#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ulvo {

// The program's own bundle locations that a bundle list was built from.
struct QuillaneLocalizationBundleListCacheKey {
    std::string mainBundlePath;
    std::optional<std::string> mainResourcePath;
    std::optional<std::string> mainExecutablePath;
    std::optional<std::string> moduleBundlePath;

    bool operator==(const QuillaneLocalizationBundleListCacheKey&) const = default;
};

// One text looked up for one language in one ordered list of bundles (`bundleSignature`: their
// paths joined with "|").
struct QuillaneLocalizationLookupCacheKey {
    std::string key;
    std::string languageCode;
    std::string bundleSignature;

    bool operator==(const QuillaneLocalizationLookupCacheKey&) const = default;
};

// The table files of one bundle for one language.
struct QuillaneLocalizationTableCacheKey {
    std::string languageCode;
    std::string bundlePath;

    bool operator==(const QuillaneLocalizationTableCacheKey&) const = default;
};

// The text finally shown for a source text in one language.
struct QuillaneEffectiveLocalizationCacheKey {
    std::string key;
    std::string languageCode;

    bool operator==(const QuillaneEffectiveLocalizationCacheKey&) const = default;
};

// Hashes every field, in order.
struct QuillaneLocalizationCacheKeyHash {
    std::size_t operator()(const QuillaneLocalizationBundleListCacheKey& key) const;
    std::size_t operator()(const QuillaneLocalizationLookupCacheKey& key) const;
    std::size_t operator()(const QuillaneLocalizationTableCacheKey& key) const;
    std::size_t operator()(const QuillaneEffectiveLocalizationCacheKey& key) const;
};

} // namespace ulvo
