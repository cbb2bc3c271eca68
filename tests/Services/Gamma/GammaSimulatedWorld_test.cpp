/*
 * Runs the gamma controller against a simulated platform whose state lives in a world file, so a
 * write and its read-back go through the same stored hardware tables. Scripted faults make the
 * display refuse writes, return altered or short tables, or fail reads, and the tests check which
 * status or error comes out. A second platform object on the same file stands for another process.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Services/Gamma/GammaController.h"
#include "Services/Gamma/GammaIOExecutor.h"
#include "Services/Gamma/GammaReadBack.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using Status = GammaTransferTableEvidence::ReadBackStatus;
using platform::sim::SimulatedGammaPlatform;
using platform::sim::SimulatedWorldFile;

// Display 2 of the default world: an external monitor whose hardware tables hold 1024 entries.
constexpr DisplayID monitor = 2;

class GammaSimulatedWorldTest : public ::testing::Test {
protected:
    // The members depend on each other in this order: the world file lies in the folder, the
    // platform uses the world and the controller uses the platform. Destruction runs the other
    // way, so the folder goes last.
    test::TempDir dir;
    SimulatedWorldFile world{dir / "world.json"};
    std::shared_ptr<SimulatedGammaPlatform> platform = std::make_shared<SimulatedGammaPlatform>(world);
    GammaController controller{platform};

    // Far enough from neutral that its curve and the neutral one differ by more than the read-back
    // tolerance; the negative checks below depend on that.
    static ColorAdjustment evening() {
        ColorAdjustment adjustment;
        adjustment.warmth = 0.7;
        adjustment.gamma = 1.2;
        adjustment.softwareBrightness = 0.8;
        return adjustment;
    }

    // Reads the generation at the moment of the call, so the write is not stale. A refusal or
    // cancellation carries no evidence: that fails the test here, and the unavailable returned
    // afterwards only keeps the caller going.
    Status verify(const ColorAdjustment& adjustment) {
        const auto result = controller.applyWithReadBack(adjustment, monitor, controller.currentOperationGeneration());
        const auto* evidence = std::get_if<GammaTransferTableEvidence>(&result);
        EXPECT_NE(evidence, nullptr);
        return evidence ? evidence->readBackStatus : Status::unavailable;
    }

    void script(const SimulatedGammaPlatform::GammaFaults& faults) {
        // Each call replaces the earlier faults.
        ASSERT_TRUE(platform->setGammaFaults(monitor, faults));
    }
};

TEST_F(GammaSimulatedWorldTest, WrittenTablesReachTheWorldAndAreReadBackAtTheDisplaysOwnSize) {
    ASSERT_EQ(controller.apply(evening(), monitor), std::nullopt);

    // Another process sees the same hardware.
    SimulatedGammaPlatform otherProcess(world);
    ASSERT_EQ(otherProcess.gammaTableCapacity(monitor), 1024U);
    const auto read = otherProcess.getTransferTables(monitor, 1024);
    ASSERT_EQ(read.sampleCount, 1024U);
    EXPECT_TRUE(
        gammaChannelsMatch(controller.makeTransferTables(evening()).blue, read.tables.blue, gammaReadBackTolerance));
    // The same samples must not fit the neutral curve; otherwise the match above would also hold
    // for a display that ignored the write.
    EXPECT_FALSE(gammaChannelsMatch(controller.makeTransferTables(ColorAdjustment{}).blue, read.tables.blue,
                                    gammaReadBackTolerance));

    EXPECT_EQ(verify(evening()), Status::matched);
}

TEST_F(GammaSimulatedWorldTest, LossyReadBackIsJudgedAgainstTheTolerance) {
    // The tolerance is about 0.02, so an error of 0.01 passes and one of 0.05 does not.
    script({.readBackPerturbation = 0.01});
    EXPECT_EQ(verify(evening()), Status::matched);

    script({.readBackPerturbation = 0.05});
    EXPECT_EQ(verify(evening()), Status::mismatched);

    // Seven samples are one fewer than a comparison needs.
    script({.readSampleLimit = 7});
    EXPECT_EQ(verify(evening()), Status::unavailable);

    script({.readError = platform::DisplayErrorCode::cannotComplete});
    EXPECT_EQ(verify(evening()), Status::unavailable);
}

TEST_F(GammaSimulatedWorldTest, RefusedWriteAndRestore) {
    script({.setError = platform::DisplayErrorCode::rangeCheck});
    // The platform's code reaches the caller unchanged, as the number 1007.
    EXPECT_EQ(controller.apply(evening(), monitor), DisplayControlError::displayService(1007));

    // Empty faults lift the refusal, as the next write shows.
    script({});
    ASSERT_EQ(controller.apply(evening(), monitor), std::nullopt);
    // Captured before the restore, which moves the generation on. A write still carrying this
    // number must not bring the evening colours back.
    const std::uint64_t captured = controller.currentOperationGeneration();
    controller.restoreCalibratedColour();

    EXPECT_EQ(controller.applyWithReadBack(evening(), monitor, captured),
              GammaVerifiedWriteResult(GammaCancellationError{}));
    // Back on the profile's own curve, which is what the neutral adjustment writes.
    const auto read = platform->getTransferTables(monitor, 1024);
    ASSERT_EQ(read.error, 0);
    EXPECT_TRUE(gammaChannelsMatch(controller.makeTransferTables(ColorAdjustment{}).red, read.tables.red,
                                   gammaReadBackTolerance));
    // Shows that the cancelled write did not reach the display.
    EXPECT_FALSE(
        gammaChannelsMatch(controller.makeTransferTables(evening()).red, read.tables.red, gammaReadBackTolerance));
}

TEST_F(GammaSimulatedWorldTest, LabExecutorVerifiesAgainstTheWorld) {
    // The executor's copy accepts a generation read from the original controller and writes to the
    // same simulated display.
    GammaIOExecutor executor(std::make_shared<GammaController>(controller));
    const auto result = executor.applyWithReadBack(evening(), monitor, controller.currentOperationGeneration()).wait();
    EXPECT_EQ(result, GammaVerifiedWriteResult(GammaTransferTableEvidence{Status::matched}));
}

} // namespace
} // namespace ulvo
