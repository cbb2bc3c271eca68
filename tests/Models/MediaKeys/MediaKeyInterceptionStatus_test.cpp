/*
 * This table pins the user-facing sentence for each listed interception status in both languages,
 * so a change of wording has to be made here as well as in the lookup.
 */
#include "Models/MediaKeys/MediaKeyInterceptionStatus.h"

#include <gtest/gtest.h>

namespace ulvo {
namespace {

TEST(MediaKeyInterceptionStatusTest, DetailsAreTheFixedTextsOfEachLanguage) {
    struct Case {
        MediaKeyInterceptionStatus status;
        const char* english;
        const char* korean;
    };
    // A status is checked only if it has a row here, so a new one needs its own row. The
    // accessibilityPermissionRequired text speaks of keys held by another program, while
    // keptByDesktop speaks of keys the desktop did not give through its portal; the advice to the
    // user differs accordingly.
    const Case cases[] = {
        {MediaKeyInterceptionStatus::disabled, "Display media keys are off.",
         "디스플레이 미디어 키 제어가 꺼져 있습니다."},
        {MediaKeyInterceptionStatus::starting, "Preparing display media keys…",
         "디스플레이 미디어 키를 준비 중입니다…"},
        {MediaKeyInterceptionStatus::ready,
         "Display media keys are ready. Supported brightness and volume controls follow the display under the cursor.",
         "디스플레이 미디어 키가 준비됐습니다. 지원되는 밝기와 볼륨 제어는 커서 아래 디스플레이에 적용됩니다."},
        {MediaKeyInterceptionStatus::accessibilityPermissionRequired,
         "Another program holds the brightness and volume keys, so display media keys cannot be used. Turn off that "
         "program's key handling to use them.",
         "다른 프로그램이 밝기·볼륨 키를 쓰고 있어 디스플레이 미디어 키를 사용할 수 없습니다. 그 프로그램의 키 설정을 "
         "끄면 사용할 수 있습니다."},
        {MediaKeyInterceptionStatus::keptByDesktop,
         "The desktop did not give the brightness and volume keys through its shortcut portal, so display media keys "
         "cannot be used. Free those keys in the desktop's shortcut settings to use them.",
         "데스크톱이 단축키 포털로 밝기·볼륨 키를 내주지 않아 디스플레이 미디어 키를 사용할 수 없습니다. 데스크톱의 "
         "단축키 설정에서 그 키를 풀면 사용할 수 있습니다."},
        {MediaKeyInterceptionStatus::unavailable,
         "Display media keys are unavailable in the current input environment.",
         "디스플레이 미디어 키를 현재 입력 환경에서 사용할 수 없습니다."},
    };
    for (const auto& testCase : cases) {
        // Each row is read in both languages from the same status value, so a translation that is
        // swapped between two statuses fails on the row where it stands.
        EXPECT_EQ(mediaKeyInterceptionStatusDetail(testCase.status, Language::english), testCase.english);
        EXPECT_EQ(mediaKeyInterceptionStatusDetail(testCase.status, Language::korean), testCase.korean);
    }
}

} // namespace
} // namespace ulvo
