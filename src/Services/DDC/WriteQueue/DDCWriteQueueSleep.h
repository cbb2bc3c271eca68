#pragma once

#include <functional>

#include "Foundation/CancellationToken.h"
#include "Foundation/MainQueue.h"
#include "Foundation/PendingResult.h"
#include "Foundation/Sleeper.h"

namespace ulvo {

// The write queue's wait: ends `seconds` later, or early when `cancellation` is cancelled, which
// is not an error. The answer may come on any thread. Injected so that tests run the queue's
// spacing, time limit and settling period on virtual time.
using DDCWriteQueueSleep =
    std::function<PendingResult<SleepResult>(double seconds, const CancellationToken& cancellation)>;

// The default wait: a timer of the main queue, which measures on the monotonic clock (virtual time
// on a ManualMainQueue) and needs no thread of its own while it waits. Answers on the main thread.
DDCWriteQueueSleep mainQueueSleep(MainQueue& mainQueue);

} // namespace ulvo
