/*
 * Builds the short messages shown for brightness and volume keys, each picked or assembled from
 * its arguments alone with no shared state. For an applied brightness change, brightnessResult
 * gives the opening words, and one of the two detail functions then appends the press count and,
 * for DDC, the monitor request. The other functions return complete sentences or labels.
 */
#include "Models/MediaKeys/MediaKeyFeedbackText.h"

namespace ulvo::media_key_text {

// Compares exactly, without a tolerance. A press up at the ceiling, with target and base both 1.0,
// reads as unchanged, and so does a NaN on either side, because both comparisons are false.
std::string_view brightnessResult(double target, double base, Language language) {
    if (target > base) return choosing(language, "밝게 조절됨", "Brightness increased");
    if (target < base) return choosing(language, "어둡게 조절됨", "Brightness decreased");
    return choosing(language, "밝기 유지됨", "Brightness unchanged");
}

std::string nativeBrightnessDetail(std::string_view result, std::int64_t pressCount, Language language) {
    std::string detail(result);
    // Only a count of exactly 1 is left out; any other value, 0 included, is printed as a number.
    if (pressCount == 1) return detail;
    if (language == Language::english)
        return detail + " · " + std::to_string(pressCount) + " brightness key presses applied";
    return detail + " · 밝기 키 입력 " + std::to_string(pressCount) + "회 반영";
}

std::string ddcBrightnessDetail(std::string_view result, std::int64_t pressCount, Language language) {
    std::string detail(result);
    const bool english = language == Language::english;
    // The request count is fixed text, since several presses end in a single write: three presses
    // up read "Brightness increased · 3 brightness key presses applied · 1 monitor brightness
    // request".
    if (pressCount == 1) return detail + (english ? " · 1 monitor brightness request" : " · 모니터 밝기 요청 1개");
    if (english)
        return detail + " · " + std::to_string(pressCount) +
               " brightness key presses applied · 1 monitor brightness request";
    return detail + " · 밝기 키 입력 " + std::to_string(pressCount) + "회 반영 · 모니터 밝기 요청 1개";
}

std::string_view genericRefusal(Language language) {
    return choosing(language, "다른 모니터 작업이 우선되어 밝기 입력을 적용하지 못했습니다.",
                    "The brightness input could not be applied because another monitor operation took priority.");
}

std::string_view displayChanged(Language language) {
    return choosing(language, "밝기 입력을 적용하기 전에 대상 화면 상태가 변경됐습니다.",
                    "The target display changed before the brightness input could be applied.");
}

std::string_view probeStarted(Language language) {
    return choosing(language, "밝기 키 입력 확인됨 · 모니터 밝기 확인 중…",
                    "Brightness key received · checking monitor brightness…");
}

// The language is tested first, so English never shows the DDC error. In Korean the error text is
// returned word for word, as a copy that does not depend on the caller's optional.
std::string probeGaveNoBrightness(Language language, const std::optional<std::string>& lastDDCError) {
    if (language == Language::english) return "The monitor did not respond to brightness control.";
    if (lastDDCError) return *lastDDCError;
    return "이 모니터의 밝기 제어 응답을 확인하지 못했습니다";
}

std::string_view writeRefusedAfterProbe(Language language) {
    return choosing(language, "다른 모니터 작업이 우선되어 밝기 키 입력을 건너뛰었습니다.",
                    "The brightness key press was skipped because another monitor operation took priority.");
}

std::string_view multipleDisplays(Language language) {
    return choosing(language, "여러 디스플레이", "Multiple displays");
}

std::string_view emergencyRecoveryTookPriority(Language language) {
    return choosing(language, "비상 복구가 우선되어 밝기 키 입력을 건너뛰었습니다.",
                    "The brightness key press was skipped because emergency recovery took priority.");
}

std::string_view volumeTitle(Language language) {
    return choosing(language, "Ulvo 볼륨 알림", "Ulvo volume");
}

std::string_view volumeAdjusted(Language language) {
    return choosing(language, "모니터 볼륨 조절됨", "Monitor volume adjusted");
}

std::string_view monitorMuted(Language language) {
    return choosing(language, "모니터 음소거됨", "Monitor muted");
}

std::string_view monitorUnmuted(Language language) {
    return choosing(language, "모니터 음소거 해제됨", "Monitor unmuted");
}

} // namespace ulvo::media_key_text
