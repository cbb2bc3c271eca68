/*
 * Explains why a display cannot use software colour. The Korean text is built first from the
 * platform's reason, and both the interface line and the English wording are derived from it by
 * translation, so a change to the Korean wording also changes what the translation has to match.
 */
#include "Models/ColorOutput/SoftwareColorUnavailableText.h"

#include <string_view>

#include "Models/DisplayProblemKorean.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"

namespace ulvo::SoftwareColorUnavailableText {

namespace {

constexpr std::string_view softwareColorUnavailableHead = "이 디스플레이에서는 화면 색감을 쓸 수 없습니다.";
constexpr std::string_view noColorTablesKorean = "디스플레이가 색상 표를 받지 않습니다";

} // namespace

std::string korean(const std::string& platformReason) {
    const std::string head(softwareColorUnavailableHead);
    if (platformReason.empty()) return head + " " + std::string(noColorTablesKorean);
    const std::string known = koreanDisplayProblemText(platformReason);
    // A result equal to the input is taken to mean that the reason was not recognised; it then
    // goes behind the head unchanged.
    if (known != platformReason) return known;
    return head + " " + platformReason;
}

std::string line(Language language, const std::string& platformReason) {
    std::string text = localizedString(language, korean(platformReason));
    // The explicit a to z range leaves digits, capitals and the bytes of non-ASCII characters
    // alone, whatever the locale.
    if (language == Language::english && !text.empty() && text.front() >= 'a' && text.front() <= 'z') {
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    }
    return text;
}

std::string english(const std::string& platformReason) {
    return EnglishRuntimeLocalization::translate(korean(platformReason));
}

} // namespace ulvo::SoftwareColorUnavailableText
