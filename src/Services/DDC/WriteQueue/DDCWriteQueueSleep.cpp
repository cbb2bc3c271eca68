#include "Services/DDC/WriteQueue/DDCWriteQueueSleep.h"

#include <memory>

namespace ulvo {

DDCWriteQueueSleep mainQueueSleep(MainQueue& mainQueue) {
    return [&mainQueue](double seconds, const CancellationToken& cancellation) {
        const PendingResult<SleepResult> ended;
        if (cancellation.isCancelled()) {
            ended.resolve(SleepResult::cancelled);
            return ended;
        }
        const auto timer = mainQueue.postAfter(seconds, [ended] { ended.resolve(SleepResult::elapsed); });
        // Cancelling drops the timer at once instead of leaving it to fire into a finished wait.
        auto registration = std::make_shared<CancellationRegistration>(cancellation.onCancel([timer, ended] {
            timer.cancel();
            ended.resolve(SleepResult::cancelled);
        }));
        ended.onResolved([registration](SleepResult) { registration->remove(); });
        return ended;
    };
}

} // namespace ulvo
