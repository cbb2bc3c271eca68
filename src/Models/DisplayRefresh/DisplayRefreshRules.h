#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Models/FlightRecorder/DisplayFlightRecorderEvent.h"
#include "Foundation/Date.h"
#include "Models/Language.h"

namespace ulvo {

// The fixed timing and the small decisions of the display refresh. Pure.
struct DisplayRefreshRules {
    // Least distance between two refreshes started because a view was shown.
    static constexpr double passiveViewRefreshMinimumInterval = 4.0;
    // Delay of a refresh started because a view was shown.
    static constexpr double passiveViewRefreshDelay = 0.35;
    // Delay of the refresh after a system display event; every new event restarts it.
    static constexpr double systemDisplayRefreshDelay = 0.65;

    // Whether a view-appearance refresh may be scheduled: none has run yet, or at least 4 s lie
    // between the last one and `now`. The distance counts both ways, so a clock set back does
    // not hold refreshes off until it catches up again.
    static bool passiveViewRefreshIsDue(std::optional<Date> lastPassiveViewRefreshAt, Date now);

    // The refresh phase's flight-recorder event: its duration from `startedAt` to `endedAt`
    // in whole milliseconds, bucketed (a negative interval counts as under 100 ms).
    static DisplayFlightRecorderEvent flightEvent(DisplayFlightRecorderRefreshPhase phase,
                                                  DisplayFlightRecorderOutcome outcome, std::int64_t displayCount,
                                                  Date startedAt, Date endedAt);

    // The status text after neutral output was written because software colour correction is
    // off: the failures joined with "; " when there are any, the "off" notice when at least one
    // display was set, else nothing (the status line stays as it was).
    static std::optional<std::string> neutralOutputStatusText(std::int64_t displaysSetNeutral,
                                                              const std::vector<std::string>& failures);

    // What a rescan of the live status did, in `language`: how many displays it read again and
    // how many monitors it is checking now (none when every monitor was busy or there is none).
    static std::string rescanStatusText(std::size_t displaysRead, std::size_t monitorsChecking, Language language);

    // The identity raw values present now that were not present at the last output handling.
    static std::set<std::string> newlySeenIdentities(const std::set<std::string>& currentIdentityRawValues,
                                                     const std::set<std::string>& lastObservedIdentityRawValues);
};

} // namespace ulvo
