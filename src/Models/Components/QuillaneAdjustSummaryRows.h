#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Date.h"
#include "Models/QuillaneLanguage.h"
#include "Models/Schedules/ProfileSchedule.h"
#include "Models/Support/QuillaneStatusMarker.h"

namespace ulvo {

// The name of a work mode by its id; none when it has no name to show.
using QuillaneSceneNameLookup = std::function<std::optional<std::string>(const std::string& sceneID)>;

// Whether a display's monitor answers direct control, and when an adjustment was last applied.
// Texts are chosen by language (English for english, Korean otherwise), not translated.
struct QuillaneAdjustStatusLine {
    std::string title;
    // "마지막 적용 HH:mm" / "last applied HH:mm"; none without a date.
    std::optional<std::string> detail;
    // confirmed when the monitor answers direct control, unsupported otherwise.
    QuillaneStatusMarker marker = QuillaneStatusMarker::unsupported;

    // Times are 24-hour "HH:mm" whatever the user's locale, in `timeZoneIdentifier` (an IANA
    // name; empty for the system's current zone).
    static QuillaneAdjustStatusLine make(bool respondsToMonitorControls, const std::optional<Date>& lastAppliedAt,
                                         QuillaneLanguage language, std::string_view timeZoneIdentifier = {});

    bool operator==(const QuillaneAdjustStatusLine&) const = default;
};

// Which work mode the profile schedules will run: the first enabled schedule, and how many more.
struct QuillaneAdjustScheduleSummary {
    std::string title;
    std::string detail;
    // No schedule is enabled; the owner shows `detail` fainter.
    bool isEmpty = true;

    // `schedules` in the owner's order. Asks `sceneName` at most once.
    static QuillaneAdjustScheduleSummary make(const std::vector<ProfileSchedule>& schedules,
                                              const QuillaneSceneNameLookup& sceneName, QuillaneLanguage language);

    bool operator==(const QuillaneAdjustScheduleSummary&) const = default;
};

// The earliest and the latest enabled daily schedule of the day.
struct QuillaneAdjustScheduleEndpoints {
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
    static std::optional<QuillaneAdjustScheduleEndpoints> make(const std::vector<ProfileSchedule>& schedules,
                                                               const QuillaneSceneNameLookup& sceneName);

    bool operator==(const QuillaneAdjustScheduleEndpoints&) const = default;
};

} // namespace ulvo
