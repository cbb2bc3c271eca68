/*
 * Parses the text in one pass, two digits at a time, and gives up at the first character that does
 * not fit.
 */
#include "Models/RecoveryJournal/UUIDString.h"

#include <cstddef>

namespace ulvo {
namespace {

// Returns -1 for anything that is not a hexadecimal digit.
int hexDigitValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<UUID> uuidFromString(std::string_view text) {
    constexpr std::size_t textLength = 36;
    // Exactly 36 characters leave 32 digits beside the 4 hyphens, enough for 16 bytes. Each group
    // has an even number of digits, so a pair never straddles a hyphen and position + 1 stays
    // inside the text.
    if (text.size() != textLength) {
        return std::nullopt;
    }
    UUID uuid;
    std::size_t byteIndex = 0;
    std::size_t position = 0;
    while (position < textLength) {
        if (position == 8 || position == 13 || position == 18 || position == 23) {
            if (text[position] != '-') {
                return std::nullopt;
            }
            ++position;
            continue;
        }
        const int high = hexDigitValue(text[position]);
        const int low = hexDigitValue(text[position + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "E6" gives 14 * 16 + 6 = 230.
        uuid.bytes[byteIndex++] = static_cast<std::uint8_t>(high * 16 + low);
        position += 2;
    }
    return uuid;
}

} // namespace ulvo
