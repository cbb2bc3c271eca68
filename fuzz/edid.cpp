// EDID parsing, as the monitor identity is read from what a monitor, the X server or sysfs says.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "Platform/Linux/Edid.h"
#include "Platform/Linux/StableDisplayUUID.h"

namespace {

using ulvo::fuzz::require;

// A descriptor text as the identity uses it: printable ASCII, trimmed, at most `limit` characters.
bool isEdidDescriptorText(const std::optional<std::string>& text, std::size_t limit) {
    if (!text) return true;
    if (text->empty() || text->size() > limit || text->front() == ' ' || text->back() == ' ') return false;
    return std::all_of(text->begin(), text->end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// What the base block's monitor name descriptors hold, read from the layout alone: how many
// there are, the letters of their texts (the printable bytes before a line feed) with every
// space left out, and how many spaces they have, so that how the parts are trimmed and joined
// does not matter.
struct EdidNameDescriptors {
    std::size_t count = 0;
    std::string letters;
    std::size_t spaces = 0;
};

EdidNameDescriptors edidNameDescriptors(std::span<const std::uint8_t> block) {
    EdidNameDescriptors found;
    for (std::size_t slot = 54; slot + 18 <= 126; slot += 18) {
        if (block[slot] != 0 || block[slot + 1] != 0 || block[slot + 3] != 0xFC) continue;
        ++found.count;
        for (std::size_t i = slot + 5; i < slot + 18 && block[i] != 0x0A; ++i) {
            if (block[i] == ' ') ++found.spaces;
            if (block[i] > 0x20 && block[i] < 0x7F) found.letters += static_cast<char>(block[i]);
        }
    }
    return found;
}

std::string edidTextWithoutSpaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

bool isStableDisplayUUIDText(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    // Version 8, RFC 9562 variant.
    return text[14] == '8' && std::string("89AB").find(text[19]) != std::string::npos;
}

void checkEdid(std::span<const std::uint8_t> bytes) {
    const auto info = ulvo::platform::parseEdid(bytes);
    if (info) {
        require(bytes.size() >= ulvo::platform::edidBlockLength && ulvo::platform::hasEdidHeader(bytes),
                "only a whole block with the header is decoded");
        require(info->manufacturerID == ulvo::platform::edidManufacturerLetters(info->vendorNumber) &&
                    info->manufacturerID.size() == 3,
                "the manufacturer is three letters of the vendor number");
        // A long name is split over several descriptors of 13 characters each; the parts are
        // joined in order, each trimmed, with at most the one space between them that one of
        // them had at that end.
        const auto names = edidNameDescriptors(bytes);
        require(isEdidDescriptorText(info->monitorName, 13 * names.count),
                "the name is trimmed printable ASCII of at most 13 characters per name descriptor");
        const std::string name = info->monitorName.value_or("");
        require(edidTextWithoutSpaces(name) == names.letters,
                "the name keeps every letter of its descriptors, in order, and nothing else");
        require(static_cast<std::size_t>(std::count(name.begin(), name.end(), ' ')) <= names.spaces,
                "the name has no space its descriptors lack");
        require(isEdidDescriptorText(info->serialText, 13),
                "the serial text is trimmed printable ASCII of at most 13 characters");
        // Extension blocks are read for a serial text only, and only when the base block has none.
        const auto baseBlockInfo = *ulvo::platform::parseEdid(bytes.first(ulvo::platform::edidBlockLength));
        require(info->serialTextInBaseBlock == baseBlockInfo.serialText.has_value(),
                "the serial text is said to come from the base block exactly when the base block has one");
        auto infoWithoutExtensions = *info;
        if (!info->serialTextInBaseBlock) {
            require(!info->serialText || (bytes.size() >= 2 * ulvo::platform::edidBlockLength && bytes[126] > 0),
                    "a serial text from beyond the base block comes from an extension block it announces");
            infoWithoutExtensions.serialText.reset();
        }
        require(infoWithoutExtensions == baseBlockInfo,
                "bytes beyond the base block change nothing but the serial text");
    }
    require(isStableDisplayUUIDText(ulvo::platform::stableDisplayUUID(bytes, "DP-1")),
            "every display gets a well-formed UUID");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    checkEdid(bytes);
    // The same bytes as a base block with a good header and checksum, so that the descriptors are
    // read however rarely the input gets both right.
    if (size >= ulvo::platform::edidBlockLength) {
        std::vector<std::uint8_t> block(bytes.begin(), bytes.end());
        constexpr std::uint8_t edidHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
        std::copy(std::begin(edidHeader), std::end(edidHeader), block.begin());
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i + 1 < ulvo::platform::edidBlockLength; ++i)
            sum = static_cast<std::uint8_t>(sum + block[i]);
        block[ulvo::platform::edidBlockLength - 1] = static_cast<std::uint8_t>(0x100 - sum);
        require(ulvo::platform::parseEdid(block).has_value(), "a block with header and checksum is decoded");
        checkEdid(block);
    }
    return 0;
}
