#include "Models/Settings/SettingsAppearanceOptions.h"

namespace ulvo {

std::string_view settingsLanguageOptionLabel(QuillaneLanguage option, QuillaneLanguage shownIn) {
    const bool english = shownIn == QuillaneLanguage::english;
    if (option == QuillaneLanguage::english) return english ? "English" : "영어";
    return english ? "Korean" : "한국어";
}

std::string_view settingsLanguageDetail(QuillaneLanguage language) {
    return language == QuillaneLanguage::english ? "Show the app in English." : "앱을 한국어로 표시합니다.";
}

std::string_view settingsThemeOptionLabel(QuillaneThemeVariant option, QuillaneLanguage shownIn) {
    const bool english = shownIn == QuillaneLanguage::english;
    if (option == QuillaneThemeVariant::precision) return english ? "Monochrome" : "무채색";
    return english ? "Default" : "기본";
}

} // namespace ulvo
