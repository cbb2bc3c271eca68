/*
 * Builds the accessibility sentences and the default number text of slider rows, in English or
 * Korean. The functions work from their arguments alone and keep no state. Titles and subtitles
 * arrive in Korean whatever the interface language is, and localizedString turns them into the
 * wording to show.
 */
#include "Models/Components/SliderRowTexts.h"

#include "Foundation/FixedPointText.h"

namespace ulvo::slider_row_text {

std::string sliderAccessibilityHint(SliderRowKind kind, std::string_view koreanTitle,
                                    const std::optional<std::string>& koreanSubtitle, Language language) {
    const bool english = language == Language::english;
    const bool detail = kind == SliderRowKind::detailSoftware || kind == SliderRowKind::detailMonitor;
    const bool monitor = kind == SliderRowKind::detailMonitor || kind == SliderRowKind::menuMonitor;
    std::string hint;
    if (detail && koreanSubtitle) {
        hint = localizedString(language, *koreanSubtitle) + ". ";
    }
    // Each language has its own branch because the title sits elsewhere in the sentence: after the
    // verb in English, before it in Korean. An English menuMonitor row reads "Use the arrow keys
    // to adjust <title>. Changes are applied directly to the monitor."
    if (english) {
        hint += detail ? "Use the arrow keys or the plus/minus buttons to adjust " : "Use the arrow keys to adjust ";
        hint += localizedString(language, koreanTitle);
        hint += monitor ? ". Changes are applied directly to the monitor." : ".";
        return hint;
    }
    hint += detail ? "좌우 방향키 또는 양쪽의 더하기/빼기 버튼으로 " : "좌우 방향키로 ";
    hint += koreanTitle;
    hint += monitor ? " 값을 조정합니다. 변경값은 모니터에 직접 적용됩니다." : " 값을 조정합니다.";
    return hint;
}

std::string readoutAccessibilityLabel(std::string_view koreanTitle, std::string_view displayedValueText,
                                      Language language) {
    const std::string title = localizedString(language, koreanTitle);
    return title + (language == Language::english ? " value " : " 값 ") + std::string(displayedValueText);
}

std::string twoDecimalValueText(double value) {
    return fixedPointText(value, 2);
}

} // namespace ulvo::slider_row_text
