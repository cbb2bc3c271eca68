/*
 * Folds probe and write events into one small record and renders it as two detail texts. Each
 * operation has a begin step, which marks it pending and clears its duration, and a complete step,
 * which stores the outcome; a pending operation therefore never shows the time of the one before.
 * Probes and writes use separate fields, so they can overlap without disturbing each other. Counts
 * stop at fixed limits.
 */
#include "Models/DDC/DDCReliabilitySummary.h"

#include <algorithm>

namespace ulvo {

namespace {

std::int64_t cappedCount(std::size_t count) {
    // The minimum is taken while still unsigned, so the conversion only sees 0 to 8.
    return static_cast<std::int64_t>(
        std::min(count, static_cast<std::size_t>(DDCReliabilitySummary::maximumControlCount)));
}

std::int64_t incremented(std::int64_t count) {
    // At 99 the sum is 100 and the minimum brings it back to 99.
    return std::min(count + 1, DDCReliabilitySummary::maximumWriteCount);
}

} // namespace

DDCReliabilityDurationBucket DDCReliabilitySummary::probeDurationBucket() const {
    return ddcReliabilityDurationBucket(probeDurationMilliseconds);
}

DDCReliabilityDurationBucket DDCReliabilitySummary::lastWriteDurationBucket() const {
    return ddcReliabilityDurationBucket(lastWriteDurationMilliseconds);
}

void DDCReliabilitySummary::beginProbe() {
    // The control counts still describe the previous probe until completeProbe replaces them.
    probeStatus = DDCReliabilityProbeStatus::pending;
    probeDurationMilliseconds = std::nullopt;
}

void DDCReliabilitySummary::completeProbe(const DDCSnapshot& snapshot, std::optional<std::int64_t> durationMilliseconds,
                                          bool timedOut) {
    // The order decides: a time-out wins even when values arrived, and one value outweighs any
    // refused codes, so 2 values and 6 refusals count as succeeded.
    if (timedOut) {
        probeStatus = DDCReliabilityProbeStatus::timedOut;
    } else if (!snapshot.values.empty()) {
        probeStatus = DDCReliabilityProbeStatus::succeeded;
    } else if (snapshot.lastError || !snapshot.unsupported.empty()) {
        probeStatus = DDCReliabilityProbeStatus::failed;
    } else {
        probeStatus = DDCReliabilityProbeStatus::unknown;
    }
    probeDurationMilliseconds = durationMilliseconds;
    supportedControlCount = cappedCount(snapshot.values.size());
    unsupportedControlCount = cappedCount(snapshot.unsupported.size());
}

void DDCReliabilitySummary::beginWrite() {
    lastWriteStatus = DDCWriteReliabilityStatus::pending;
    lastWriteDurationMilliseconds = std::nullopt;
    // Counted at the start, so a write that never gets an answer is still an attempt.
    attemptedWriteCount = incremented(attemptedWriteCount);
}

void DDCReliabilitySummary::completeWrite(DDCWriteReliabilityStatus status,
                                          std::optional<std::int64_t> durationMilliseconds) {
    lastWriteStatus = status;
    lastWriteDurationMilliseconds = durationMilliseconds;
    // Adds no attempt, since beginWrite has counted it.
    countOvertakenWrite(status);
}

// For one answer call either this or completeWrite; calling both would count a failure twice.
void DDCReliabilitySummary::countOvertakenWrite(DDCWriteReliabilityStatus status) {
    if (isFailure(status)) {
        failedWriteCount = incremented(failedWriteCount);
    }
}

std::string DDCReliabilitySummary::probeDetailLabel(Language language) const {
    const auto bucket = displayLabel(probeDurationBucket(), language);
    if (language == Language::english) {
        return "responses " + std::to_string(supportedControlCount) + " · no response " +
               std::to_string(unsupportedControlCount) + " · " + bucket;
    }
    return "응답 " + std::to_string(supportedControlCount) + "개 · 무응답 " + std::to_string(unsupportedControlCount) +
           "개 · " + bucket;
}

std::string DDCReliabilitySummary::writeDetailLabel(Language language) const {
    // While a first write is pending the status has already left `noRecord`, so the text reads
    // "attempts 1 · failures 0 · no time recorded".
    if (lastWriteStatus == DDCWriteReliabilityStatus::noRecord) {
        return std::string(choosing(language, "기록된 직접 적용 없음", "No direct apply recorded"));
    }
    const auto bucket = displayLabel(lastWriteDurationBucket(), language);
    if (language == Language::english) {
        return "attempts " + std::to_string(attemptedWriteCount) + " · failures " + std::to_string(failedWriteCount) +
               " · " + bucket;
    }
    return "시도 " + std::to_string(attemptedWriteCount) + "회 · 실패 " + std::to_string(failedWriteCount) + "회 · " +
           bucket;
}

} // namespace ulvo
