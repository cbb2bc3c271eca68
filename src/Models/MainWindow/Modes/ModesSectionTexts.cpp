/*
 * Supplies the header wording of the three Modes sections and lets the page without a display
 * reuse the scope note. Scope note and description are picked here by language, while the title
 * and the add-button text stay in Korean for the header to localise. Both functions give nothing
 * for other targets.
 */
#include "Models/MainWindow/Modes/ModesSectionTexts.h"

namespace ulvo {

std::optional<ModesSectionHeaderTexts> modesSectionHeaderTexts(MainWindowTarget target, Language language) {
    // Returns an owned string, so the texts do not depend on the views passed in. Both wordings
    // stand side by side here, so a change to one needs the same change to the other.
    const auto pick = [language](std::string_view korean, std::string_view english) {
        return std::string(choosing(language, korean, english));
    };
    switch (target) {
    case MainWindowTarget::modesPresets:
        return ModesSectionHeaderTexts{
            "프리셋",
            pick("선택한 디스플레이에만 적용", "Selected display only"),
            pick("프리셋은 이 화면의 색 설정만 저장하고 적용합니다. 모니터 밝기·입력·해상도는 바꾸지 않습니다.",
                 "A preset saves and applies this display's color settings only. Monitor brightness, input, and "
                 "resolution stay untouched."),
            "현재 색감을 새 프리셋으로 저장",
        };
    case MainWindowTarget::modesWorkModes:
        return ModesSectionHeaderTexts{
            "작업 모드",
            pick("보이는 화면 전체에 적용", "Every visible display"),
            pick("'모니터 설정 포함'이라고 적힌 모드는 모니터 자체 설정까지 바꿉니다. Ulvo는 안전을 위해 자동으로 "
                 "실행하지 않고, 적용 전에 무엇이 바뀌는지 먼저 보여줍니다.",
                 "Modes marked with a triangle carry saved monitor settings. For safety Ulvo never runs those "
                 "automatically; it shows what would change before applying."),
            "현재 화면 색감을 새 작업 모드로 저장",
        };
    case MainWindowTarget::modesDisplayGroups:
        return ModesSectionHeaderTexts{
            "디스플레이 그룹",
            pick("밝기 동기화와 색 복사가 미치는 범위", "Reach of brightness sync and color copy"),
            pick("묶음을 만들고 어떤 화면이 들어갈지 정합니다.",
                 "Create a group and choose which displays belong to it."),
            "현재 연결된 모니터로 새 그룹 만들기",
        };
    // A new Modes target without a case of its own ends up here and silently gets neither a header
    // nor a scope note.
    default: return std::nullopt;
    }
}

std::optional<std::string> modesScopeNote(MainWindowTarget target, Language language) {
    // Taken from the full header instead of being written again, so the note reads the same on
    // both pages.
    const auto texts = modesSectionHeaderTexts(target, language);
    if (!texts) return std::nullopt;
    return texts->scopeNote;
}

} // namespace ulvo
