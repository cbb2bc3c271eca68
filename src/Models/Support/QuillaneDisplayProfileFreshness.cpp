#include "Models/Support/QuillaneDisplayProfileFreshness.h"

namespace ulvo {

std::string rawValue(QuillaneDisplayProfileFreshness freshness) {
    switch (freshness) {
    case QuillaneDisplayProfileFreshness::read:
        return "read";
    case QuillaneDisplayProfileFreshness::mayNeedRecheck:
        return "mayNeedRecheck";
    case QuillaneDisplayProfileFreshness::readFailed:
        return "readFailed";
    case QuillaneDisplayProfileFreshness::notRead:
        return "notRead";
    }
    return "notRead";
}

template <>
std::optional<QuillaneDisplayProfileFreshness> fromRawValue<QuillaneDisplayProfileFreshness>(std::string_view rawValue) {
    for (const auto freshness : quillaneDisplayProfileFreshnessAllCases) {
        if (ulvo::rawValue(freshness) == rawValue) {
            return freshness;
        }
    }
    return std::nullopt;
}

std::string displayLabel(QuillaneDisplayProfileFreshness freshness, QuillaneLanguage language) {
    switch (freshness) {
    case QuillaneDisplayProfileFreshness::read:
        return std::string(choosing(language, "Ulvo가 읽은 값", "Read by Ulvo"));
    case QuillaneDisplayProfileFreshness::mayNeedRecheck:
        return std::string(choosing(language, "프로파일 다시 확인 필요", "Profile needs a new check"));
    case QuillaneDisplayProfileFreshness::readFailed:
        return std::string(choosing(language, "프로파일을 읽지 못함", "Could not read the profile"));
    case QuillaneDisplayProfileFreshness::notRead:
        return std::string(choosing(language, "아직 읽지 않음", "Not read yet"));
    }
    return "";
}

} // namespace ulvo
