#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/DDC/DDCWriteFailureCategory.h"
#include "Models/FlightRecorder/DisplayFlightRecorderVocabulary.h"
#include "Foundation/Date.h"

namespace ulvo {

// The four kinds of event; each is one case of DisplayFlightRecorderEvent.
struct DisplayFlightRecorderRefreshEvent {
    Date timestamp;
    DisplayFlightRecorderRefreshPhase phase = DisplayFlightRecorderRefreshPhase::passive;
    DisplayFlightRecorderOutcome outcome = DisplayFlightRecorderOutcome::succeeded;
    // The number of displays the operation involved.
    std::int64_t count = 0;
    DDCReliabilityDurationBucket durationBucket = DDCReliabilityDurationBucket::none;
    std::int64_t coalescedCount = 1;
    bool operator==(const DisplayFlightRecorderRefreshEvent&) const = default;
};

struct DisplayFlightRecorderDisplayModeEvent {
    Date timestamp;
    DisplayFlightRecorderOutcome outcome = DisplayFlightRecorderOutcome::succeeded;
    std::int64_t count = 0;
    DDCReliabilityDurationBucket durationBucket = DDCReliabilityDurationBucket::none;
    std::int64_t coalescedCount = 1;
    bool operator==(const DisplayFlightRecorderDisplayModeEvent&) const = default;
};

struct DisplayFlightRecorderColorProfileEvent {
    Date timestamp;
    DisplayFlightRecorderProfilePhase phase = DisplayFlightRecorderProfilePhase::sync;
    DisplayFlightRecorderOutcome outcome = DisplayFlightRecorderOutcome::succeeded;
    std::int64_t count = 0;
    DDCReliabilityDurationBucket durationBucket = DDCReliabilityDurationBucket::none;
    std::int64_t coalescedCount = 1;
    bool operator==(const DisplayFlightRecorderColorProfileEvent&) const = default;
};

struct DisplayFlightRecorderDDCEvent {
    Date timestamp;
    DisplayFlightRecorderDDCKind kind = DisplayFlightRecorderDDCKind::probe;
    DisplayFlightRecorderDDCOutcome outcome = DisplayFlightRecorderDDCOutcome::unknown;
    std::optional<DDCWriteFailureCategory> failureCategory;
    DDCReliabilityDurationBucket durationBucket = DDCReliabilityDurationBucket::none;
    std::int64_t coalescedCount = 1;
    bool operator==(const DisplayFlightRecorderDDCEvent&) const = default;
};

// One thing the system did to the displays. It carries no display names, numbers or
// identities, so it can leave the process unchanged inside a diagnostic report. `timestamp` is
// when it was recorded (for a folded run the newest occurrence), `coalescedCount` how many equal
// events in a row it stands for.
struct DisplayFlightRecorderEvent {
    using Refresh = DisplayFlightRecorderRefreshEvent;
    using DisplayMode = DisplayFlightRecorderDisplayModeEvent;
    using ColorProfile = DisplayFlightRecorderColorProfileEvent;
    using DDC = DisplayFlightRecorderDDCEvent;

    using Case = std::variant<Refresh, DisplayMode, ColorProfile, DDC>;
    Case value;

    static DisplayFlightRecorderEvent refresh(Date timestamp, DisplayFlightRecorderRefreshPhase phase,
                                              DisplayFlightRecorderOutcome outcome, std::int64_t count,
                                              DDCReliabilityDurationBucket durationBucket,
                                              std::int64_t coalescedCount = 1) {
        return {Refresh{timestamp, phase, outcome, count, durationBucket, coalescedCount}};
    }
    static DisplayFlightRecorderEvent displayMode(Date timestamp, DisplayFlightRecorderOutcome outcome,
                                                  std::int64_t count, DDCReliabilityDurationBucket durationBucket,
                                                  std::int64_t coalescedCount = 1) {
        return {DisplayMode{timestamp, outcome, count, durationBucket, coalescedCount}};
    }
    static DisplayFlightRecorderEvent colorProfile(Date timestamp, DisplayFlightRecorderProfilePhase phase,
                                                   DisplayFlightRecorderOutcome outcome, std::int64_t count,
                                                   DDCReliabilityDurationBucket durationBucket,
                                                   std::int64_t coalescedCount = 1) {
        return {ColorProfile{timestamp, phase, outcome, count, durationBucket, coalescedCount}};
    }
    static DisplayFlightRecorderEvent ddc(Date timestamp, DisplayFlightRecorderDDCKind kind,
                                          DisplayFlightRecorderDDCOutcome outcome,
                                          std::optional<DDCWriteFailureCategory> failureCategory,
                                          DDCReliabilityDurationBucket durationBucket,
                                          std::int64_t coalescedCount = 1) {
        return {DDC{timestamp, kind, outcome, failureCategory, durationBucket, coalescedCount}};
    }

    Date timestamp() const;
    std::int64_t coalescedCount() const;

    // True when `newer` is the same case and agrees on every field but the timestamp and the
    // coalesced count, however far apart the two are in time.
    bool canCoalesce(const DisplayFlightRecorderEvent& newer) const;

    // This event standing for one more occurrence: `newer`'s timestamp, the count raised by one.
    DisplayFlightRecorderEvent coalesced(const DisplayFlightRecorderEvent& newer) const;

    bool operator==(const DisplayFlightRecorderEvent&) const = default;
};

// An object with "type" ("refresh", "displayMode", "colorProfile", "ddc"), the ISO-8601
// "timestamp" and the case's fields named like them; a negative "count" is written as 0 and an
// absent failure category is left out. Decoding needs "type", "timestamp" and every member of
// the case except "coalescedCount" (1 when missing) and "failureCategory"; unknown types and raw
// values fail, members of other cases are ignored.
void to_json(nlohmann::json& json, const DisplayFlightRecorderEvent& event);
void from_json(const nlohmann::json& json, DisplayFlightRecorderEvent& event);

} // namespace ulvo
