#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Models/DDC/DDCReliabilityDurationBucket.h"
#include "Models/DDC/DDCReliabilityProbeStatus.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCWriteReliabilityStatus.h"
#include "Models/Language.h"

namespace ulvo {

// What this run has learned about talking to one monitor: how its last probe ended and how its
// direct writes have fared. Kept in memory per display; never saved.
struct DDCReliabilitySummary {
    // The write counters stop here.
    static constexpr std::int64_t maximumWriteCount = 99;
    // A probe asks eight codes; the control counts never exceed that.
    static constexpr std::int64_t maximumControlCount = 8;

    DDCReliabilityProbeStatus probeStatus = DDCReliabilityProbeStatus::notRun;
    std::optional<std::int64_t> probeDurationMilliseconds;
    std::int64_t supportedControlCount = 0;
    std::int64_t unsupportedControlCount = 0;
    DDCWriteReliabilityStatus lastWriteStatus = DDCWriteReliabilityStatus::noRecord;
    std::optional<std::int64_t> lastWriteDurationMilliseconds;
    std::int64_t attemptedWriteCount = 0;
    std::int64_t failedWriteCount = 0;

    DDCReliabilityDurationBucket probeDurationBucket() const;
    DDCReliabilityDurationBucket lastWriteDurationBucket() const;

    // A probe has started: pending, without a duration; everything else kept.
    void beginProbe();

    // Folds a finished probe in: timed out, else succeeded with any value, else failed with an
    // error or a refused code, else unknown; the duration as given; the counts from the
    // snapshot (also after a time-out), at most eight each. The write fields stay.
    void completeProbe(const DDCSnapshot& snapshot, std::optional<std::int64_t> durationMilliseconds, bool timedOut);

    // A direct write has started: pending, no duration, one more attempt (at most 99).
    void beginWrite();

    // The answer of the latest write: its status and duration, and one more failure (at most
    // 99) when the status counts as one.
    void completeWrite(DDCWriteReliabilityStatus status, std::optional<std::int64_t> durationMilliseconds);

    // The answer of a write that a newer one has overtaken: only the failure count may grow; the
    // last status and duration keep describing the newer write.
    void countOvertakenWrite(DDCWriteReliabilityStatus status);

    // "응답 2개 · 무응답 6개 · 0.1초 미만" / "responses 2 · no response 6 · under 0.1 sec".
    std::string probeDetailLabel(Language language) const;

    // "시도 3회 · 실패 1회 · 1–2초" / "attempts 3 · failures 1 · 1–2 s", or the no-record text
    // while no write has been recorded.
    std::string writeDetailLabel(Language language) const;

    bool operator==(const DDCReliabilitySummary&) const = default;
};

} // namespace ulvo
