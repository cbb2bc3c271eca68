/*
 * Ties each appearance case to its stored text and to its Korean and English interface texts. One
 * constant table serves both directions, so writing JSON through rawValue and reading text through
 * fromRawValue cannot drift apart. Changing a text in it would make records already stored with
 * the old text fail to decode.
 */
#include "Models/Preferences/QuillaneAppearance.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto quillaneAppearanceRawValues = rawValueTable<QuillaneAppearance>({
    {QuillaneAppearance::system, "system"},
    {QuillaneAppearance::light, "light"},
    {QuillaneAppearance::dark, "dark"},
});
// Stops the build when the table and quillaneAppearanceAllCases disagree, so a new case has to be
// added to both.
static_assert(quillaneAppearanceRawValues.listsExactly(quillaneAppearanceAllCases));

std::string rawValue(QuillaneAppearance appearance) {
    return std::string(quillaneAppearanceRawValues.rawValue(appearance));
}

template <>
std::optional<QuillaneAppearance> fromRawValue<QuillaneAppearance>(std::string_view rawValue) {
    return quillaneAppearanceRawValues.fromRawValue(rawValue);
}

std::string_view labelText(QuillaneAppearance appearance, QuillaneLanguage language) {
    switch (appearance) {
    case QuillaneAppearance::system: return choosing(language, "시스템", "System");
    case QuillaneAppearance::light: return choosing(language, "라이트", "Light");
    case QuillaneAppearance::dark: return choosing(language, "다크", "Dark");
    }
    // Reached only by a value outside the three cases, such as one cast from an integer; it reads
    // as system. Without a default label, compilers can still warn about an unhandled case.
    return choosing(language, "시스템", "System");
}

std::string_view detailText(QuillaneAppearance appearance, QuillaneLanguage language) {
    switch (appearance) {
    case QuillaneAppearance::system:
        return choosing(language, "데스크톱의 밝은/어두운 모드 설정을 따릅니다.",
                        "Follow the desktop's light/dark mode.");
    case QuillaneAppearance::light:
        return choosing(language, "항상 밝은 화면으로 표시합니다.", "Always use the light appearance.");
    case QuillaneAppearance::dark:
        return choosing(language, "항상 어두운 화면으로 표시합니다.", "Always use the dark appearance.");
    }
    return choosing(language, "데스크톱의 밝은/어두운 모드 설정을 따릅니다.", "Follow the desktop's light/dark mode.");
}

void to_json(nlohmann::json& json, QuillaneAppearance appearance) {
    json = rawValue(appearance);
}

void from_json(const nlohmann::json& json, QuillaneAppearance& appearance) {
    // The assignment happens after decoding returns, so a throw leaves `appearance` as it was.
    appearance = json_decoding::enumerationCase<QuillaneAppearance>(json, "appearance");
}

} // namespace ulvo
