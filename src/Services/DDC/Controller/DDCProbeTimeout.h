#pragma once

#include <optional>

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplayID.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Foundation/BackgroundExecutor.h"
#include "Foundation/MainQueue.h"
#include "Foundation/PendingResult.h"
#include "Foundation/Sleeper.h"

namespace ulvo {

// What a probe is for: the full capability probe, or the brightness-only probe that a
// brightness key starts for a monitor not yet probed in this run.
enum class DDCProbePurpose {
    full,
    mediaKeyBrightness,
};

// How a probe raced against its time limit ended.
struct DDCProbeOutcome {
    // The controller's snapshot, or after a time-out a stand-in saying so.
    DDCSnapshot snapshot;
    // Only after a time-out: the abandoned probe, which answers once it has really ended (it
    // stops at its next check, but a transaction already on the wire runs to its own limit).
    // Whoever keeps the monitor free of other traffic waits for it.
    std::optional<PendingResult<DDCSnapshot>> timedOutProbeTask;
};

// The limit of one probe.
inline constexpr double ddcProbeTimeout = 8;

// "모니터 기능 확인 시간이 초과되었습니다. 케이블·허브 연결을 확인한 뒤 다시 시도하세요."
extern const char* const ddcProbeTimedOutMessage;

// Probes `displayID` (brightness alone for `mediaKeyBrightness`) and races the probe against a
// sleep of `timeout` seconds on `sleeper`. When the time runs out first the probe is cancelled
// and the outcome is a snapshot of the display with bus count 0, nothing read and the time-out
// text, carrying the probe's handle. Answered exactly once; `controller`, `executor` and
// `sleeper` must outlive the race.
PendingResult<DDCProbeOutcome> probeDDCWithTimeout(DDCControlling& controller, DisplayID displayID, double timeout,
                                                   DDCProbePurpose purpose, BackgroundExecutor& executor,
                                                   Sleeper& sleeper);

// The same race with its timer posted on `timerQueue` (see raceResultWithTimeout), for callers
// that live on the main queue; a queue on virtual time decides it when its time is advanced.
PendingResult<DDCProbeOutcome> probeDDCWithTimeout(DDCControlling& controller, DisplayID displayID, double timeout,
                                                   DDCProbePurpose purpose, MainQueue& timerQueue);

} // namespace ulvo
