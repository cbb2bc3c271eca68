/*
 * Builds the texts of the recent-change card from a prompt, a moment, a compact flag and a
 * language, keeping no state between renders. The countdown and the next redraw time both derive
 * from the seconds elapsed since `createdAt`, so redraws fall on the moments when the shown number
 * changes. Fixed Korean texts pass through localizedString, while texts holding a count or a name
 * are first assembled in the right language.
 */
#include "Models/Components/RecentChangeRecoveryPromptContent.h"

#include "Models/DisplayNameDistinction.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ulvo {

namespace {

// The store condenses a prompt this long after publishing it.
constexpr double recentChangePromptCondenseSeconds = 8;

// Fractional seconds; negative when `now` is before `createdAt`, which both callers have to
// handle.
double recentChangePromptElapsed(Date createdAt, Date now) {
    return std::chrono::duration<double>(now - createdAt).count();
}

} // namespace

int recentChangePromptSecondsLeft(Date createdAt, Date now) {
    // Rounding up shows 8 for the first moment and 1 until the very end: 0.5 s elapsed gives
    // ceil(7.5) = 8, 7.2 s gives 1, and 8 s gives 0.
    const double left = std::ceil(recentChangePromptCondenseSeconds - recentChangePromptElapsed(createdAt, now));
    if (!(left > 0)) return 0;
    // A `now` before `createdAt` would count too high, as −2 s gives 10, so the result is held at
    // 8.
    return static_cast<int>(std::min(left, recentChangePromptCondenseSeconds));
}

Date recentChangePromptNextRedraw(Date createdAt, Date now) {
    if (now < createdAt) return createdAt;
    const double elapsed = recentChangePromptElapsed(createdAt, now);
    // Floor plus one is always later than `elapsed`: 2.4 gives 3, and exactly 2 also gives 3.
    // Rounding up instead would return 2 for 2, a redraw time that does not advance. There is no
    // stop at the end of the countdown; 9.5 gives 10.
    const double next = std::floor(elapsed) + 1;
    return createdAt + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(next));
}

RecentChangeRecoveryPromptContent RecentChangeRecoveryPromptContent::make(const RecentChangeRecoveryPrompt& prompt,
                                                                          Date now, bool compact, Language language) {
    const bool english = language == Language::english;
    RecentChangeRecoveryPromptContent content;
    content.isExpanded = prompt.presentation == RecentChangeRecoveryPromptPresentation::expanded;
    content.header = localizedString(language, "최근 변경 복구");
    content.secondsLeft = recentChangePromptSecondsLeft(prompt.createdAt, now);
    const auto seconds = std::to_string(content.secondsLeft);
    content.countdownText = english ? "Minimizes in " + seconds + "s" : seconds + "초 뒤 줄어듭니다";
    content.countdownAccessibilityLabel =
        english ? "Recovery alert minimizes in " + seconds + " seconds" : "복구 알림이 " + seconds + "초 뒤 줄어듭니다";
    content.title = localizedString(language, prompt.title);
    content.message = localizedString(language, prompt.message);
    if (!compact) {
        const auto names = prompt.displayNames();
        const std::string prefix = english ? "Target: " : "대상: ";
        const auto count = std::to_string(prompt.targets.size());
        // A single target is named only if the prompt supplies a name; otherwise the text falls
        // back to the count. The count comes from `targets`, not from the names, so three targets
        // read "대상: 3개 화면" however many names there are.
        content.targetSummary = prompt.targets.size() == 1 && !names.empty()
                                    ? prefix + DisplayNameDistinction::keptName(names.front(), language)
                                    : prefix + count + (english ? " screens" : "개 화면");
    }
    const auto targetCount = prompt.targets.size();
    const auto countText = std::to_string(targetCount);
    // Filled in for expanded cards too. In English one target gives "1 screen", while 0 or 2 take
    // the plural.
    content.condensedTitle = localizedString(language, english ? "Recent change · " + countText + " screen" +
                                                                     (targetCount == 1 ? "" : "s") + " · Undo"
                                                               : "최근 변경 · 화면 " + countText + "개 · 되돌리기");
    content.undoTitle = localizedString(language, "되돌리기");
    // The help text states the scope of the undo: resolution and arrangement for a display
    // configuration change, colour values otherwise.
    content.undoHelp = localizedString(language, prompt.undoesDisplayConfiguration
                                                     ? "방금 바꾼 해상도나 화면 배치만 이전 화면 구성으로 되돌립니다."
                                                     : "방금 적용한 Ulvo 화면 색감 변경만 이전 값으로 되돌립니다.");
    content.keepTitle = localizedString(language, "이 설정 유지");
    content.keepHelp = localizedString(language, "알림만 닫습니다. 되돌리기 기록은 복구 화면에 남아 있습니다.");
    return content;
}

} // namespace ulvo
