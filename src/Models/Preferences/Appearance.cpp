/*
 * Maps each appearance to its stored string, its label and its description, and carries it to and
 * from JSON. One table serves both directions of the string mapping, so writing and reading cannot
 * drift apart. The texts come from separate switches, which a new case must extend too.
 */
#include "Models/Preferences/Appearance.h"

#include <nlohmann/json.hpp>

#include "Foundation/RawValueTable.h"
#include "Models/JSONDecoding.h"

namespace ulvo {

constexpr auto appearanceRawValues = rawValueTable<Appearance>({
    {Appearance::system, "system"},
    {Appearance::light, "light"},
    {Appearance::dark, "dark"},
});
// Stops the build when the table and `appearanceAllCases` disagree, for example after a case was
// added to just one of them.
static_assert(appearanceRawValues.listsExactly(appearanceAllCases));

std::string rawValue(Appearance appearance) {
    return std::string(appearanceRawValues.rawValue(appearance));
}

template <>
std::optional<Appearance> fromRawValue<Appearance>(std::string_view rawValue) {
    return appearanceRawValues.fromRawValue(rawValue);
}

std::string_view labelText(Appearance appearance, Language language) {
    switch (appearance) {
    case Appearance::system: return choosing(language, "시스템", "System");
    case Appearance::light: return choosing(language, "라이트", "Light");
    case Appearance::dark: return choosing(language, "다크", "Dark");
    }
    // Reached only by a value outside the listed cases, which reads as system.
    return choosing(language, "시스템", "System");
}

std::string_view detailText(Appearance appearance, Language language) {
    switch (appearance) {
    case Appearance::system:
        return choosing(language, "데스크톱의 밝은/어두운 모드 설정을 따릅니다.",
                        "Follow the desktop's light/dark mode.");
    case Appearance::light:
        return choosing(language, "항상 밝은 화면으로 표시합니다.", "Always use the light appearance.");
    case Appearance::dark:
        return choosing(language, "항상 어두운 화면으로 표시합니다.", "Always use the dark appearance.");
    }
    return choosing(language, "데스크톱의 밝은/어두운 모드 설정을 따릅니다.", "Follow the desktop's light/dark mode.");
}

// Without this overload the JSON library would write the enumeration as its underlying integer,
// and the stored value would depend on the order of the cases.
void to_json(nlohmann::json& json, Appearance appearance) {
    json = rawValue(appearance);
}

void from_json(const nlohmann::json& json, Appearance& appearance) {
    appearance = json_decoding::enumerationCase<Appearance>(json, "appearance");
}

} // namespace ulvo
