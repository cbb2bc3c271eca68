/*
 * Hashes a write key from its display and code byte, the same two fields that equality compares,
 * so equal keys hash alike.
 */
#include "Models/DDC/DDCWriteKey.h"

#include "Models/HashCombine.h"

std::size_t std::hash<ulvo::DDCWriteKey>::operator()(const ulvo::DDCWriteKey& key) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, key.displayID);
    ulvo::hashCombine(seed, ulvo::rawValue(key.code));
    return seed;
}
