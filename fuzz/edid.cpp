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

// A descriptor text as the identity uses it: printable ASCII, trimmed, at most 13 characters.
bool isEdidDescriptorText(const std::optional<std::string>& text) {
    if (!text) return true;
    if (text->empty() || text->size() > 13 || text->front() == ' ' || text->back() == ' ') return false;
    return std::all_of(text->begin(), text->end(), [](char c) { return c >= 0x20 && c < 0x7F; });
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
        require(isEdidDescriptorText(info->monitorName) && isEdidDescriptorText(info->serialText),
                "descriptor texts are trimmed printable ASCII of at most 13 characters");
        require(ulvo::platform::parseEdid(bytes.first(ulvo::platform::edidBlockLength)) == info,
                "bytes beyond the base block are ignored");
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
