/*
 * These tests pin the sentences shown after a brightness key press and after a monitor probe that
 * gave no brightness. A result is first worked out from the target and the base level, then handed
 * with the press count to the DDC or the native text builder, so the direction wording comes from
 * the levels and not from the key. The probe text is tested apart, because it treats the two
 * languages differently.
 */
#include "Models/MediaKeys/MediaKeyFeedbackText.h"

#include <gtest/gtest.h>

namespace ulvo {
namespace {

constexpr auto english = Language::english;
constexpr auto korean = Language::korean;

TEST(MediaKeyFeedbackTextTest, BrightnessDetailsCountThePressesInBothLanguages) {
    struct Case {
        double target;
        double base;
        std::int64_t presses;
        bool overDDC;
        Language language;
        const char* expected;
    };
    // The press count appears in the text only above one: three presses give "3 brightness key
    // presses applied", one press leaves that part out. The DDC rows also end with the request
    // part, which stays at 1 whether one or three presses were merged.
    const Case cases[] = {
        {0.56, 0.5, 3, true, english, "Brightness increased · 3 brightness key presses applied · 1 monitor brightness request"},
        {0.56, 0.5, 3, true, korean, "밝게 조절됨 · 밝기 키 입력 3회 반영 · 모니터 밝기 요청 1개"},
        {0.48, 0.5, 1, true, english, "Brightness decreased · 1 monitor brightness request"},
        {0.48, 0.5, 1, true, korean, "어둡게 조절됨 · 모니터 밝기 요청 1개"},
        // The floor lies above a monitor at 2%: a down press brightens it.
        {0.05, 0.02, 1, true, english, "Brightness increased · 1 monitor brightness request"},
        {0.26, 0.30, 2, false, english, "Brightness decreased · 2 brightness key presses applied"},
        {0.26, 0.30, 2, false, korean, "어둡게 조절됨 · 밝기 키 입력 2회 반영"},
        {1.0, 1.0, 1, false, english, "Brightness unchanged"},
        {1.0, 1.0, 1, false, korean, "밝기 유지됨"},
    };
    for (const auto& testCase : cases) {
        const auto result = media_key_text::brightnessResult(testCase.target, testCase.base, testCase.language);
        const auto detail = testCase.overDDC
                                ? media_key_text::ddcBrightnessDetail(result, testCase.presses, testCase.language)
                                : media_key_text::nativeBrightnessDetail(result, testCase.presses, testCase.language);
        EXPECT_EQ(detail, testCase.expected);
    }
}

TEST(MediaKeyFeedbackTextTest, AProbeWithoutBrightnessShowsTheMonitorsErrorOnlyInKorean) {
    // English drops this text and shows its fixed sentence. Korean passes it through unchanged and
    // uses its own fixed sentence only when the optional is empty.
    const std::optional<std::string> error = "DDC 응답 없음";
    EXPECT_EQ(media_key_text::probeGaveNoBrightness(english, error),
              "The monitor did not respond to brightness control.");
    EXPECT_EQ(media_key_text::probeGaveNoBrightness(korean, error), "DDC 응답 없음");
    EXPECT_EQ(media_key_text::probeGaveNoBrightness(korean, std::nullopt),
              "이 모니터의 밝기 제어 응답을 확인하지 못했습니다");
}

} // namespace
} // namespace ulvo
