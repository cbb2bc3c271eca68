/*
 * Builds a text key from a monitor's EDID base block, or from the connector name when no EDID
 * parses, and turns it into UUID text. The key is hashed twice with fnv1a64, the results fill
 * sixteen bytes, and the version and variant bits are set before printing. Changing the key's
 * prefixes, order or hashing would give known monitors new UUIDs.
 */
#include "Platform/Shared/StableDisplayUUID.h"

#include <array>
#include <cstdio>
#include <string>

#include "Platform/Shared/Edid.h"

namespace ulvo::platform {

std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t hash = seed;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

std::uint32_t fnv1a32(std::string_view bytes) {
    std::uint32_t hash = 0x811C9DC5u;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x01000193u;
    }
    return hash;
}

std::string stableDisplayUUID(std::span<const std::uint8_t> edid, std::string_view connectorName) {
    std::string key;
    if (const auto info = parseEdid(edid)) {
        key = "edid:";
        // The explicit length keeps zero bytes inside the block from ending the key early.
        key.append(reinterpret_cast<const char*>(edid.data()), edidBlockLength);
        // The base block alone tells units of a model apart when it carries a
        // real serial number or a serial text; else a serial text of an
        // extension block does, else only the connector can.
        const bool baseBlockTellsApart =
            !isPlaceholderEdidSerialNumber(info->serialNumber) || info->serialTextInBaseBlock;
        if (!baseBlockTellsApart) {
            // A zero serial counts as none, which leaves the connector name to decide.
            if (const auto serial = info->identitySerialNumber()) {
                key += "|serial:" + std::to_string(serial);
            } else {
                key += "|connector:";
                key += connectorName;
            }
        }
    } else {
        key = "connector:";
        key += connectorName;
    }
    const std::uint64_t high = fnv1a64(key);
    // The second pass reads the same key but starts from a seed derived from the first hash.
    const std::uint64_t low = fnv1a64(key, high ^ 0x9E3779B97F4A7C15ULL);
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    }
    // Only the high four bits are replaced: 0x3C becomes 0x8C.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x80);
    // The low six bits stay: 0x3C becomes 0xBC.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);

    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

} // namespace ulvo::platform
