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
#include "Platform/Shared/Edid.h"
#include "Platform/Shared/StableDisplayUUID.h"

namespace {

using ulvo::fuzz::require;

// A descriptor text as the identity uses it: printable ASCII, trimmed, at most `limit` characters.
bool isEdidDescriptorText(const std::optional<std::string>& text, std::size_t limit) {
    if (!text) return true;
    if (text->empty() || text->size() > limit || text->front() == ' ' || text->back() == ' ') return false;
    return std::all_of(text->begin(), text->end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// What the monitor name descriptors hold, read from the layout alone: how many there are, the
// letters of their texts (each byte's low seven bits, as some monitors set bit 7, up to a line
// feed; the printable ones) with every space left out, and how many spaces they have, so that how
// the parts are trimmed and joined does not matter.
struct EdidNameDescriptors {
    std::size_t count = 0;
    std::string letters;
    std::size_t spaces = 0;
};

void addEdidNameDescriptor(std::span<const std::uint8_t> slot, EdidNameDescriptors& found) {
    if (slot[0] != 0 || slot[1] != 0 || slot[3] != 0xFC) return;
    ++found.count;
    for (std::size_t i = 5; i < 18; ++i) {
        const auto byte = static_cast<std::uint8_t>(slot[i] & 0x7F);
        if (byte == 0x0A) break;
        if (byte == ' ') ++found.spaces;
        if (byte > 0x20 && byte < 0x7F) found.letters += static_cast<char>(byte);
    }
}

// Those of the base block; when they hold no letter, those of the CTA extension blocks (tag 2)
// that byte 126 announces and the bytes hold, in the slots from the offset in their byte 2 up to
// the checksum.
EdidNameDescriptors edidNameDescriptors(std::span<const std::uint8_t> bytes) {
    EdidNameDescriptors base;
    for (std::size_t slot = 54; slot + 18 <= 126; slot += 18) addEdidNameDescriptor(bytes.subspan(slot, 18), base);
    if (!base.letters.empty()) return base;
    EdidNameDescriptors extensions;
    for (std::size_t index = 1; index <= bytes[126] && (index + 1) * 128 <= bytes.size(); ++index) {
        const auto block = bytes.subspan(index * 128, 128);
        if (block[0] != 0x02 || block[2] < 4) continue;
        for (std::size_t slot = block[2]; slot + 18 <= 127; slot += 18)
            addEdidNameDescriptor(block.subspan(slot, 18), extensions);
    }
    return extensions;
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
        // them had at that end. The base block's name wins over the extension blocks'.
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
        // Extension blocks are read for a serial text and a name, each only when the base block has
        // none.
        const auto baseBlockInfo = *ulvo::platform::parseEdid(bytes.first(ulvo::platform::edidBlockLength));
        require(info->serialTextInBaseBlock == baseBlockInfo.serialText.has_value(),
                "the serial text is said to come from the base block exactly when the base block has one");
        auto infoWithoutExtensions = *info;
        if (!info->serialTextInBaseBlock) {
            require(!info->serialText || (bytes.size() >= 2 * ulvo::platform::edidBlockLength && bytes[126] > 0),
                    "a serial text from beyond the base block comes from an extension block it announces");
            infoWithoutExtensions.serialText.reset();
        }
        if (!baseBlockInfo.monitorName) {
            require(!info->monitorName || (bytes.size() >= 2 * ulvo::platform::edidBlockLength && bytes[126] > 0),
                    "a name from beyond the base block comes from an extension block it announces");
            infoWithoutExtensions.monitorName.reset();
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
