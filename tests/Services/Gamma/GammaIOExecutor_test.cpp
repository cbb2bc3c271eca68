#include "Services/Gamma/GammaIOExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Services/Gamma/FakeGammaPlatform.h"
#include "Services/Gamma/GammaController.h"

namespace ulvo {
namespace {

using Status = GammaTransferTableEvidence::ReadBackStatus;

// A controller that records where and how its verified writes ran, and can be told to throw.
class RecordingController final : public GammaControlling {
public:
    GammaTransferTables makeTransferTables(const ColorAdjustment& adjustment) const override
    {
        return ulvo::makeTransferTables(adjustment, 256);
    }
    std::optional<DisplayControlError> apply(const ColorAdjustment&, DisplayID) const override { return std::nullopt; }
    GammaVerifiedWriteResult applyWithReadBack(const ColorAdjustment&, DisplayID to, std::uint64_t) const override
    {
        const int running = ++running_;
        {
            std::lock_guard lock(mutex_);
            displays_.push_back(to);
            threads_.push_back(std::this_thread::get_id());
            mostAtOnce_ = std::max(mostAtOnce_, running);
        }
        --running_;
        if (to == throwingDisplay) throw std::runtime_error("display vanished");
        return GammaTransferTableEvidence{Status::matched};
    }
    std::uint64_t currentOperationGeneration() const override { return 0; }
    void invalidatePendingOperations() const override {}
    void restoreColorSyncSettings() const override {}

    static constexpr DisplayID throwingDisplay = 99;

    std::vector<DisplayID> displays() const
    {
        std::lock_guard lock(mutex_);
        return displays_;
    }
    std::vector<std::thread::id> threads() const
    {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    int mostAtOnce() const
    {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    mutable std::atomic<int> running_{0};
    mutable std::mutex mutex_;
    mutable std::vector<DisplayID> displays_;
    mutable std::vector<std::thread::id> threads_;
    mutable int mostAtOnce_ = 0;
};

TEST(GammaIOExecutorTest, RunsVerifiedWritesOneAtATimeOnItsOwnLaneAndAnswersEachOnce)
{
    auto controller = std::make_shared<RecordingController>();
    std::vector<int> answers(4, 0);
    {
        GammaIOExecutor executor(controller);
        EXPECT_EQ(executor.label(), "com.pelloran.ulvo.gamma-lab-io");
        for (DisplayID display = 0; display < 4; ++display) {
            executor.applyWithReadBack(ColorAdjustment{}, display, 0).onResolved([&answers, display](const auto& result) {
                EXPECT_EQ(result, GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
                ++answers[display];
            });
        }
        // Leaving the scope lets every queued write finish before the lane ends.
    }

    EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(controller->displays(), (std::vector<DisplayID>{0, 1, 2, 3}));
    EXPECT_EQ(controller->mostAtOnce(), 1);
    const auto threads = controller->threads();
    for (const auto& thread : threads) {
        EXPECT_EQ(thread, threads.front());
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

TEST(GammaIOExecutorTest, WriteThatThrowsIsAnsweredOnceAsRefusedAndTheLaneGoesOn)
{
    auto controller = std::make_shared<RecordingController>();
    GammaIOExecutor executor(controller);
    int answers = 0;

    auto failed = executor.applyWithReadBack(ColorAdjustment{}, RecordingController::throwingDisplay, 0);
    failed.onResolved([&answers](const auto&) { ++answers; });
    const auto next = executor.applyWithReadBack(ColorAdjustment{}, 1, 0).wait();

    EXPECT_EQ(failed.wait(), GammaVerifiedWriteResult(DisplayControlError::coreGraphics(platform::DisplayErrorCode::failure)));
    EXPECT_EQ(next, GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
    EXPECT_EQ(answers, 1);
}

TEST(GammaIOExecutorTest, PassesTheStoreControllersGate)
{
    auto platform = std::make_shared<test::gamma::FakeGammaPlatform>();
    const GammaController storeController(platform);
    GammaIOExecutor executor(std::make_shared<GammaController>(storeController));

    const std::uint64_t captured = storeController.currentOperationGeneration();
    storeController.invalidatePendingOperations();
    const auto stale = executor.applyWithReadBack(ColorAdjustment{}, 2, captured).wait();
    const auto current =
        executor.applyWithReadBack(ColorAdjustment{}, 2, storeController.currentOperationGeneration()).wait();

    EXPECT_EQ(stale, GammaVerifiedWriteResult(GammaCancellationError{}));
    EXPECT_EQ(current, GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
    EXPECT_EQ(platform->setCalls(), 1);
}

} // namespace
} // namespace ulvo
