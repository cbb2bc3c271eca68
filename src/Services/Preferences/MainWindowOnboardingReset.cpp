/*
 * Removes the stored completion flag of the main window's guide and turns the outcome into one
 * status text; both failures share the same head, followed by their reason.
 */
#include "Services/Preferences/MainWindowOnboardingReset.h"

#include "Platform/Shared/JSONFileSettingsSuite.h"

namespace ulvo {

std::string resetMainWindowOnboarding(platform::SettingsSuite* standardDefaults) {
    constexpr const char* failedHead = "시작 안내를 다시 켜지 못했습니다: ";
    if (!standardDefaults) return std::string(failedHead) + "설정 저장소를 열 수 없습니다.";
    const auto status = standardDefaults->removeValue(mainWindowOnboardingCompletedKey);
    if (!status.succeeded()) return failedHead + status.error->message;
    return "다음에 메인 창을 열면 시작 안내를 표시합니다.";
}

std::string resetMainWindowOnboardingInStandardDefaults() {
    auto opened =
        platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName));
    // When opening failed the pointer is null, which the function above answers with its own
    // message.
    return resetMainWindowOnboarding(opened.defaults.get());
}

} // namespace ulvo
