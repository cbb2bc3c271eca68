/*
 * Checks that a connection is usable only for the hot-plug epoch it was resolved in. The library
 * keeps one process-wide state, an epoch with a top bit that marks a reconfiguration in progress;
 * beginning and ending a reconfiguration each advance the epoch. The tests change that state
 * before, between and during transactions, through posted notices, hooks in the simulated
 * platform, or direct access. They expect -10 in place of a value or a completed write, and check
 * how far each call got by the transfers, lookups and sleeps recorded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "DDCCI/DDCCIStateAccess.h"
#include "DDCCI/DDCCITestFixture.h"

namespace ulvo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The top bit of the state is the flag, which leaves the low 63 bits for the epoch.
constexpr std::uint64_t inProgress = std::uint64_t{1} << 63;
// The largest epoch that fits below the flag. Adding 1 would carry into the flag bit, which is why
// the epoch has to wrap here.
constexpr std::uint64_t lastEpoch = inProgress - 1;

class DDCCIEpochTest : public DDCCITest {
protected:
    // The registration flag is process-wide, so a test that clears it would make the tests after
    // it fail with -10.
    void TearDown() override {
        ddc_test_set_callback_registered(true);
        DDCCITest::TearDown();
    }

    // Uses EXPECT because the fatal ASSERT macros work only in functions that return void. After a
    // failure the test goes on with whatever the call left in the connection.
    DDCCIConnection resolve(std::uint32_t display) {
        DDCCIConnection connection;
        EXPECT_EQ(DDCCIResolveConnection(display, &connection), DDCCIResultSuccess);
        return connection;
    }

    // Returns just the result code; the values read are dropped.
    std::int32_t read(const DDCCIConnection& connection) {
        std::uint16_t current = 0;
        std::uint16_t maximum = 0;
        return DDCCIReadVCPForConnection(connection.displayID, connection.connectorIdentity,
                                               connection.hotplugEpoch, 0x10, &current, &maximum);
    }
};

TEST_F(DDCCIEpochTest, OneReconfigurationAdvancesTheEpochTwiceWhateverItTouches) {
    // Expected values are relative to this one, as the epoch need not start at a fixed number.
    const auto start = DDCCICurrentHotplugEpoch();
    ASSERT_NE(start, 0u);

    // A closing notice with nothing open changes nothing.
    ulvo_i2c_post_reconfiguration(2, 0);
    EXPECT_EQ(DDCCICurrentHotplugEpoch(), start);

    for (std::uint32_t display : {1u, 2u, 3u})
        ulvo_i2c_post_reconfiguration(display, ULVO_I2C_BEGIN_CONFIGURATION_FLAG);
    // Three opening notices count as one reconfiguration. The epoch is reported without the flag,
    // which only the raw state below shows. Starting from 5, the state goes to 6 with the flag and
    // ends at 7 without it.
    EXPECT_EQ(DDCCICurrentHotplugEpoch(), start + 1);
    EXPECT_EQ(ddc_test_hotplug_state(), (start + 1) | inProgress);
    for (std::uint32_t display : {1u, 2u, 3u}) ulvo_i2c_post_reconfiguration(display, 0x10);
    EXPECT_EQ(ddc_test_hotplug_state(), start + 2);
}

TEST_F(DDCCIEpochTest, AdvanceKeepsAReconfigurationInProgress) {
    const auto start = DDCCICurrentHotplugEpoch();
    beginReconfiguration();
    // Beginning took the first step and this call takes the second, leaving the flag set. Clearing
    // it here would let the resolve below succeed in the middle of a reconfiguration.
    EXPECT_EQ(DDCCIAdvanceHotplugEpoch(), start + 2);
    EXPECT_EQ(ddc_test_hotplug_state(), (start + 2) | inProgress);
    DDCCIConnection connection;
    EXPECT_EQ(DDCCIResolveConnection(2, &connection), -10);
    endReconfiguration();
    EXPECT_EQ(DDCCICurrentHotplugEpoch(), start + 3);
}

TEST_F(DDCCIEpochTest, WrapsToOneNeverToZero) {
    ddc_test_replace_hotplug_state(lastEpoch);
    // The epoch skips 0, which is what the library reports when it has no valid epoch.
    EXPECT_EQ(DDCCIAdvanceHotplugEpoch(), 1u);

    ddc_test_replace_hotplug_state(lastEpoch);
    beginReconfiguration();
    // The wrap happens together with setting the flag, and the flag must survive it.
    EXPECT_EQ(ddc_test_hotplug_state(), 1u | inProgress);
    endReconfiguration();
    EXPECT_EQ(DDCCICurrentHotplugEpoch(), 2u);

    // A connection made at the last epoch goes stale across the wrap; one
    // made after it works.
    ddc_test_replace_hotplug_state(lastEpoch);
    const auto before = resolve(2);
    EXPECT_EQ(before.hotplugEpoch, lastEpoch);
    EXPECT_EQ(DDCCIAdvanceHotplugEpoch(), 1u);
    // Staleness is a matter of inequality, not order: epoch 1 is smaller than the connection's,
    // yet the connection is refused.
    EXPECT_EQ(read(before), -10);
    const auto after = resolve(2);
    EXPECT_EQ(after.hotplugEpoch, 1u);
    EXPECT_EQ(read(after), 0);
}

TEST_F(DDCCIEpochTest, StaleEpochNeverReachesTheBus) {
    const auto connection = resolve(2);
    const auto monitorBus = resolve(3);
    // Advancing alone makes both connections stale; no reconfiguration is open at this point.
    DDCCIAdvanceHotplugEpoch();

    std::uint32_t buses = 7;
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    for (const auto& stale : {connection, monitorBus}) {
        SCOPED_TRACE(stale.displayID);
        EXPECT_EQ(read(stale), -10);
        EXPECT_EQ(
            DDCCIWriteVCPForConnection(stale.displayID, stale.connectorIdentity, stale.hotplugEpoch, 0x10, 1),
            -10);
        EXPECT_EQ(
            DDCCIAvailabilityForConnection(stale.displayID, stale.connectorIdentity, stale.hotplugEpoch, &buses),
            -10);
        // A refused call clears the count instead of leaving the 7 it started with.
        EXPECT_EQ(buses, 0u);
    }
    // Epoch 0 is not a wildcard, unlike identity 0, which is accepted for any connection.
    EXPECT_EQ(DDCCIReadVCPForConnection(2, connection.connectorIdentity, 0, 0x10, &current, &maximum), -10);
    EXPECT_THAT(recorder->transfers, IsEmpty());
}

TEST_F(DDCCIEpochTest, ConnectionToAnotherConnectorOrBusHasChanged) {
    const auto epoch = DDCCICurrentHotplugEpoch();
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    // The connector and the monitor bus of the two monitors swapped.
    EXPECT_EQ(DDCCIReadVCPForConnection(2, SimulatedI2CWorld::edidMatchedMonitor, epoch, 0x10, &current, &maximum),
              -10);
    // The epoch is current in these calls, so the -10 comes from the identity alone.
    EXPECT_EQ(DDCCIWriteVCPForConnection(3, SimulatedI2CWorld::connectorMonitor, epoch, 0x10, 1), -10);
    std::uint32_t buses = 0;
    EXPECT_EQ(DDCCIAvailabilityForConnection(3, SimulatedI2CWorld::offlineMonitor, epoch, &buses), -10);
    EXPECT_THAT(recorder->transfers, IsEmpty());

    // 0 accepts whatever carries the display's I2C.
    EXPECT_EQ(DDCCIAvailabilityForConnection(3, 0, epoch, &buses), 0);
    EXPECT_EQ(buses, 1u);
    EXPECT_EQ(DDCCIAvailabilityForConnection(2, 0, epoch, &buses), 0);
    // Display 2's connector has two buses in this world, so a failing first bus would normally
    // leave another to try.
    EXPECT_EQ(buses, 2u);
}

// A reconfiguration that begins while a transaction is on the wire: the
// transaction reports the change instead of a value, and is not retried.
struct MidTransactionCase {
    std::string name;
    std::uint32_t display;
    bool write;
    // Otherwise in the I2C platform's reply delay.
    bool inLibraryWait;
    // What still goes out although the result is -10. A read over a monitor bus stops after its
    // request, while over a connector request and reply are one transfer that is already complete.
    std::vector<std::string> wire;
    friend void PrintTo(const MidTransactionCase& value, std::ostream* os) { *os << value.name; }
};

class DDCCIMidTransactionTest : public DDCCIEpochTest,
                                      public ::testing::WithParamInterface<MidTransactionCase> {};

TEST_P(DDCCIMidTransactionTest, ReportsTheConnectionChanged) {
    const auto& param = GetParam();
    // Resolved before the hook is set, so the change falls inside the transaction and not into
    // resolving.
    const auto connection = resolve(param.display);
    if (param.inLibraryWait)
        duringLibrarySleep() = [] { beginReconfiguration(); };
    else
        duringPlatformSleep = [] { beginReconfiguration(); };

    std::uint16_t current = 0xAAAA;
    std::uint16_t maximum = 0xAAAA;
    const auto result = param.write
                            ? DDCCIWriteVCPForConnection(param.display, connection.connectorIdentity,
                                                               connection.hotplugEpoch, 0x10, 50)
                            : DDCCIReadVCPForConnection(param.display, connection.connectorIdentity,
                                                              connection.hotplugEpoch, 0x10, &current, &maximum);
    EXPECT_EQ(result, -10);
    // A failed read sets both outputs to 0, so the value from the reply does not leak out. A write
    // does not get these variables, and they keep 0xAAAA.
    EXPECT_EQ(current, param.write ? 0xAAAA : 0);
    EXPECT_EQ(maximum, param.write ? 0xAAAA : 0);
    EXPECT_THAT(wire(), ::testing::ElementsAreArray(param.wire));
}

INSTANTIATE_TEST_SUITE_P(
    Transactions, DDCCIMidTransactionTest,
    ::testing::Values(
        MidTransactionCase{"ReadOverMonitorBusBetweenRequestAndReply", 3, false, true, {"monitorBus: 6E 51 82 01 10 AC"}},
        MidTransactionCase{"ReadOverConnectorBeforeTheReply",
                           2,
                           false,
                           false,
                           {"bus 0: 6E 51 82 01 10 AC | 40 ms | 6F 51 x11 -> 6E 88 02 00 10 00 00 64 00 32 F2"}},
        MidTransactionCase{"WriteOverConnectorWhileSettling", 2, true, true, {"bus 0: 6E 51 84 03 10 00 32 9A"}},
        MidTransactionCase{"WriteOverMonitorBusWhileSettling", 3, true, true, {"monitorBus: 6E 51 84 03 10 00 32 9A"}}),
    [](const auto& info) { return info.param.name; });

// A bus that fails while a reconfiguration begins: the next bus may already
// lead to another monitor, and the failure itself is not what the caller
// should act on.
TEST_F(DDCCIEpochTest, ReconfigurationDuringAFailingBusIsReportedAsSuch) {
    // The transfer fails and the epoch changes in the same moment, so the library has two errors
    // to choose from. The change has to win, or the caller would see a bus error and keep using a
    // stale connection.
    recorder->alterTransfer = [](const platform::I2CTarget&, platform::I2CTransferResult& result) {
        beginReconfiguration();
        result = {ULVO_I2C_NOT_ACKNOWLEDGED, 0, {}};
    };
    EXPECT_EQ(read(resolve(2)), -10);
    // One transfer although the connector has two buses: the second is not tried once the epoch
    // has moved.
    EXPECT_EQ(recorder->transfers.size(), 1u);
    // Resolving again below would fail while the reconfiguration is open.
    endReconfiguration();

    // The last bus of a write.
    useWorld(platform::sim::makeDefaultWorld());
    // Set again for the new world, in which display 2 has a single bus, so there is no further bus
    // whose check could notice the change.
    recorder->alterTransfer = [](const platform::I2CTarget&, platform::I2CTransferResult& result) {
        beginReconfiguration();
        result = {ULVO_I2C_NOT_ACKNOWLEDGED, 0, {}};
    };
    const auto connection = resolve(2);
    EXPECT_EQ(DDCCIWriteVCPForConnection(2, connection.connectorIdentity, connection.hotplugEpoch, 0x10, 1), -10);
    EXPECT_EQ(recorder->transfers.size(), 1u);
    // A write that failed has nothing to settle, so the 40 ms wait is left out.
    EXPECT_THAT(librarySleeps(), IsEmpty());
}

TEST_F(DDCCIEpochTest, ResolvingStartsAgainAfterAReconfiguration) {
    const auto start = DDCCICurrentHotplugEpoch();
    int reconfigurations = 1;
    recorder->beforeIdentity = [&] {
        // Lets the first lookup trigger one reconfiguration; the counter then stands at 0 and
        // later lookups pass undisturbed.
        if (reconfigurations-- <= 0) return;
        beginReconfiguration();
        endReconfiguration();
    };
    DDCCIConnection connection;
    ASSERT_EQ(DDCCIResolveConnection(3, &connection), 0);
    // The begin and the end moved the epoch by one each, and the connection carries the epoch of
    // the attempt that succeeded.
    EXPECT_EQ(connection.hotplugEpoch, start + 2);
    EXPECT_EQ(connection.connectorIdentity, SimulatedI2CWorld::edidMatchedMonitor);
}

TEST_F(DDCCIEpochTest, ResolvingGivesUpAfterThreeAttempts) {
    // The reconfiguration is over by the time the lookup returns, so the flag is clear again and
    // only the changed epoch reveals it.
    recorder->beforeIdentity = [] {
        beginReconfiguration();
        endReconfiguration();
    };
    DDCCIConnection connection;
    connection.displayID = 99;
    EXPECT_EQ(DDCCIResolveConnection(2, &connection), -10);
    // A failed resolve clears the connection, including the 99 put there beforehand.
    EXPECT_EQ(connection.displayID, 0u);
    // Each attempt stops at the check after taking the connector.
    EXPECT_EQ(recorder->identityCalls, 3);
    EXPECT_EQ(recorder->connectorCalls, 3);
    EXPECT_EQ(recorder->monitorBusesCalls, 0);

    // During a reconfiguration no attempt gets as far as the platform.
    recorder->beforeIdentity = nullptr;
    // Counting starts again so that the zeros below speak for the open reconfiguration alone.
    recorder->identityCalls = 0;
    recorder->connectorCalls = 0;
    beginReconfiguration();
    EXPECT_EQ(DDCCIResolveConnection(2, &connection), -10);
    std::uint32_t buses = 5;
    EXPECT_EQ(DDCCIAvailability(2, &buses), -10);
    EXPECT_EQ(buses, 0u);
    EXPECT_EQ(DDCCIWriteVCP(2, 0x10, 1), -10);
    EXPECT_EQ(recorder->identityCalls, 0);
    EXPECT_EQ(recorder->connectorCalls, 0);
    EXPECT_THAT(recorder->transfers, IsEmpty());
    EXPECT_THAT(librarySleeps(), IsEmpty());
}

TEST_F(DDCCIEpochTest, WithoutReconfigurationNoticesNothingIsTrusted) {
    // Saved to show that advancing without registration leaves the stored state untouched, even
    // though the epoch is then reported as 0.
    const auto state = ddc_test_hotplug_state();
    // Made while notices still arrive. Its epoch stays equal to the stored one, so the later -10
    // is due to the missing registration and not to staleness.
    const auto connection = resolve(2);
    ddc_test_set_callback_registered(false);

    EXPECT_EQ(DDCCICurrentHotplugEpoch(), 0u);
    EXPECT_EQ(DDCCIAdvanceHotplugEpoch(), 0u);
    EXPECT_EQ(ddc_test_hotplug_state(), state);

    DDCCIConnection resolved;
    EXPECT_EQ(DDCCIResolveConnection(2, &resolved), -10);
    EXPECT_EQ(DDCCIAvailability(3, nullptr), -10);
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    EXPECT_EQ(DDCCIReadVCP(3, 0x10, &current, &maximum), -10);
    EXPECT_EQ(read(connection), -10);
    EXPECT_EQ(DDCCIWriteVCP(2, 0x10, 1), -10);
    EXPECT_THAT(recorder->transfers, IsEmpty());
}

} // namespace
} // namespace ulvo::test
