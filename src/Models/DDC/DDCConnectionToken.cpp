/*
 * Hashes both fields that equality compares, so equal tokens always get the same hash value.
 */
#include "Models/DDC/DDCConnectionToken.h"

#include "Models/HashCombine.h"

std::size_t std::hash<ulvo::DDCConnectionToken>::operator()(const ulvo::DDCConnectionToken& token) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, token.connectorIdentity);
    ulvo::hashCombine(seed, token.hotplugEpoch);
    return seed;
}
