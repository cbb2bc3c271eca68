#include "Services/Gamma/GammaIOExecutor.h"

#include <utility>

#include "Platform/PlatformErrors.h"

namespace ulvo {

GammaIOExecutor::GammaIOExecutor(std::shared_ptr<const GammaControlling> controller)
    : controller_(std::move(controller)), queue_(queueLabel) {}

PendingResult<GammaVerifiedWriteResult> GammaIOExecutor::applyWithReadBack(const ColorAdjustment& adjustment,
                                                                           DisplayID to,
                                                                           std::uint64_t expectedOperationGeneration) {
    PendingResult<GammaVerifiedWriteResult> answer;
    const bool queued = queue_.execute([controller = controller_, adjustment, to, expectedOperationGeneration, answer] {
        try {
            answer.resolve(controller->applyWithReadBack(adjustment, to, expectedOperationGeneration));
        } catch (...) {
            answer.resolve(DisplayControlError::coreGraphics(platform::DisplayErrorCode::failure));
        }
    });
    // A lane that is shutting down drops the task unrun; the caller must still hear back.
    if (!queued) answer.resolve(GammaCancellationError{});
    return answer;
}

} // namespace ulvo
