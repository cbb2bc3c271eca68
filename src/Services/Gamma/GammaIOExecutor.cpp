/*
 * Queues verified gamma writes on an executor and hands the caller a pending result at once. The
 * task and the caller share that result: the task resolves it with the controller's answer or a
 * failure, and this code resolves it itself when the executor refuses the task.
 */
#include "Services/Gamma/GammaIOExecutor.h"

#include <utility>

#include "Platform/PlatformErrors.h"

namespace ulvo {

GammaIOExecutor::GammaIOExecutor(std::shared_ptr<const GammaControlling> controller)
    : GammaIOExecutor(std::move(controller), std::make_shared<SerialExecutor>(queueLabel)) {}

GammaIOExecutor::GammaIOExecutor(std::shared_ptr<const GammaControlling> controller, std::shared_ptr<Executor> lane)
    : controller_(std::move(controller)), queue_(std::move(lane)) {}

PendingResult<GammaVerifiedWriteResult> GammaIOExecutor::applyWithReadBack(const ColorAdjustment& adjustment,
                                                                           DisplayID to,
                                                                           std::uint64_t expectedOperationGeneration) {
    PendingResult<GammaVerifiedWriteResult> answer;
    // The task holds its own copies of the controller pointer and the adjustment, so it uses
    // neither this object nor the caller's reference when it runs later.
    const bool queued =
        queue_->execute([controller = controller_, adjustment, to, expectedOperationGeneration, answer] {
            try {
                answer.resolve(controller->applyWithReadBack(adjustment, to, expectedOperationGeneration));
            } catch (...) {
                answer.resolve(DisplayControlError::displayService(platform::DisplayErrorCode::failure));
            }
        });
    // A lane that is shutting down drops the task unrun; the caller must still hear back.
    if (!queued) answer.resolve(GammaCancellationError{});
    return answer;
}

} // namespace ulvo
