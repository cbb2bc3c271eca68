/*
 * Decides whether a block of bytes can serve as an RGB display profile. The colour engine must
 * open it first; then the raw header and tag table are checked by hand, and last the engine is
 * asked to read the required tags and to convert to and from sRGB. The first failure ends the run
 * with an error, so later steps may rely on what earlier ones proved. Nothing is kept between
 * calls except the constant table of required tags.
 */
#include "Services/ICC/ICCProfileVerification.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/ColorProfileEngine.h"

namespace ulvo {
namespace {

using Error = GeneratedAdvancedColorProfileError;

constexpr std::size_t headerSize = 128;
constexpr std::size_t tagTableStart = headerSize + 4;
constexpr std::size_t tagEntrySize = 12;

// Reads big-endian, as ICC numbers are stored: 00 00 01 02 gives 258. There is no bounds check, so
// callers must already know that offset + 3 lies inside the data.
std::uint32_t readUInt32(const ICCProfileBytes& bytes, std::size_t offset) {
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

// Four bytes as text, with anything that is not printable ASCII shown as "?".
std::string readSignature(const ICCProfileBytes& bytes, std::size_t offset) {
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = bytes[offset + i];
        text += (byte >= 0x20 && byte < 0x7F) ? static_cast<char>(byte) : '?';
    }
    return text;
}

struct TagEntry {
    std::string signature;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// The tags a matrix/curve display profile needs, with the types that can carry each.
const std::map<std::string, std::set<std::string>>& requiredTags() {
    // Built once and shared. The map iterates in byte order of the signatures, so a profile that
    // lacks all of these tags is reported for bTRC.
    static const std::map<std::string, std::set<std::string>> tags{
        {"desc", {"desc", "mluc"}}, {"wtpt", {"XYZ "}},         {"rXYZ", {"XYZ "}},         {"gXYZ", {"XYZ "}},
        {"bXYZ", {"XYZ "}},         {"rTRC", {"curv", "para"}}, {"gTRC", {"curv", "para"}}, {"bTRC", {"curv", "para"}},
    };
    return tags;
}

// The first structural fault of the profile's header and tag table, if any.
std::optional<std::string> structuralFault(const ICCProfileBytes& bytes) {
    const std::uint64_t length = bytes.size();
    // Covers the fixed reads below, up to the tag count in bytes 128 to 131; shorter data would be
    // read past its end.
    if (length < tagTableStart) {
        return "프로파일이 헤더보다 짧습니다.";
    }
    const std::uint32_t declaredSize = readUInt32(bytes, 0);
    if (declaredSize != length) {
        return "프로파일 크기 필드(" + std::to_string(declaredSize) + "바이트)가 데이터 길이(" +
               std::to_string(length) + "바이트)와 다릅니다.";
    }
    if (bytes[8] != 2 && bytes[8] != 4) {
        return "지원하지 않는 프로파일 버전(" + std::to_string(bytes[8]) + ")입니다.";
    }
    if (readSignature(bytes, 12) != "mntr") {
        return "디스플레이 프로파일이 아닙니다(클래스 '" + readSignature(bytes, 12) + "').";
    }
    if (readSignature(bytes, 16) != "RGB ") {
        return "RGB 프로파일이 아닙니다(색 공간 '" + readSignature(bytes, 16) + "').";
    }
    if (readSignature(bytes, 20) != "XYZ ") {
        return "프로파일 연결 공간 '" + readSignature(bytes, 20) + "'은 지원하지 않습니다.";
    }

    // 64 bits keep a huge count from wrapping. Nine tags end the table at 132 + 9 * 12 = 240, and
    // the largest 32-bit count still gives a true end that the next test can refuse.
    const std::uint64_t count = readUInt32(bytes, headerSize);
    const std::uint64_t tableEnd = tagTableStart + count * tagEntrySize;
    // Must come before the loop, which reads each entry at its place in the table without a check
    // of its own.
    if (tableEnd > length) {
        return "태그 표가 프로파일 끝을 넘습니다.";
    }
    std::vector<TagEntry> entries;
    std::set<std::string> seen;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = tagTableStart + static_cast<std::size_t>(i) * tagEntrySize;
        TagEntry entry{readSignature(bytes, at), readUInt32(bytes, at + 4), readUInt32(bytes, at + 8)};
        if (!seen.insert(entry.signature).second) {
            return "태그 '" + entry.signature + "'가 두 번 있습니다.";
        }
        // Data may not start inside the header or the table. The sum is widened first: in 32 bits,
        // offset 0xFFFFFFFC with size 8 would wrap to 4 and slip under the upper bound.
        if (entry.offset < tableEnd || std::uint64_t{entry.offset} + entry.size > length) {
            return "태그 '" + entry.signature + "'의 데이터가 프로파일 범위를 벗어납니다.";
        }
        if (entry.offset % 4 != 0) {
            return "태그 '" + entry.signature + "'의 위치가 4바이트 경계에 맞지 않습니다.";
        }
        // Guarantees that the four type bytes read further down are there, and rules out empty
        // blocks, which the overlap test could miss.
        if (entry.size < 8) {
            return "태그 '" + entry.signature + "'의 데이터가 너무 짧습니다.";
        }
        entries.push_back(entry);
    }

