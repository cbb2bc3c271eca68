/*
 * Hashes the four cache key types for the unordered maps, folding one field after another into a
 * seed that starts at 0.
 */
#include "Models/Localization/LocalizationCacheKeys.h"

#include "Models/HashCombine.h"

namespace ulvo {

// Equality of the keys compares these same fields. A field left out here would only cause more
// collisions, but hashing something that equality ignores would make equal keys miss each other.
std::size_t LocalizationCacheKeyHash::operator()(const LocalizationBundleListCacheKey& key) const {
    std::size_t seed = 0;
    hashCombine(seed, key.mainBundlePath);
    hashCombine(seed, key.mainResourcePath);
    hashCombine(seed, key.mainExecutablePath);
    hashCombine(seed, key.moduleBundlePath);
    return seed;
}

std::size_t LocalizationCacheKeyHash::operator()(const LocalizationLookupCacheKey& key) const {
    std::size_t seed = 0;
    hashCombine(seed, key.key);
    hashCombine(seed, key.languageCode);
    hashCombine(seed, key.bundleSignature);
    return seed;
}

std::size_t LocalizationCacheKeyHash::operator()(const LocalizationTableCacheKey& key) const {
    std::size_t seed = 0;
    hashCombine(seed, key.languageCode);
    hashCombine(seed, key.bundlePath);
    return seed;
}

std::size_t LocalizationCacheKeyHash::operator()(const EffectiveLocalizationCacheKey& key) const {
    std::size_t seed = 0;
    hashCombine(seed, key.key);
    hashCombine(seed, key.languageCode);
    return seed;
}

} // namespace ulvo
