/*
 * Picks fixed wordings by plain comparison: only english and precision are tested, and every other
 * value falls through to the Korean or default wording. The returned views point at string
 * literals, so they never dangle.
 */
#include "Models/Settings/SettingsAppearanceOptions.h"

namespace ulvo {

std::string_view settingsLanguageOptionLabel(Language option, Language shownIn) {
    const bool english = shownIn == Language::english;
    if (option == Language::english) return english ? "English" : "영어";
    return english ? "Korean" : "한국어";
}

std::string_view settingsLanguageDetail(Language language) {
    return language == Language::english ? "Show the app in English." : "앱을 한국어로 표시합니다.";
}

std::string_view settingsThemeOptionLabel(ThemeVariant option, Language shownIn) {
    const bool english = shownIn == Language::english;
    if (option == ThemeVariant::precision) return english ? "Monochrome" : "무채색";
    return english ? "Default" : "기본";
}

} // namespace ulvo
