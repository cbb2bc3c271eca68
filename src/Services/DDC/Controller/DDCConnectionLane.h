#pragma once

#include <functional>
#include <memory>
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
    static constexpr const char* queueLabel = "com.quillane.ddc.connection";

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
        const bool queued = queue_.execute([answer, flag, registration, operation = std::move(operation)] {
            DDCOperationResult<T> result =
                flag->isSet() ? DDCOperationResult<T>(DDCCancellationError{}) : operation(*flag);
            registration->remove();
            answer.resolve(std::move(result));
        });
        if (!queued) {
            registration->remove();
            answer.resolve(DDCCancellationError{});
        }
        return answer;
    }

private:
    SerialExecutor queue_;
};

} // namespace ulvo
