/*
 * Starts a monitor probe and races it against a time limit, so that the caller gets an outcome
 * even while the monitor hangs. The two entry points differ only in the timer they give the race.
 * One cancellation token links the steps: the probe runs on it, and the code that translates the
 * race's ending cancels it when no value came.
 */
#include "Services/DDC/Controller/DDCProbeTimeout.h"

#include "Services/DDC/Controller/DDCResultTimeoutRace.h"

namespace ulvo {

const char* const ddcProbeTimedOutMessage =
    "모니터 기능 확인 시간이 초과되었습니다. 케이블·허브 연결을 확인한 뒤 다시 시도하세요.";

namespace {

// Starts the probe with a token of its own, so that the time-out can stop it at its next check
// instead of letting it read the remaining codes.
PendingResult<DDCSnapshot> startTimedProbe(DDCControlling& controller, DisplayID displayID, DDCProbePurpose purpose,
                                           const CancellationToken& probeCancellation) {
    return purpose == DDCProbePurpose::mediaKeyBrightness ? controller.probeBrightness(displayID, probeCancellation)
                                                          : controller.probe(displayID, probeCancellation);
}

PendingResult<DDCProbeOutcome> ddcProbeOutcomeOfRace(const PendingResult<TimeoutRaceOutcome<DDCSnapshot>>& race,
                                                     const CancellationToken& probeCancellation, DisplayID displayID) {
    const PendingResult<DDCProbeOutcome> answer;
    race.onResolved([answer, probeCancellation, displayID](const TimeoutRaceOutcome<DDCSnapshot>& outcome) {
        // A value is present only if the probe finished first: with a limit of 8, an answer after
        // 3 seconds passes through unchanged and the token stays uncancelled.
        if (outcome.value) {
            answer.resolve(DDCProbeOutcome{*outcome.value, std::nullopt});
            return;
        }
        // Cancelled before the answer is given, so handlers of the outcome run when the probe has
        // already been told to stop.
        probeCancellation.cancel();
        DDCSnapshot timedOut;
        timedOut.displayID = displayID;
        timedOut.lastError = ddcProbeTimedOutMessage;
        answer.resolve(DDCProbeOutcome{std::move(timedOut), outcome.abandonedWork});
    });
    return answer;
}

} // namespace

PendingResult<DDCProbeOutcome> probeDDCWithTimeout(DDCControlling& controller, DisplayID displayID, double timeout,
                                                   DDCProbePurpose purpose, BackgroundExecutor& executor,
                                                   Sleeper& sleeper) {
    // A fresh token for each call, so a time-out here cancels no other probe.
    const CancellationToken probeCancellation;
    const auto probe = startTimedProbe(controller, displayID, purpose, probeCancellation);
    return ddcProbeOutcomeOfRace(raceResultWithTimeout(probe, executor, sleeper, timeout), probeCancellation,
                                 displayID);
}

PendingResult<DDCProbeOutcome> probeDDCWithTimeout(DDCControlling& controller, DisplayID displayID, double timeout,
                                                   DDCProbePurpose purpose, MainQueue& timerQueue) {
    const CancellationToken probeCancellation;
    const auto probe = startTimedProbe(controller, displayID, purpose, probeCancellation);
    return ddcProbeOutcomeOfRace(raceResultWithTimeout(probe, timerQueue, timeout), probeCancellation, displayID);
}

} // namespace ulvo
