#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Models/Language.h"
#include "Models/Schedules/ProfileSchedule.h"

namespace ulvo {

namespace ProfileScheduleSummaryFormatter {

// The one-line description of a schedule: the scene name, " · ", then the time of a daily
// trigger, "화면 연결 · " with the display's name (or "저장된 화면") for a connection trigger, or
// "잠자기 복귀" for a wake trigger, these texts localized. Names are used unchanged.
std::string summary(const ProfileSchedule& schedule, const std::string& sceneName, Language language,
                    const std::optional<std::string>& connectedDisplayName);

// The daily time as the user reads it: the hour cycle of en_US or ko_KR with two-digit minutes
// ("9:05 AM", "오전 9:05"), hour clamped to 0-23 and minute to 0-59, with no-break spaces
// turned into ordinary spaces; "09:05" when the date formatter cannot be made.
std::string timeText(std::int64_t hour, std::int64_t minute, Language language);

// The pattern `timeText` formats with, in the date formatter's letters ("h:mm a" in en_US,
// "a h:mm" in ko_KR, no-break spaces as ordinary ones like `timeText`), so that a time field can
// show the same clock; "HH:mm" when the locale's pattern cannot be made.
std::string timePattern(Language language);

// The locale whose hour cycle and day-period words `timeText` uses: "en_US" or "ko_KR".
std::string timeLocaleName(Language language);

} // namespace ProfileScheduleSummaryFormatter

} // namespace ulvo
