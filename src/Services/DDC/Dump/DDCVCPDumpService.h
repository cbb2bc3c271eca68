#pragma once

#include <optional>
#include <string>

#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/DisplayID.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DDC/Dump/VCPDumpResult.h"
#include "Foundation/BackgroundExecutor.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/MainQueue.h"
#include "Foundation/Sleeper.h"

namespace ulvo {

// How one timed read of a dump ended. At most one of `value`, `unsupportedMessage`, `timedOut`
// and `cancelled` is set.
struct DDCVCPDumpReadOutcome {
    std::optional<DDCControlValue> value;
    // The failure text of a code that did not answer.
    std::optional<std::string> unsupportedMessage;
    bool timedOut = false;
    bool cancelled = false;
    // After a time-out or a cancellation: the read, still running.
    std::optional<VCPDumpInFlightRead> inFlightReadTask;
};

namespace DDCVCPDumpService {

// Reads `code` through `controller`, racing the read against `timeout` seconds on `sleeper` (the
// timer runs on `executor`) and against `cancellation`. The read itself is never cancelled: when
// the time or the cancellation wins, it is let run and handed back in the outcome. Answered
// exactly once, never with an error; `executor` and `sleeper` must outlive the race.
PendingResult<DDCVCPDumpReadOutcome> read(DisplayID displayID, DDCVCPCode code, DDCControlling& controller,
                                          double timeout, BackgroundExecutor& executor, Sleeper& sleeper,
                                          const CancellationToken& cancellation = CancellationToken());

// The same read with its timer posted on `timerQueue` instead of a sleeping thread, for callers on
// the main queue; a queue on virtual time decides the race when its time is advanced.
PendingResult<DDCVCPDumpReadOutcome> read(DisplayID displayID, DDCVCPCode code, DDCControlling& controller,
                                          double timeout, MainQueue& timerQueue,
                                          const CancellationToken& cancellation = CancellationToken());

} // namespace DDCVCPDumpService
} // namespace ulvo
