/*
 * Checks how queued gamma writes are run and answered. A fake controller records displays, threads
 * and overlap for the first test and throws on demand for the second, so order and single answers
 * can be checked without hardware. The last test puts a real controller over a fake platform,
 * where a generation captured from one controller decides whether a write made through its copy
 * still runs.
 */
#include "Services/Gamma/GammaIOExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Services/Gamma/GammaController.h"
#include "Support/Fakes/FakeGammaController.h"
#include "Support/Fakes/FakeGammaPlatform.h"

namespace ulvo {
namespace {

using Status = GammaTransferTableEvidence::ReadBackStatus;

TEST(GammaIOExecutorTest, RunsVerifiedWritesOneAtATimeOnItsOwnLaneAndAnswersEachOnce) {
    auto controller = std::make_shared<test::FakeGammaController>();
    // Declared outside the scope below because the callbacks write into it until the executor has
    // finished its queue. One slot per display makes a lost or doubled answer visible as 0 or 2.
    std::vector<int> answers(4, 0);
    {
        GammaIOExecutor executor(controller);
        EXPECT_EQ(executor.label(), "com.pelloran.ulvo.gamma-lab-io");
        for (DisplayID display = 0; display < 4; ++display) {
            executor.applyWithReadBack(ColorAdjustment{}, display, 0)
                .onResolved([&answers, display](const auto& result) {
                    EXPECT_EQ(result, GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
                    ++answers[display];
                });
        }
        // Leaving the scope lets every queued write finish before the lane ends.
    }

    EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(controller->verifiedDisplays(), (std::vector<DisplayID>{0, 1, 2, 3}));
    EXPECT_EQ(controller->mostAtOnce(), 1);
    // Every write must share one thread, and that thread must not be the caller's.
    const auto threads = controller->threads();
    for (const auto& thread : threads) {
        EXPECT_EQ(thread, threads.front());
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

TEST(GammaIOExecutorTest, WriteThatThrowsIsAnsweredOnceAsRefusedAndTheLaneGoesOn) {
    auto controller = std::make_shared<test::FakeGammaController>();
    GammaIOExecutor executor(controller);
    int answers = 0;

    auto failed = executor.applyWithReadBack(ColorAdjustment{}, test::FakeGammaController::throwingDisplay, 0);
    failed.onResolved([&answers](const auto&) { ++answers; });
    // Queued behind the throwing write, so its result shows that the exception did not end the
    // lane.
    const auto next = executor.applyWithReadBack(ColorAdjustment{}, 1, 0).wait();

    EXPECT_EQ(failed.wait(),
              GammaVerifiedWriteResult(DisplayControlError::displayService(platform::DisplayErrorCode::failure)));
    EXPECT_EQ(next, GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
    EXPECT_EQ(answers, 1);
}

TEST(GammaIOExecutorTest, PassesTheStoreControllersGate) {
    auto platform = std::make_shared<test::FakeGammaPlatform>();
    const GammaController storeController(platform);
    // The executor gets a copy of the controller, so the cancellation below works only if copies
    // share one gate.
    GammaIOExecutor executor(std::make_shared<GammaController>(storeController));

    const std::uint64_t captured = storeController.currentOperationGeneration();
    storeController.invalidatePendingOperations();
    const auto stale = executor.applyWithReadBack(ColorAdjustment{}, 2, captured).wait();
    const auto current =
        executor.applyWithReadBack(ColorAdjustment{}, 2, storeController.currentOperationGeneration()).wait();

    EXPECT_EQ(stale, GammaVerifiedWriteResult(GammaCancellationError{}));
    EXPECT_EQ(current, GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
    // Two writes were asked for and one reached the platform: the stale one was stopped before it
    // set any table.
    EXPECT_EQ(platform->setCalls(), 1);
}

} // namespace
} // namespace ulvo
