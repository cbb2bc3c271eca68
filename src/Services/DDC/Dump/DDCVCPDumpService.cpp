/*
 * Turns one controller read into a dump outcome by racing it against a time limit and the caller's
 * token. The two read() overloads differ only in what runs the timer; both pass their race through
 * the same translation, so an outcome means the same either way.
 */
#include "Services/DDC/Dump/DDCVCPDumpService.h"

#include "Services/DDC/Controller/DDCResultTimeoutRace.h"

namespace ulvo::DDCVCPDumpService {

namespace {

PendingResult<DDCVCPDumpReadOutcome> dumpReadOutcomeOfRace(
    const PendingResult<TimeoutRaceOutcome<DDCControlResult>>& race) {
    const PendingResult<DDCVCPDumpReadOutcome> answer;
    race.onResolved([answer](const TimeoutRaceOutcome<DDCControlResult>& ended) {
        DDCVCPDumpReadOutcome outcome;
        switch (ended.ending) {
        case TimeoutRaceEnding::finished:
            // Cancellation is told apart before the general failure case; otherwise it would be
            // recorded as an unsupported code and the dump would go on to the next one.
            if (const auto* value = std::get_if<DDCControlValue>(&*ended.value)) {
                outcome.value = *value;
            } else if (std::holds_alternative<DDCCancellationError>(*ended.value)) {
                // The read has come back: nothing is left on the wire.
                outcome.cancelled = true;
            } else {
                outcome.unsupportedMessage = failureDescription(*ended.value);
            }
            break;
        case TimeoutRaceEnding::timedOut:
            outcome.timedOut = true;
            outcome.inFlightReadTask = ended.abandonedWork;
            break;
        // Here the caller's token won the race while the read was still out, so unlike a read that
        // itself came back cancelled, its handle is passed on.
        case TimeoutRaceEnding::cancelled:
            outcome.cancelled = true;
            outcome.inFlightReadTask = ended.abandonedWork;
            break;
        }
        answer.resolve(std::move(outcome));
    });
    return answer;
}

} // namespace

PendingResult<DDCVCPDumpReadOutcome> read(DisplayID displayID, DDCVCPCode code, DDCControlling& controller,
                                          double timeout, BackgroundExecutor& executor, Sleeper& sleeper,
                                          const CancellationToken& cancellation) {
    // A token of its own that nobody cancels: a read on the wire is abandoned, never stopped.
    const auto read = controller.read(displayID, code, CancellationToken());
    return dumpReadOutcomeOfRace(raceResultWithTimeout(read, executor, sleeper, timeout, cancellation));
}

PendingResult<DDCVCPDumpReadOutcome> read(DisplayID displayID, DDCVCPCode code, DDCControlling& controller,
                                          double timeout, MainQueue& timerQueue,
                                          const CancellationToken& cancellation) {
    // The read is started before the race sets its timer, so time spent inside this call is not
    // counted in `timeout`. The caller's token goes to the race alone.
    const auto read = controller.read(displayID, code, CancellationToken());
    return dumpReadOutcomeOfRace(raceResultWithTimeout(read, timerQueue, timeout, cancellation));
}

} // namespace ulvo::DDCVCPDumpService
