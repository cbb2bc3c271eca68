#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ulvo::platform::test {

// A minimal profile: a 128-byte header with the signature, a tag table with
// one "desc" tag, and that tag.
inline std::string iccProfileWithDescriptionTag(const std::string& tag) {
    auto put32 = [](std::string& bytes, std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    std::string bytes(144, '\0');
    bytes.replace(36, 4, "acsp");
    put32(bytes, 128, 1);
    bytes.replace(132, 4, "desc");
    put32(bytes, 136, 144);
    put32(bytes, 140, static_cast<std::uint32_t>(tag.size()));
    bytes += tag;
    put32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// A version 2 text description tag.
inline std::string textDescriptionTag(const std::string& ascii) {
    std::string tag = "desc" + std::string(4, '\0');
    const auto length = static_cast<std::uint32_t>(ascii.size() + 1);
    tag += std::string{char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    tag += ascii;
    tag += '\0';
    tag += std::string(12, '\0'); // the empty Unicode and ScriptCode parts
    return tag;
}

// A version 4 multi-localized text tag with UTF-16 big-endian records.
inline std::string multiLocalizedTag(const std::vector<std::pair<std::string, std::u16string>>& records) {
    auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    std::string tag = "mluc" + std::string(4, '\0') + be32(static_cast<std::uint32_t>(records.size())) + be32(12);
    std::string strings;
    const std::size_t stringsStart = 16 + 12 * records.size();
    for (const auto& [locale, text] : records) {
        tag += locale; // language and country, 4 bytes
        tag += be32(static_cast<std::uint32_t>(text.size() * 2));
        tag += be32(static_cast<std::uint32_t>(stringsStart + strings.size()));
        for (char16_t unit : text) strings += std::string{char(unit >> 8), char(unit & 0xFF)};
    }
    return tag + strings;
}

} // namespace ulvo::platform::test
