#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayID.h"
#include "Foundation/PendingResult.h"
#include "Foundation/SerialExecutor.h"
#include "Services/Gamma/GammaControlling.h"

namespace ulvo {

// Runs the colour-path lab's verified writes off the main thread, one at a time for every
// display, on a lane of its own. Destroying the executor lets the queued writes finish first.
class GammaIOExecutor {
public:
    // "<reverse-DNS prefix>.gamma-lab-io".
    static constexpr const char* queueLabel = "com.pelloran.ulvo.gamma-lab-io";

    // `controller` should be a copy of the display store's, so that both pass one gate.
    explicit GammaIOExecutor(std::shared_ptr<const GammaControlling> controller);
    // Runs the writes on `lane` instead of a lane of its own; it must run one task at a time (tests
    // hand in a lane they drive themselves).
    GammaIOExecutor(std::shared_ptr<const GammaControlling> controller, std::shared_ptr<Executor> lane);
    GammaIOExecutor(const GammaIOExecutor&) = delete;
    GammaIOExecutor& operator=(const GammaIOExecutor&) = delete;

    // The controller's verified write, run on the lane. The result is answered exactly once, on
    // the lane's thread (or at once with a cancellation when the lane no longer takes work). A
    // write that ends in an exception is answered as a refused write, and the lane goes on.
    PendingResult<GammaVerifiedWriteResult> applyWithReadBack(const ColorAdjustment& adjustment, DisplayID to,
                                                              std::uint64_t expectedOperationGeneration);

    const std::string& label() const { return label_; }

private:
    std::shared_ptr<const GammaControlling> controller_;
    std::string label_ = queueLabel;
    std::shared_ptr<Executor> queue_;
};

} // namespace ulvo
