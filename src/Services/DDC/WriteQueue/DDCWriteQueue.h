#pragma once

#include <memory>
#include <optional>

#include "Services/DDC/Controller/DDCWriting.h"
#include "Services/DDC/WriteQueue/DDCWriteQueueSleep.h"
#include "Services/DDC/WriteQueue/DDCWriteQueueing.h"
#include "Foundation/MainQueue.h"

namespace ulvo {

// Every monitor write passes through here on its way to the writer. Writes form one lane per
// display and physical connection (display number and connection token), each drained in order by
// at most one worker:
// - at most one write waits per lane and control; a newer request replaces it, keeps its place in
//   the lane's order and answers the replaced caller with `supersededBy` at once;
// - after every write, failed ones too, the lane pauses (`brightnessHotKeyMinimumWriteSpacing`
//   after a brightness hot-key write, else `minimumWriteSpacing`) before it takes the next;
// - every write races `writeTimeout`; a read-back other than the requested value fails;
// - a time-out blocks the lane: its waiting writes and every new request fail with the settling
//   text. After the writer's own time-out the lane is blocked for exactly `settlingTimeout`; after
//   the queue's limit it stays blocked until the abandoned write has come back, which frees it at
//   once even within the settling period. A write on the wire is never cancelled.
//
// The queue's state lives on the main thread: its operations run there one at a time (at once
// when called there, otherwise posted), and every caller is answered there. Writer answers, waits
// and cancellations may come from any thread; they only post into the queue, which checks the
// state again each time. Work already started keeps the queue's state alive, so dropping the queue
// still answers every caller.
class DDCWriteQueue final : public DDCWriteQueueing {
public:
    // An empty `sleep` waits on the main queue's timers.
    DDCWriteQueue(std::shared_ptr<DDCWriting> writer, MainQueue& mainQueue, double minimumWriteSpacing,
                  double brightnessHotKeyMinimumWriteSpacing, double writeTimeout, double settlingTimeout,
                  DDCWriteQueueSleep sleep = {});
    DDCWriteQueue(const DDCWriteQueue&) = delete;
    DDCWriteQueue& operator=(const DDCWriteQueue&) = delete;
    ~DDCWriteQueue() override;

    PendingResult<DDCWriteResult> submit(const DDCWriteRequest& request,
                                         const CancellationToken& cancellation) override;

    PendingResult<DDCDisplayUnblockResult> waitUntilDisplayUnblocked(
        DisplayID displayID, const std::optional<DDCConnectionToken>& connectionToken,
        const CancellationToken& cancellation) override;

private:
    class State;
    std::shared_ptr<State> state_;
};

} // namespace ulvo
