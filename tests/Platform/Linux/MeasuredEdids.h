#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace ulvo::platform::test {

// EDID bytes written as rows of two-digit hexadecimal numbers separated by spaces, as
// `edid-decode` and `xxd` print them.
inline std::vector<std::uint8_t> edidFromHexRows(std::initializer_list<std::string_view> rows) {
    std::vector<std::uint8_t> bytes;
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    for (const auto row : rows)
        for (std::size_t i = 0; i + 1 < row.size(); i += 3)
            bytes.push_back(static_cast<std::uint8_t>(digit(row[i]) * 16 + digit(row[i + 1])));
    return bytes;
}

// An Acer AL1714 (analog, 1280x1024): its name descriptor is the one the monitor was measured
// with, "Acer" 0xA0 "AL171" 0xB4, bit 7 set in the space and the last '4'; the rest of the
// block (product code, serial number, serial text, timings) is a plausible monitor of its kind.
inline std::vector<std::uint8_t> acerAL1714Edid() {
    return edidFromHexRows({
        "00 FF FF FF FF FF FF 00 04 72 46 AD 3F 3A 60 44",
        "20 0F 01 03 0E 22 1B 78 2E EE 91 A3 54 4C 99 26",
        "0F 50 54 BF EF 80 81 80 81 80 71 4F 01 01 01 01",
        "01 01 01 01 01 01 30 2A 00 98 51 00 2A 40 30 70", // 1280x1024 at 60 Hz
        "13 00 52 0E 11 00 00 1E 00 00 00 FF 00 45 54 4C", // serial text "ETL4909014"
        "34 39 30 39 30 31 34 0A 20 20 00 00 00 FD 00 38", // range limits
        "4C 1E 51 0E 00 0A 20 20 20 20 20 20 00 00 00 FC", // the name
        "00 41 63 65 72 A0 41 4C 31 37 31 B4 0A 20 00 C3",
    });
}

// A monitor whose manufacturer letters read "KK" and a zero, product 0x4B4B, no serial number,
// and no name in its base block: its name, "LCM17BT35H", is a display descriptor in the detailed
// timing area of its CTA-861 extension, after the data blocks (byte 2 of the extension, 0x18)
// and a detailed timing. With `serialText`, a serial text descriptor "BT35H2308150" follows the
// name in the same block.
inline std::vector<std::uint8_t> lcm17NameInExtensionEdid(bool serialText = false) {
    auto bytes = edidFromHexRows({
        "00 FF FF FF FF FF FF 00 2D 60 4B 4B 00 00 00 00", // "KK@", 0x4B4B, serial 0
        "20 0F 01 03 80 22 1B 78 2E EE 91 A3 54 4C 99 26",
        "0F 50 54 BF EF 80 81 80 81 80 71 4F 01 01 01 01",
        "01 01 01 01 01 01 30 2A 00 98 51 00 2A 40 30 70", // 1280x1024 at 60 Hz
        "13 00 52 0E 11 00 00 1E 00 00 00 FD 00 38 4C 1E", // range limits
        "51 0E 00 0A 20 20 20 20 20 20 00 00 00 10 00 00", // two unused descriptors
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10",
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 47", // one extension
        // CTA-861 revision 3; video, video capability, audio, speaker and HDMI data blocks
        "02 03 18 F1 42 04 01 E2 00 CA 23 09 07 07 83 01",
        "00 00 65 03 0C 00 10 00 30 2A 00 98 51 00 2A 40", // detailed timing at 0x18
        "30 70 13 00 52 0E 11 00 00 1E 00 00 00 FC 00 4C", // the name
        "43 4D 31 37 42 54 33 35 48 0A 20 20 00 00 00 00",
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FE",
    });
    if (serialText) {
        const auto withText = edidFromHexRows({
            "43 4D 31 37 42 54 33 35 48 0A 20 20 00 00 00 FF", // serial text "BT35H2308150"
            "00 42 54 33 35 48 32 33 30 38 31 35 30 0A 00 00",
        });
        std::copy(withText.begin(), withText.end(), bytes.begin() + 128 + 48);
        bytes[255] = 0x4C;
    }
    return bytes;
}

} // namespace ulvo::platform::test
