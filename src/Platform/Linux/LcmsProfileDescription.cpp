#include "Platform/Linux/LcmsProfileDescription.h"

#include <vector>

#include "Platform/Linux/LcmsLibrary.h"
#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/IccProfileDescription.h"
#include "Platform/Shared/Utf8Text.h"

namespace ulvo::platform {

namespace {
struct ContextHolder {
    const LcmsLibrary& lcms;
    cmsContext context;
    ~ContextHolder() {
        if (context) lcms.cmsDeleteContext(context);
    }
};

struct ProfileHolder {
    const LcmsLibrary& lcms;
    cmsHPROFILE profile;
    ~ProfileHolder() {
        if (profile) lcms.cmsCloseProfile(profile);
    }
};
} // namespace

std::optional<std::string> lcmsProfileDescription(const std::filesystem::path& path) {
    // Opened once, without waiting, and read whole within the limit; Little CMS parses the bytes
    // read. Looking at the path first and letting the library open it by name would open whatever
    // took the file's place meanwhile: a named pipe there would hold the caller until somebody
    // wrote to it.
    const auto read = readRegularFile(path, static_cast<std::size_t>(maximumIccProfileFileSize));
    if (read.status != RegularFileReadStatus::read) return std::nullopt;
    const auto* lcms = LcmsLibrary::get();
    if (!lcms) return std::nullopt;

    // A context of its own per call: nothing is shared between threads, and
    // Little CMS reports its errors to no one.
    ContextHolder context{*lcms, lcms->cmsCreateContext(nullptr, nullptr)};
    if (!context.context) return std::nullopt;
    ProfileHolder profile{*lcms, lcms->cmsOpenProfileFromMemTHR(context.context, read.bytes.data(),
                                                                static_cast<cmsUInt32Number>(read.bytes.size()))};
    if (!profile.profile) return std::nullopt;
    // The description tag holds a (multi-localized) text; one that is there
    // but empty is an empty description, not a missing one.
    const auto* text = static_cast<const cmsMLU*>(lcms->cmsReadTag(profile.profile, cmsSigProfileDescriptionTag));
    if (!text) return std::nullopt;
    // The wide form keeps text that is not ASCII (a Korean description, say).
    const cmsUInt32Number bytes = lcms->cmsMLUgetWide(text, "en", "US", nullptr, 0);
    if (bytes == 0) return std::string();
    std::vector<wchar_t> wide(bytes / sizeof(wchar_t) + 1, L'\0');
    lcms->cmsMLUgetWide(text, "en", "US", wide.data(), static_cast<cmsUInt32Number>(wide.size() * sizeof(wchar_t)));
    std::string description;
    for (wchar_t character : wide) {
        if (character == L'\0') break;
        appendUtf8(description, static_cast<std::uint32_t>(character));
    }
    return description;
}

} // namespace ulvo::platform
