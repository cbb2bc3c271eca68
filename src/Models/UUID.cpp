/*
 * Generates random identifiers, prints them as text and hashes them for unordered containers. All
 * three work on the same 16 bytes in index order.
 */
#include "Models/UUID.h"

#include <random>

#include "Models/HashCombine.h"

namespace ulvo {

UUID UUID::random() {
    std::random_device source;
    UUID uuid;
    for (std::size_t index = 0; index < uuid.bytes.size(); index += 4) {
        // Each draw fills four bytes, lowest first, so four draws cover all 16.
        const auto word = static_cast<std::uint32_t>(source());
        for (std::size_t part = 0; part < 4; ++part) {
            uuid.bytes[index + part] = static_cast<std::uint8_t>(word >> (8 * part));
        }
    }
    // Keeps the low four random bits and forces the high ones: 0xAB becomes 0x4B.
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40); // version 4
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return uuid;
}

std::string UUID::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text += '-';
        }
        text += digits[bytes[index] >> 4];
        text += digits[bytes[index] & 0x0F];
    }
    return text;
}

} // namespace ulvo

std::size_t std::hash<ulvo::UUID>::operator()(const ulvo::UUID& uuid) const noexcept {
    std::size_t seed = 0;
    for (const auto byte : uuid.bytes) {
        ulvo::hashCombine(seed, byte);
    }
    return seed;
}
