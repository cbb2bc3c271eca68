#include "Platform/Linux/LcmsProfileDescription.h"

#include <vector>

#include <lcms2.h>

#include "Platform/Shared/IccProfileDescription.h"
#include "Platform/Shared/Utf8Text.h"

namespace ulvo::platform {

namespace {
struct ContextHolder {
    cmsContext context;
    ~ContextHolder()
    {
        if (context) cmsDeleteContext(context);
    }
};

struct ProfileHolder {
    cmsHPROFILE profile;
    ~ProfileHolder()
    {
        if (profile) cmsCloseProfile(profile);
    }
};
} // namespace

std::optional<std::string> lcmsProfileDescription(const std::filesystem::path& path)
{
    if (!isIccProfileFileWithinLimit(path)) return std::nullopt;

    // A context of its own per call: nothing is shared between threads, and
    // Little CMS reports its errors to no one.
    ContextHolder context{cmsCreateContext(nullptr, nullptr)};
    if (!context.context) return std::nullopt;
    ProfileHolder profile{cmsOpenProfileFromFileTHR(context.context, path.c_str(), "r")};
    if (!profile.profile) return std::nullopt;
    // The description tag holds a (multi-localized) text; one that is there
    // but empty is an empty description, not a missing one.
    const auto* text = static_cast<const cmsMLU*>(cmsReadTag(profile.profile, cmsSigProfileDescriptionTag));
    if (!text) return std::nullopt;
    // The wide form keeps text that is not ASCII (a Korean description, say).
    const cmsUInt32Number bytes = cmsMLUgetWide(text, "en", "US", nullptr, 0);
    if (bytes == 0) return std::string();
    std::vector<wchar_t> wide(bytes / sizeof(wchar_t) + 1, L'\0');
    cmsMLUgetWide(text, "en", "US", wide.data(), static_cast<cmsUInt32Number>(wide.size() * sizeof(wchar_t)));
    std::string description;
    for (wchar_t character : wide) {
        if (character == L'\0') break;
        appendUtf8(description, static_cast<std::uint32_t>(character));
    }
    return description;
}

} // namespace ulvo::platform
