#include "Services/DDC/Dump/DDCVCPDumpService.h"

#include "Services/DDC/Controller/DDCResultTimeoutRace.h"

namespace ulvo::DDCVCPDumpService {

PendingResult<DDCVCPDumpReadOutcome> read(DisplayID displayID, DDCVCPCode code, DDCControlling& controller,
                                          double timeout, BackgroundExecutor& executor, Sleeper& sleeper,
                                          const CancellationToken& cancellation) {
    // A token of its own that nobody cancels: a read on the wire is abandoned, never stopped.
    const auto read = controller.read(displayID, code, CancellationToken());
    const PendingResult<DDCVCPDumpReadOutcome> answer;
    raceResultWithTimeout(read, executor, sleeper, timeout, cancellation)
        .onResolved([answer](const TimeoutRaceOutcome<DDCControlResult>& race) {
            DDCVCPDumpReadOutcome outcome;
            switch (race.ending) {
            case TimeoutRaceEnding::finished:
                if (const auto* value = std::get_if<DDCControlValue>(&*race.value)) {
                    outcome.value = *value;
                } else if (std::holds_alternative<DDCCancellationError>(*race.value)) {
                    // The read has come back: nothing is left on the wire.
                    outcome.cancelled = true;
                } else {
                    outcome.unsupportedMessage = failureDescription(*race.value);
                }
                break;
            case TimeoutRaceEnding::timedOut:
                outcome.timedOut = true;
                outcome.inFlightReadTask = race.abandonedWork;
                break;
            case TimeoutRaceEnding::cancelled:
                outcome.cancelled = true;
                outcome.inFlightReadTask = race.abandonedWork;
                break;
            }
            answer.resolve(std::move(outcome));
        });
    return answer;
}

} // namespace ulvo::DDCVCPDumpService
