/*
 * Builds the support page's shortcut list, pairing each problem with a place in the main window or
 * with reopening the getting-started guide.
 */
#include "Models/Support/SupportSymptom.h"

namespace ulvo {

std::vector<SupportSymptom> SupportSymptom::symptoms(Language language) {
    // Both wordings stand side by side here, so these sentences do not go through the localization
    // call.
    const auto text = [language](std::string_view korean, std::string_view english) {
        return std::string(choosing(language, korean, english));
    };
    return {
        {"monitor-brightness-missing",
         text("모니터 밝기 조절이 보이지 않습니다", "I can't see monitor brightness control"),
         SupportSymptomNavigate{MainWindowTarget::supportLiveHealth}},
        {"screen-color-looks-wrong", text("화면 색이 이상하게 보입니다", "The screen color looks wrong"),
         SupportSymptomNavigate{MainWindowTarget::supportRecovery}},
        {"see-onboarding-again", text("시작 안내를 다시 보고 싶습니다", "I want to see the onboarding guide again"),
         SupportSymptomReopenOnboarding{}},
    };
}

} // namespace ulvo
