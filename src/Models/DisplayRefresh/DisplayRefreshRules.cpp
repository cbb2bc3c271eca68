/*
 * Holds the small decisions around a display refresh: whether one is due, how its outcome is
 * recorded and worded, and which identities are new. The functions work from their arguments alone
 * and keep no state, so the caller has to remember the time of the last refresh and the identities
 * last observed.
 */
#include "Models/DisplayRefresh/DisplayRefreshRules.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>

#include "Models/DDC/DDCReliabilityDurationBucket.h"

namespace ulvo {

bool DisplayRefreshRules::passiveViewRefreshIsDue(std::optional<Date> lastPassiveViewRefreshAt, Date now) {
    if (!lastPassiveViewRefreshAt) {
        return true;
    }
    // The earlier time is subtracted from the later, so the distance is never negative. With the
    // last refresh at 10 s, a clock set back to 7 s gives 3 s and is not due, while 5 s gives 5 s
    // and is.
    const auto distance =
        now >= *lastPassiveViewRefreshAt ? now - *lastPassiveViewRefreshAt : *lastPassiveViewRefreshAt - now;
    return std::chrono::duration<double>(distance).count() >= passiveViewRefreshMinimumInterval;
}

DisplayFlightRecorderEvent DisplayRefreshRules::flightEvent(DisplayFlightRecorderRefreshPhase phase,
                                                            DisplayFlightRecorderOutcome outcome,
                                                            std::int64_t displayCount, Date startedAt, Date endedAt) {
    const auto bucket = ddcReliabilityDurationBucket(elapsedMilliseconds(startedAt, endedAt));
    // The event is stamped with the end of the phase; the start survives only through the duration
    // bucket.
    return DisplayFlightRecorderEvent::refresh(endedAt, phase, outcome, displayCount, bucket);
}

std::optional<std::string> DisplayRefreshRules::neutralOutputStatusText(std::int64_t displaysSetNeutral,
                                                                        const std::vector<std::string>& failures) {
    // Failures are looked at first, so if two displays were set and one failed, the text reports
    // the failure and not the "off" notice.
    if (!failures.empty()) {
        std::string text = "조정한 색감 적용 꺼짐 상태 확인 실패: ";
        for (std::size_t index = 0; index < failures.size(); ++index) {
            if (index > 0) {
                text += "; ";
            }
            text += failures[index];
        }
        return text;
    }
    if (displaysSetNeutral > 0) {
        return std::string("조정한 색감 적용 꺼짐 — 화면은 원래 색으로 둡니다");
    }
    return std::nullopt;
}

std::string DisplayRefreshRules::rescanStatusText(std::size_t displaysRead, std::size_t monitorsChecking,
                                                  Language language) {
    const auto read = std::to_string(displaysRead);
    const auto checking = std::to_string(monitorsChecking);
    if (language == Language::english) {
        // One display and two monitors give "Read 1 display again · checking 2 monitors'
        // controls…" and the closing hint. A count of zero takes the plural.
        auto text = "Read " + read + (displaysRead == 1 ? " display" : " displays") + " again";
        if (monitorsChecking == 0) return text;
        return text + " · checking " + checking + (monitorsChecking == 1 ? " monitor's" : " monitors'") +
               " controls… this can take a few seconds";
    }
    // The Korean counters do not change with the number, so no singular form is chosen here.
    auto text = "화면 " + read + "개를 다시 읽었습니다";
    if (monitorsChecking == 0) return text;
    return text + " · 모니터 " + checking + "대의 기능 확인 중… 몇 초 걸릴 수 있습니다";
}

std::set<std::string> DisplayRefreshRules::newlySeenIdentities(
    const std::set<std::string>& currentIdentityRawValues, const std::set<std::string>& lastObservedIdentityRawValues) {
    std::set<std::string> newlySeen;
    // set_difference needs both ranges sorted by the same order, which std::set provides. Current
    // {A, B} against last observed {B, C} gives {A}: an identity that has disappeared is not
    // reported.
    std::set_difference(currentIdentityRawValues.begin(), currentIdentityRawValues.end(),
                        lastObservedIdentityRawValues.begin(), lastObservedIdentityRawValues.end(),
                        std::inserter(newlySeen, newlySeen.end()));
    return newlySeen;
}

} // namespace ulvo
