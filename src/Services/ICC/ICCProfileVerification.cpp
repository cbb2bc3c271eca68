#include "Services/ICC/ICCProfileVerification.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Linux/LcmsLibrary.h"

namespace ulvo {
namespace {

using Error = GeneratedAdvancedColorProfileError;

constexpr std::size_t headerSize = 128;
constexpr std::size_t tagTableStart = headerSize + 4;
constexpr std::size_t tagEntrySize = 12;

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
    static const std::map<std::string, std::set<std::string>> tags{
        {"desc", {"desc", "mluc"}}, {"wtpt", {"XYZ "}},         {"rXYZ", {"XYZ "}},         {"gXYZ", {"XYZ "}},
        {"bXYZ", {"XYZ "}},         {"rTRC", {"curv", "para"}}, {"gTRC", {"curv", "para"}}, {"bTRC", {"curv", "para"}},
    };
    return tags;
}

cmsTagSignature tagSignature(const std::string& signature) {
    return static_cast<cmsTagSignature>(
        readUInt32(ICCProfileBytes{static_cast<std::uint8_t>(signature[0]), static_cast<std::uint8_t>(signature[1]),
                                   static_cast<std::uint8_t>(signature[2]), static_cast<std::uint8_t>(signature[3])},
                   0));
}

// The first structural fault of the profile's header and tag table, if any.
std::optional<std::string> structuralFault(const ICCProfileBytes& bytes) {
    const std::uint64_t length = bytes.size();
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

    const std::uint64_t count = readUInt32(bytes, headerSize);
    const std::uint64_t tableEnd = tagTableStart + count * tagEntrySize;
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
        if (entry.offset < tableEnd || std::uint64_t{entry.offset} + entry.size > length) {
            return "태그 '" + entry.signature + "'의 데이터가 프로파일 범위를 벗어납니다.";
        }
        if (entry.offset % 4 != 0) {
            return "태그 '" + entry.signature + "'의 위치가 4바이트 경계에 맞지 않습니다.";
        }
        if (entry.size < 8) {
            return "태그 '" + entry.signature + "'의 데이터가 너무 짧습니다.";
        }
        entries.push_back(entry);
    }

    auto byOffset = entries;
    std::sort(byOffset.begin(), byOffset.end(), [](const TagEntry& a, const TagEntry& b) {
        return a.offset < b.offset || (a.offset == b.offset && a.size < b.size);
    });
    for (std::size_t i = 1; i < byOffset.size(); ++i) {
        const auto& previous = byOffset[i - 1];
        const auto& next = byOffset[i];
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
        const auto type = readSignature(bytes, found->offset);
        if (types.count(type) == 0) {
            return "태그 '" + signature + "'에 쓸 수 없는 형식 '" + type + "'입니다.";
        }
    }
    return std::nullopt;
}

// Little CMS's last complaint, collected per context so that nothing is shared between threads.
struct LcmsMessages {
    std::string last;
};

using platform::LcmsLibrary;

// Called only by Little CMS, which is loaded by then.
void collectLcmsError(cmsContext context, cmsUInt32Number, const char* text) {
    auto* messages = static_cast<LcmsMessages*>(LcmsLibrary::get()->cmsGetContextUserData(context));
    if (messages != nullptr && text != nullptr) {
        messages->last = text;
    }
}

// Made only once Little CMS is loaded.
struct ContextDeleter {
    void operator()(cmsContext context) const { LcmsLibrary::get()->cmsDeleteContext(context); }
};
struct ProfileCloser {
    void operator()(void* profile) const { LcmsLibrary::get()->cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }
};
struct TransformDeleter {
    void operator()(void* transform) const {
        LcmsLibrary::get()->cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));
    }
};

std::string withLcmsReason(std::string message, const LcmsMessages& messages) {
    if (!messages.last.empty()) {
        message += " (" + messages.last + ")";
    }
    return message;
}

} // namespace

std::variant<ICCProfileBytes, GeneratedAdvancedColorProfileError> verifiedICCProfileData(const ICCProfileBytes& bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<cmsUInt32Number>::max()) {
        return Error::of(Error::Case::profileCreationFailed);
    }
    const auto* lcms = LcmsLibrary::get();
    if (lcms == nullptr) {
        return Error::of(Error::Case::profileCreationFailed);
    }
    LcmsMessages messages;
    std::unique_ptr<std::remove_pointer_t<cmsContext>, ContextDeleter> context(
        lcms->cmsCreateContext(nullptr, &messages));
    if (!context) {
        return Error::of(Error::Case::profileCreationFailed);
    }
    lcms->cmsSetLogErrorHandlerTHR(context.get(), collectLcmsError);

    std::unique_ptr<void, ProfileCloser> profile(
        lcms->cmsOpenProfileFromMemTHR(context.get(), bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!profile) {
        return Error::of(Error::Case::profileCreationFailed);
    }

    if (auto fault = structuralFault(bytes)) {
        return Error::profileVerificationFailed(std::move(*fault));
    }
    for (const auto& [signature, types] : requiredTags()) {
        if (lcms->cmsReadTag(profile.get(), tagSignature(signature)) == nullptr) {
            return Error::profileVerificationFailed(
                withLcmsReason("태그 '" + signature + "'를 읽지 못했습니다.", messages));
        }
    }

    std::unique_ptr<void, ProfileCloser> srgb(lcms->cmsCreate_sRGBProfileTHR(context.get()));
    if (!srgb) {
        return Error::of(Error::Case::profileCreationFailed);
    }
    std::unique_ptr<void, TransformDeleter> transform(lcms->cmsCreateTransformTHR(
        context.get(), profile.get(), TYPE_RGB_8, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
    if (!transform) {
        return Error::profileVerificationFailed(withLcmsReason("이 프로파일로는 색을 변환할 수 없습니다.", messages));
    }
    // A display profile is the output of every conversion to the screen, which needs the inverse
    // of its colorants: a singular matrix opens and converts from, but cannot be displayed into.
    std::unique_ptr<void, TransformDeleter> toProfile(lcms->cmsCreateTransformTHR(
        context.get(), srgb.get(), TYPE_RGB_8, profile.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
    if (!toProfile) {
        return Error::profileVerificationFailed(
            withLcmsReason("이 프로파일로 화면에 색을 표시할 수 없습니다(원색 행렬을 되돌릴 수 없음).", messages));
    }
    return bytes;
}

} // namespace ulvo
