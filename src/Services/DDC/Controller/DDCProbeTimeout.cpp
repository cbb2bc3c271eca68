#include "Services/DDC/Controller/DDCProbeTimeout.h"

#include "Services/DDC/Controller/DDCResultTimeoutRace.h"

namespace ulvo {

const char* const ddcProbeTimedOutMessage =
    "모니터 기능 확인 시간이 초과되었습니다. 케이블·허브 연결을 확인한 뒤 다시 시도하세요.";

PendingResult<DDCProbeOutcome> probeDDCWithTimeout(DDCControlling& controller, DisplayID displayID, double timeout,
                                                   DDCProbePurpose purpose, BackgroundExecutor& executor,
                                                   Sleeper& sleeper) {
    // The probe's own task: cancelled when the time runs out, so that it stops at its next
    // check instead of reading the remaining codes.
    const CancellationToken probeCancellation;
    const auto probe = purpose == DDCProbePurpose::mediaKeyBrightness
                           ? controller.probeBrightness(displayID, probeCancellation)
                           : controller.probe(displayID, probeCancellation);

    const PendingResult<DDCProbeOutcome> answer;
    raceResultWithTimeout(probe, executor, sleeper, timeout)
        .onResolved([answer, probeCancellation, displayID](const TimeoutRaceOutcome<DDCSnapshot>& outcome) {
            if (outcome.value) {
                answer.resolve(DDCProbeOutcome{*outcome.value, std::nullopt});
                return;
            }
            probeCancellation.cancel();
            DDCSnapshot timedOut;
            timedOut.displayID = displayID;
            timedOut.lastError = ddcProbeTimedOutMessage;
            answer.resolve(DDCProbeOutcome{std::move(timedOut), outcome.abandonedWork});
        });
    return answer;
}

} // namespace ulvo
