#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ulvo::platform::test {

// Builds EDID base blocks byte by byte, independently of the decoder.
struct EdidBuilder {
    std::string manufacturer = "DEL"; // three letters; '@' packs as 0
    std::uint16_t product = 0xA0B1;
    std::uint32_t serial = 0;
    std::string name{};       // empty: no name descriptor
    std::string serialText{}; // empty: no serial descriptor
    bool breakChecksum = false;
    // A second name descriptor in the last slot (empty: none).
    std::string secondName{};
    // Written to the reserved bytes 2 and 4 of every text descriptor.
    std::uint8_t descriptorReservedByte = 0;
    // A CTA extension block carrying this serial text, then a name descriptor for each of
    // extensionNames (both empty: no extension).
    std::string extensionSerialText{};
    std::vector<std::string> extensionNames{};

    static void putText(std::vector<std::uint8_t>& edid, std::size_t offset, std::uint8_t tag, const std::string& text,
                        std::uint8_t reserved = 0) {
        edid[offset + 3] = tag;
        edid[offset + 2] = reserved;
        edid[offset + 4] = reserved;
        std::size_t i = 0;
        for (; i < text.size() && i < 13; ++i) edid[offset + 5 + i] = static_cast<std::uint8_t>(text[i]);
        if (i < 13) edid[offset + 5 + i++] = 0x0A;
        for (; i < 13; ++i) edid[offset + 5 + i] = 0x20;
    }

    static void sealBlock(std::vector<std::uint8_t>& edid, std::size_t start) {
        std::uint8_t sum = 0;
        for (std::size_t i = start; i < start + 127; ++i) sum = static_cast<std::uint8_t>(sum + edid[i]);
        edid[start + 127] = static_cast<std::uint8_t>(0x100 - sum);
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> edid(128, 0);
        const std::uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
        std::copy(std::begin(header), std::end(header), edid.begin());
        const auto packed = static_cast<std::uint16_t>(
            ((manufacturer[0] - 'A' + 1) << 10) | ((manufacturer[1] - 'A' + 1) << 5) | (manufacturer[2] - 'A' + 1));
        edid[8] = static_cast<std::uint8_t>(packed >> 8);
        edid[9] = static_cast<std::uint8_t>(packed & 0xFF);
        edid[10] = static_cast<std::uint8_t>(product & 0xFF);
        edid[11] = static_cast<std::uint8_t>(product >> 8);
        for (int i = 0; i < 4; ++i) edid[12 + i] = static_cast<std::uint8_t>(serial >> (8 * i));
        edid[18] = 1;
        edid[19] = 4;
        // The first descriptor is a detailed timing (non-zero pixel clock)
        // whose bytes would read as text if taken for a descriptor.
        edid[54] = 0x02;
        edid[55] = 0x3A;
        for (int i = 56; i < 72; ++i) edid[i] = 'X';
        if (!name.empty()) putText(edid, 72, 0xFC, name, descriptorReservedByte);
        if (!serialText.empty()) putText(edid, 90, 0xFF, serialText, descriptorReservedByte);
        if (!secondName.empty()) putText(edid, 108, 0xFC, secondName, descriptorReservedByte);
        const bool extended = !extensionSerialText.empty() || !extensionNames.empty();
        if (extended) edid[126] = 1;
        sealBlock(edid, 0);
        if (breakChecksum) edid[127] ^= 0x01;
        if (extended) {
            edid.resize(256, 0);
            edid[128] = 0x02; // CTA extension, revision 3
            edid[129] = 0x03;
            edid[130] = 4; // detailed timings start right after the header
            std::size_t slot = 128 + 4;
            if (!extensionSerialText.empty()) {
                putText(edid, slot, 0xFF, extensionSerialText);
                slot += 18;
            }
            for (const auto& extensionName : extensionNames) {
                putText(edid, slot, 0xFC, extensionName);
                slot += 18;
            }
            sealBlock(edid, 128);
        }
        return edid;
    }
};

} // namespace ulvo::platform::test
