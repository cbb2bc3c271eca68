/*
 * Tests the in-process transport against the simulated monitors. A display ID is first resolved to
 * a connection, which holds the monitor's registry ID and the hotplug epoch of that moment, and
 * later operations go through that connection. Once the epoch moves, connections made earlier are
 * refused and the display must be resolved again.
 */
#include <gtest/gtest.h>

#include "DDCCI/DDCCI.h"
#include "Services/DDC/Transport/DDCTransport.h"
#include "Services/DDC/Transport/SimulatedDDCWorldFixture.h"

namespace ulvo {
namespace {

using test::SimulatedI2CWorld;

class DDCTransportTest : public test::SimulatedDDCWorldFixture {
protected:
    DDCTransport transport;
};

TEST_F(DDCTransportTest, ResolvesExternalDisplaysToTheirPhysicalConnection) {
    // Read before anything is resolved, so the comparison also shows that resolving leaves the
    // epoch alone.
    const auto epoch = transport.currentHotplugEpoch();
    struct Case {
        std::uint32_t displayID;
        std::optional<DDCConnectionContext> expected;
    };
    const Case cases[] = {
        {2, DDCConnectionContext{2,
                                 {SimulatedI2CWorld::connectorMonitor, epoch},
                                 DDCPhysicalConnection{SimulatedI2CWorld::connectorMonitor}}},
        {3, DDCConnectionContext{3,
                                 {SimulatedI2CWorld::edidMatchedMonitor, epoch},
                                 DDCPhysicalConnection{SimulatedI2CWorld::edidMatchedMonitor}}},
        {1, std::nullopt}, // built in
        {4, std::nullopt}, // offline
        {9, std::nullopt}, // unknown
    };
    for (const auto& c : cases) EXPECT_EQ(transport.connectionContext(c.displayID), c.expected) << c.displayID;
}

TEST_F(DDCTransportTest, ReadsAndWritesThroughAResolvedConnection) {
    const auto connection = transport.connectionContext(3);
    ASSERT_TRUE(connection);
    EXPECT_EQ(transport.availability(*connection), (DDCTransportAvailability{0, 1}));
    // The std::uint32_t picks the overload that takes a display ID and needs no resolved
    // connection.
    EXPECT_EQ(transport.availability(std::uint32_t{2}), (DDCTransportAvailability{0, 2}));
    EXPECT_EQ(transport.read(*connection, DDCVCPCode::contrast), (DDCTransportReadResult{0, 75, 100}));
    EXPECT_EQ(transport.write(*connection, DDCVCPCode::contrast, 40), 0);
    EXPECT_EQ(transport.read(*connection, DDCVCPCode::contrast), (DDCTransportReadResult{0, 40, 100}));
    EXPECT_EQ(storedValue(SimulatedI2CWorld::edidMatchedMonitor, 0x12), 40);
    // The other monitor still has its 75, so the 40 went to display 3 alone.
    EXPECT_EQ(storedValue(SimulatedI2CWorld::connectorMonitor, 0x12), 75);
}

TEST_F(DDCTransportTest, RefusesAConnectionOnceTheEpochHasMoved) {
    const auto connection = transport.connectionContext(2);
    ASSERT_TRUE(connection);
    transport.advanceHotplugEpoch();
    EXPECT_NE(transport.currentHotplugEpoch(), connection->token.hotplugEpoch);

    EXPECT_EQ(transport.read(*connection, DDCVCPCode::brightness).status, -10);
    EXPECT_EQ(transport.write(*connection, DDCVCPCode::brightness, 90), -10);
    EXPECT_EQ(transport.availability(*connection), (DDCTransportAvailability{-10, 0}));
    // The refused write carried 90; the stored 50 shows that it was stopped before it reached the
    // monitor.
    EXPECT_EQ(storedValue(SimulatedI2CWorld::connectorMonitor, 0x10), 50);

    // Resolved again, the same monitor is reachable at the new epoch.
    const auto renamed = transport.connectionContext(2);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->token.hotplugEpoch, transport.currentHotplugEpoch());
    // The same write that was just refused now succeeds, so the old epoch was the only obstacle.
    EXPECT_EQ(transport.write(*renamed, DDCVCPCode::brightness, 90), 0);
    EXPECT_EQ(storedValue(SimulatedI2CWorld::connectorMonitor, 0x10), 90);
}

} // namespace
} // namespace ulvo
