#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Date.h"
#include "Models/Language.h"
#include "Models/Schedules/ProfileSchedule.h"
#include "Models/Support/StatusMarker.h"

namespace ulvo {

// The name of a work mode by its id; none when it has no name to show.
using SceneNameLookup = std::function<std::optional<std::string>(const std::string& sceneID)>;

// Whether a display's monitor answers direct control, and when an adjustment was last applied.
// Texts are chosen by language (English for english, Korean otherwise), not translated.
struct AdjustStatusLine {
    std::string title;
    // "마지막 적용 HH:mm" / "last applied HH:mm"; none without a date.
    std::optional<std::string> detail;
    // confirmed when the monitor answers direct control, unsupported otherwise.
    StatusMarker marker = StatusMarker::unsupported;

    // Times are 24-hour "HH:mm" whatever the user's locale, in `timeZoneIdentifier` (an IANA
    // name; empty for the system's current zone).
    static AdjustStatusLine make(bool respondsToMonitorControls, const std::optional<Date>& lastAppliedAt,
                                 Language language, std::string_view timeZoneIdentifier = {});

    bool operator==(const AdjustStatusLine&) const = default;
};

// Which work mode the profile schedules will run: the first enabled schedule, and how many more.
struct AdjustScheduleSummary {
    std::string title;
    std::string detail;
    // No schedule is enabled; the owner shows `detail` fainter.
    bool isEmpty = true;

    // `schedules` in the owner's order. Asks `sceneName` at most once.
    static AdjustScheduleSummary make(const std::vector<ProfileSchedule>& schedules, const SceneNameLookup& sceneName,
                                      Language language);

    bool operator==(const AdjustScheduleSummary&) const = default;
};

// The earliest and the latest enabled daily schedule of the day.
struct AdjustScheduleEndpoints {
    struct Endpoint {
        std::string scheduleID;
        std::int64_t hour = 0;
        std::int64_t minute = 0;
        std::string sceneName;

        bool operator==(const Endpoint&) const = default;
    };

    Endpoint start;
    Endpoint end;

    // None with fewer than two enabled daily schedules, or when one schedule is both ends. Ties
    // in time keep the order of `schedules`; the day does not wrap past midnight.
    static std::optional<AdjustScheduleEndpoints> make(const std::vector<ProfileSchedule>& schedules,
                                                       const SceneNameLookup& sceneName);

    bool operator==(const AdjustScheduleEndpoints&) const = default;
};

} // namespace ulvo
