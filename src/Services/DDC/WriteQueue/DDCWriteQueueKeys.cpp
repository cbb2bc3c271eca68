/*
 * Hashes both queue keys from the same fields their equality compares, so equal keys hash alike.
 */
#include "Services/DDC/WriteQueue/DDCWriteQueueKeys.h"

#include "Models/HashCombine.h"

std::size_t std::hash<ulvo::DDCWriteLaneKey>::operator()(const ulvo::DDCWriteLaneKey& key) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, key.displayID);
    // Lanes of one display can differ in the token alone.
    ulvo::hashCombine(seed, key.connectionToken);
    return seed;
}

std::size_t std::hash<ulvo::DDCWritePendingKey>::operator()(const ulvo::DDCWritePendingKey& key) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, key.lane);
    ulvo::hashCombine(seed, key.writeKey);
    return seed;
}
