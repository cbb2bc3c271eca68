/*
 * Runs the VCP dump end to end against the simulated I2C monitors: a runner on a background pool
 * works through a controller and an in-process transport, and the finished report is checked entry
 * by entry. Runner and sleeper share one manual clock, which the test body reads but does not
 * advance.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>

#include "Services/DDC/Controller/DDCController.h"
#include "Services/DDC/Dump/DDCVCPDumpRunner.h"
#include "Services/DDC/Transport/DDCTransport.h"
#include "Services/DDC/Transport/SimulatedDDCWorldFixture.h"
#include "Foundation/VirtualSleeper.h"

namespace ulvo {
namespace {

class DDCVCPDumpSimulatedWorldTest : public test::SimulatedDDCWorldFixture {
protected:
    void TearDown() override {
        // Puts any finite deadline on this clock in the past, before the base fixture is torn
        // down.
        clock.advance(std::numeric_limits<double>::infinity());
        test::SimulatedDDCWorldFixture::TearDown();
    }

    ManualClock clock;
    VirtualSleeper sleeper{clock};
    BackgroundExecutor pool{"vcp-dump"};
    std::shared_ptr<DDCController> controller = std::make_shared<DDCController>(std::make_shared<DDCTransport>());
    // Built from all the members above, so it must stay last: it is then destroyed first.
    DDCVCPDumpRunner runner{controller, clock, pool, sleeper};
};

TEST_F(DDCVCPDumpSimulatedWorldTest, DumpsASimulatedMonitorIntoAReport) {
    DisplaySnapshot display;
    display.id = 2;
    display.name = "Test U2";
    const auto result = runner.run(display, VCPDumpPrivacyMode::hardwareDetails, clock.now(), CancellationToken())
                            .waitFor(std::chrono::seconds(10));
    ASSERT_TRUE(result);
    const auto& report = result->report;
    EXPECT_FALSE(report.timedOut);
    EXPECT_FALSE(report.cancelled);
    ASSERT_EQ(report.entries.size(), 28U);
    EXPECT_EQ(report.entries[0], (VCPDumpEntry{"0x10", "Luminance / Brightness", VCPDumpEntryStatus::supported, "50%",
                                               50, 100, std::nullopt}));
    EXPECT_EQ(report.entries[1].value, "75%");
    // Only the first two codes are answered here, so entries 2 to 27 must be unsupported and say
    // why.
    for (std::size_t index = 2; index < report.entries.size(); ++index) {
        EXPECT_EQ(report.entries[index].status, VCPDumpEntryStatus::unsupported) << report.entries[index].code;
        EXPECT_TRUE(report.entries[index].message.has_value());
    }
    EXPECT_TRUE(report.jsonData().succeeded());
}

} // namespace
} // namespace ulvo
