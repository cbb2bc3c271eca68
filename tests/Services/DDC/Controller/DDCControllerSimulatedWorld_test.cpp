/*
 * Runs the controller over a real DDCTransport and simulated monitors, so that probes and writes
 * are checked down to the value a monitor stores. One test compares a monitor that answers with a
 * built-in display that has no bus. The other takes a connection token, writes with it,
 * invalidates it and shows that the same write is then refused.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "Models/DDC/DDCResultCodeMessage.h"
#include "Services/DDC/Controller/DDCController.h"
#include "Services/DDC/Transport/DDCTransport.h"
#include "Services/DDC/Transport/SimulatedDDCWorldFixture.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

using test::SimulatedI2CWorld;

using test::safety;

// The controller over the in-process transport and the simulated monitors of the test world.
class DDCControllerSimulatedWorldTest : public test::SimulatedDDCWorldFixture {
protected:
    // Declared before the controller, which is constructed from it.
    std::shared_ptr<DDCTransport> transport = std::make_shared<DDCTransport>();
    DDCController controller{transport};
};

TEST_F(DDCControllerSimulatedWorldTest, ProbesTheMonitorsThatAreThereAndExplainsTheOthers) {
    const auto external = controller.probe(2, CancellationToken()).waitFor(safety);
    ASSERT_TRUE(external);
    EXPECT_EQ(external->busCount, 2U);
    EXPECT_EQ(external->values,
              (std::map<DDCVCPCode, DDCControlValue>{{DDCVCPCode::brightness, {DDCVCPCode::brightness, 50, 100}},
                                                     {DDCVCPCode::contrast, {DDCVCPCode::contrast, 75, 100}}}));
    // Two of the eight probed codes answered, which leaves 8 - 2 = 6 with a refusal text.
    EXPECT_EQ(external->unsupported.size(), 6U);
    EXPECT_FALSE(external->lastError.has_value());

    const auto builtIn = controller.probe(1, CancellationToken()).waitFor(safety);
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(*builtIn, (DDCSnapshot{1, 0, {}, {}, ddcResultCodeMessage(-1)}));
}

TEST_F(DDCControllerSimulatedWorldTest, WritesReachOnlyTheConnectionTheTokenNamed) {
    const auto token = controller.currentConnectionToken(3);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->connectorIdentity, SimulatedI2CWorld::edidMatchedMonitor);

    const auto written = controller.write(3, *token, DDCVCPCode::contrast, 40, CancellationToken()).waitFor(safety);
    EXPECT_EQ(written, DDCControlResult(DDCControlValue{DDCVCPCode::contrast, 40, 100}));
    // 0x12 is the VCP code for contrast, so this looks past the controller's answer at what the
    // monitor itself holds.
    EXPECT_EQ(storedValue(SimulatedI2CWorld::edidMatchedMonitor, 0x12), 40);

    controller.invalidateConnectionTokens();
    const auto refused = controller.write(3, *token, DDCVCPCode::contrast, 90, CancellationToken()).waitFor(safety);
    EXPECT_EQ(refused, DDCControlResult(DDCControllerError::connectionChanged()));
    // Still 40 and not 90: the refused write changed nothing on the monitor.
    EXPECT_EQ(storedValue(SimulatedI2CWorld::edidMatchedMonitor, 0x12), 40);
}

} // namespace
} // namespace ulvo
