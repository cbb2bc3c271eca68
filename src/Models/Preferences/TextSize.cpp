/*
 * Converts a text size to and from its raw text and JSON, and picks its label and description in
 * Korean or English. One constexpr table serves both raw-value directions, so the text written and
 * the text accepted cannot drift apart. The JSON functions build on those conversions, while the
 * display texts are independent of the table and can be reworded without touching stored values.
 */
#include "Models/Preferences/TextSize.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto textSizeRawValues = rawValueTable<TextSize>({
    {TextSize::standard, "standard"},
    {TextSize::large, "large"},
    {TextSize::extraLarge, "extraLarge"},
    {TextSize::veryLarge, "veryLarge"},
});
// Checked while compiling, so a table that does not match textSizeAllCases stops the build instead
// of failing at run time.
static_assert(textSizeRawValues.listsExactly(textSizeAllCases));

std::string rawValue(TextSize size) {
    return std::string(textSizeRawValues.rawValue(size));
}

template <>
std::optional<TextSize> fromRawValue<TextSize>(std::string_view rawValue) {
    return textSizeRawValues.fromRawValue(rawValue);
}

// Both candidates are string literals, which last for the whole run, so a view of either needs no
// owner.
std::string_view labelText(TextSize size, Language language) {
    switch (size) {
    case TextSize::standard: return choosing(language, "기본", "Standard");
    case TextSize::large: return choosing(language, "크게", "Large");
    case TextSize::extraLarge: return choosing(language, "더 크게", "Larger");
    case TextSize::veryLarge: return choosing(language, "아주 크게", "Largest");
    }
    // Reached only by a value that is none of the four enumerators, such as a bad cast; it then
    // reads as standard. The switch has no default label, which lets a compiler warn about an
    // unhandled size.
    return choosing(language, "기본", "Standard");
}

std::string_view detailText(TextSize size, Language language) {
    switch (size) {
    case TextSize::standard:
        return choosing(language, "데스크톱 기본 크기에 가깝게 표시합니다.",
                        "Use text close to the desktop's default size.");
    case TextSize::large:
        return choosing(language, "초보자에게 추천하는 조금 큰 글자입니다.",
                        "A slightly larger beginner-friendly size.");
    case TextSize::extraLarge:
        return choosing(language, "트레이 패널과 설정 화면을 더 읽기 쉽게 키웁니다.",
                        "Make the tray panel and settings easier to read.");
    case TextSize::veryLarge:
        return choosing(language, "버튼과 창도 함께 키우고 긴 문구는 줄바꿈해 가장 크게 보여줍니다.",
                        "Use the largest text size; buttons and windows also grow, and long text wraps.");
    }
    return choosing(language, "데스크톱 기본 크기에 가깝게 표시합니다.",
                    "Use text close to the desktop's default size.");
}

void to_json(nlohmann::json& json, TextSize size) {
    json = rawValue(size);
}

void from_json(const nlohmann::json& json, TextSize& size) {
    size = json_decoding::enumerationCase<TextSize>(json, "text size");
}

} // namespace ulvo