    auto byOffset = entries;
    std::sort(byOffset.begin(), byOffset.end(), [](const TagEntry& a, const TagEntry& b) {
        return a.offset < b.offset || (a.offset == b.offset && a.size < b.size);
    });
    // Comparing neighbours is enough: with offsets ascending, a block that reaches into a later
    // one also reaches into the next, or is identical to it and hands the test on. After a block
    // at 240 of size 20, one at 260 is accepted and one at 256 is refused.
    for (std::size_t i = 1; i < byOffset.size(); ++i) {
        const auto& previous = byOffset[i - 1];
        const auto& next = byOffset[i];
        // Several tags may point at one identical block. The same offset with a different size
        // still counts as an overlap.
        const bool shared = previous.offset == next.offset && previous.size == next.size;
        if (!shared && next.offset < std::uint64_t{previous.offset} + previous.size) {
            return "태그 '" + previous.signature + "'와 '" + next.signature + "'의 데이터가 겹칩니다.";
        }
    }

    for (const auto& required : requiredTags()) {
        const std::string& signature = required.first;
        const auto& types = required.second;
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const TagEntry& entry) { return entry.signature == signature; });
        if (found == entries.end()) {
            return "필수 태그 '" + signature + "'가 없습니다.";
        }
        // The type is the first four bytes of the tag's data, not part of its table entry; the
        // range and size checks above keep this read in bounds.
        const auto type = readSignature(bytes, found->offset);
        if (types.count(type) == 0) {
            return "태그 '" + signature + "'에 쓸 수 없는 형식 '" + type + "'입니다.";
        }
    }
    return std::nullopt;
}

// The message with the engine's own complaint beside it, where it made one.
std::string withEngineReason(std::string message, const platform::OpenedColorProfile& profile) {
    // Callers ask right after the engine step that failed, before any other engine call. An empty
    // complaint leaves the message as it is.
    if (const auto complaint = profile.lastComplaint(); !complaint.empty()) {
        message += " (" + complaint + ")";
    }
    return message;
}

} // namespace

std::variant<ICCProfileBytes, GeneratedAdvancedColorProfileError> verifiedICCProfileData(
    const ICCProfileBytes& bytes, const platform::ColorProfileEngine& engine) {
    using Conversion = platform::OpenedColorProfile::Conversion;
    // Opening comes first so that bytes the engine rejects give profileCreationFailed, even where
    // the structural check would have found a fault too.
    const auto profile = engine.open(bytes);
    if (!profile) {
        return Error::of(Error::Case::profileCreationFailed);
    }

    if (auto fault = structuralFault(bytes)) {
        return Error::profileVerificationFailed(std::move(*fault));
    }
    // The structural check proved only that the tags are present with a fitting type; here the
    // engine has to parse their contents.
    for (const auto& [signature, types] : requiredTags()) {
        if (!profile->readsTag(signature)) {
            return Error::profileVerificationFailed(
                withEngineReason("태그 '" + signature + "'를 읽지 못했습니다.", *profile));
        }
    }

    // An engine failure says nothing about the profile, so it maps to the creation error; only a
    // refusal counts against the profile itself.
    switch (profile->convertsToStandardRGB()) {
    case Conversion::converts: break;
    case Conversion::engineFailed: return Error::of(Error::Case::profileCreationFailed);
    case Conversion::refused:
        return Error::profileVerificationFailed(withEngineReason("이 프로파일로는 색을 변환할 수 없습니다.", *profile));
    }
    // A display profile is the output of every conversion to the screen, which needs the inverse
    // of its colorants: a singular matrix opens and converts from, but cannot be displayed into.
    switch (profile->convertsFromStandardRGB()) {
    case Conversion::converts: break;
    case Conversion::engineFailed: return Error::of(Error::Case::profileCreationFailed);
    case Conversion::refused:
        return Error::profileVerificationFailed(withEngineReason(
            "이 프로파일로 화면에 색을 표시할 수 없습니다(원색 행렬을 되돌릴 수 없음).", *profile));
    }
    return bytes;
}

} // namespace ulvo
