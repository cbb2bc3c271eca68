#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "Services/DDC/Controller/DDCCancellationFlag.h"
#include "Services/DDC/Controller/DDCOperationResult.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/PendingResult.h"
#include "Foundation/SerialExecutor.h"

namespace ulvo {

// The serial queue of one physical connection: every transaction on that connection runs here,
// one at a time, in the order the operations arrived. Lent out by DDCConnectionLaneRegistry.
class DDCConnectionLane {
public:
    // Every lane has a queue of its own; all share this label.
    static constexpr const char* queueLabel = "ulvo.ddc-connection";

    DDCConnectionLane() : queue_(queueLabel) {}
    DDCConnectionLane(const DDCConnectionLane&) = delete;
    DDCConnectionLane& operator=(const DDCConnectionLane&) = delete;

    // Runs the blocking `operation` on this lane's queue and answers with its result. The
    // operation receives a flag that `cancellation` sets; when the flag is already set as the
    // queue reaches the operation, it is not run and the answer is a DDCCancellationError.
    // A transaction under way is never interrupted.
    template <typename T>
    PendingResult<DDCOperationResult<T>> perform(
        const CancellationToken& cancellation,
        std::function<DDCOperationResult<T>(const DDCCancellationFlag&)> operation) {
        const PendingResult<DDCOperationResult<T>> answer;
        const auto flag = std::make_shared<DDCCancellationFlag>();
        // Runs at once when the task is already cancelled.
        auto registration = std::make_shared<CancellationRegistration>(cancellation.onCancel([flag] { flag->set(); }));
        const auto unfinished = unfinished_;
        unfinished->begin();
        const bool queued = queue_.execute([answer, flag, registration, unfinished, operation = std::move(operation)] {
            DDCOperationResult<T> result =
                flag->isSet() ? DDCOperationResult<T>(DDCCancellationError{}) : operation(*flag);
            registration->remove();
            answer.resolve(std::move(result));
            unfinished->end();
        });
        if (!queued) {
            registration->remove();
            answer.resolve(DDCCancellationError{});
            unfinished->end();
        }
        return answer;
    }

    // Whether an operation is queued or runs (its answer's handlers included).
    bool hasUnfinishedOperations() const { return unfinished_->count() > 0; }
    // Returns once no operation is queued or runs. Never call it from this lane's thread.
    void waitForOperationsToEnd() const { unfinished_->waitForNone(); }
    // Whether the calling thread is this lane's.
    bool isCurrent() const { return queue_.isCurrent(); }

private:
    // The operations queued or running, counted until their answers' handlers have returned.
    class Unfinished {
    public:
        void begin() {
            std::lock_guard guard(mutex_);
            ++count_;
        }
        void end() {
            {
                std::lock_guard guard(mutex_);
                --count_;
            }
            none_.notify_all();
        }
        std::size_t count() const {
            std::lock_guard guard(mutex_);
            return count_;
        }
        void waitForNone() const {
            std::unique_lock lock(mutex_);
            none_.wait(lock, [&] { return count_ == 0; });
        }

    private:
        mutable std::mutex mutex_;
        mutable std::condition_variable none_;
        std::size_t count_ = 0;
    };

    const std::shared_ptr<Unfinished> unfinished_ = std::make_shared<Unfinished>();
    SerialExecutor queue_;
};

} // namespace ulvo
