#pragma once

#include <optional>
#include <string>

#include "Foundation/Date.h"
#include "Models/Language.h"
#include "Models/RecoveryJournal/RecentChangeRecoveryPrompt.h"

namespace ulvo {

// The recent-change prompt's countdown: whole seconds left until the store shrinks the prompt,
// max(0, ceil(8 − e)) for e seconds since `createdAt`; never negative.
int recentChangePromptSecondsLeft(Date createdAt, Date now);

// When the expanded card next needs drawing: the first whole second after `createdAt` that is
// later than `now` (entries at createdAt + 0, 1, 2 … s); for a `now` before `createdAt`, that
// moment itself.
Date recentChangePromptNextRedraw(Date createdAt, Date now);

// Every text of the recent-change card for one render, in the interface language. Texts fixed in
// Korean are translated; those with a number or name inside are chosen by language.
struct RecentChangeRecoveryPromptContent {
    bool isExpanded = true;
    // "최근 변경 복구".
    std::string header;
    int secondsLeft = 0;
    // "<n>초 뒤 줄어듭니다" / "Minimizes in <n>s", and what assistive technology reads instead.
    std::string countdownText;
    std::string countdownAccessibilityLabel;
    // The prompt's own title and message, translated.
    std::string title;
    std::string message;
    // "대상: <name>" for one target, "대상: <n>개 화면" otherwise; none in compact cards.
    std::optional<std::string> targetSummary;
    // The one line of the condensed card.
    std::string condensedTitle;
    std::string undoTitle;
    std::string undoHelp;
    std::string keepTitle;
    std::string keepHelp;

    static RecentChangeRecoveryPromptContent make(const RecentChangeRecoveryPrompt& prompt, Date now, bool compact,
                                                  Language language);

    bool operator==(const RecentChangeRecoveryPromptContent&) const = default;
};

} // namespace ulvo
