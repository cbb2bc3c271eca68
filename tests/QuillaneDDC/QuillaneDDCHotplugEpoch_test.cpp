/*
 * Checks that DDC calls hold only for the hotplug epoch in which their connection was resolved. A
 * test typically resolves a connection, which carries a display ID, a connector identity and the
 * epoch of that moment, then moves the epoch and expects calls with the old values to return -10.
 * The epoch and a flag for an open reconfiguration share one 64-bit state, which the ddc_test_
 * functions read and replace. Hooks on the recorder and on the two sleeps start a reconfiguration
 * at a chosen point inside a call, and the recorded transfers show how far the call got.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "QuillaneDDC/QuillaneDDCStateAccess.h"
#include "QuillaneDDC/QuillaneDDCTestFixture.h"

namespace ulvo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The top bit of the state marks an open reconfiguration and the lower 63 bits hold the epoch.
// lastEpoch has all 63 lower bits set, so a plain increment would carry into the flag and leave an
// epoch of 0.
constexpr std::uint64_t inProgress = std::uint64_t{1} << 63;
constexpr std::uint64_t lastEpoch = inProgress - 1;

class QuillaneDDCEpochTest : public QuillaneDDCTest {
protected:
    // One test switches the registration off through a free function, so the setting does not end
    // with the fixture. Putting it back here keeps the tests that follow from starting with an
    // epoch of 0.
    void TearDown() override {
        ddc_test_set_callback_registered(true);
        QuillaneDDCTest::TearDown();
    }

    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
    // resolve the test therefore goes on with whatever the connection holds.
    QuillaneDDCConnection resolve(std::uint32_t display) {
        QuillaneDDCConnection connection;
        EXPECT_EQ(QuillaneDDCResolveConnection(display, &connection), QuillaneDDCResultSuccess);
        return connection;
    }

    // Hands back the three values exactly as they were captured, so a connection from an earlier
    // epoch stays stale. Only the result code comes out; the two values read are dropped.
    std::int32_t read(const QuillaneDDCConnection& connection) {
        std::uint16_t current = 0;
        std::uint16_t maximum = 0;
        return QuillaneDDCReadVCPForConnection(connection.displayID, connection.connectorIdentity,
                                               connection.hotplugEpoch, 0x10, &current, &maximum);
    }
};

TEST_F(QuillaneDDCEpochTest, OneReconfigurationAdvancesTheEpochTwiceWhateverItTouches) {
    const auto start = QuillaneDDCCurrentHotplugEpoch();
    // 0 is what the epoch reads as when no reconfiguration notices arrive, so a start of 0 would
    // mean the sums below test nothing.
    ASSERT_NE(start, 0u);

    // A closing notice with nothing open changes nothing.
    ulvo_i2c_post_reconfiguration(2, 0);
    EXPECT_EQ(QuillaneDDCCurrentHotplugEpoch(), start);

    // The first notice opens the reconfiguration and the other two join it, so three displays move
    // the epoch by one. From a start of 5 the state becomes 6 with the flag set, and after the
    // closing notices 7 with the flag clear.
    for (std::uint32_t display : {1u, 2u, 3u})
        ulvo_i2c_post_reconfiguration(display, ULVO_I2C_BEGIN_CONFIGURATION_FLAG);
    // The current epoch is reported without the flag; only the raw state on the next line shows
    // it.
    EXPECT_EQ(QuillaneDDCCurrentHotplugEpoch(), start + 1);
    EXPECT_EQ(ddc_test_hotplug_state(), (start + 1) | inProgress);
    for (std::uint32_t display : {1u, 2u, 3u}) ulvo_i2c_post_reconfiguration(display, 0x10);
    EXPECT_EQ(ddc_test_hotplug_state(), start + 2);
}

TEST_F(QuillaneDDCEpochTest, AdvanceKeepsAReconfigurationInProgress) {
    const auto start = QuillaneDDCCurrentHotplugEpoch();
    beginReconfiguration();
    // The opening notice accounts for the first step and the explicit advance for the second. The
    // advance must leave the top bit set, or the resolve below could succeed in the middle of a
    // reconfiguration.
    EXPECT_EQ(QuillaneDDCAdvanceHotplugEpoch(), start + 2);
    EXPECT_EQ(ddc_test_hotplug_state(), (start + 2) | inProgress);
    QuillaneDDCConnection connection;
    EXPECT_EQ(QuillaneDDCResolveConnection(2, &connection), -10);
    endReconfiguration();
    EXPECT_EQ(QuillaneDDCCurrentHotplugEpoch(), start + 3);
}

// Epoch 0 has to be skipped because it stands for having no valid epoch. The wrap is tried both
// through the explicit advance and through an opening notice, which must set the flag in the same
// step.
TEST_F(QuillaneDDCEpochTest, WrapsToOneNeverToZero) {
    ddc_test_replace_hotplug_state(lastEpoch);
    EXPECT_EQ(QuillaneDDCAdvanceHotplugEpoch(), 1u);

    ddc_test_replace_hotplug_state(lastEpoch);
    beginReconfiguration();
    EXPECT_EQ(ddc_test_hotplug_state(), 1u | inProgress);
    // Closing counts as a step of its own, so the wrapped epoch goes from 1 to 2.
    endReconfiguration();
    EXPECT_EQ(QuillaneDDCCurrentHotplugEpoch(), 2u);

    // A connection made at the last epoch goes stale across the wrap; one
    // made after it works.
    ddc_test_replace_hotplug_state(lastEpoch);
    const auto before = resolve(2);
    EXPECT_EQ(before.hotplugEpoch, lastEpoch);
    EXPECT_EQ(QuillaneDDCAdvanceHotplugEpoch(), 1u);
    EXPECT_EQ(read(before), -10);
    const auto after = resolve(2);
    EXPECT_EQ(after.hotplugEpoch, 1u);
    EXPECT_EQ(read(after), 0);
}

TEST_F(QuillaneDDCEpochTest, StaleEpochNeverReachesTheBus) {
    const auto connection = resolve(2);
    const auto service = resolve(3);
    // Neither monitor has moved, yet one advance is enough to make both connections stale.
    QuillaneDDCAdvanceHotplugEpoch();

    // Starts at a value other than 0 so that the check in the loop shows the refused call clearing
    // the count. Only the first round proves this, since buses is already 0 in the second.
    std::uint32_t buses = 7;
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    for (const auto& stale : {connection, service}) {
        SCOPED_TRACE(stale.displayID);
        EXPECT_EQ(read(stale), -10);
        EXPECT_EQ(
            QuillaneDDCWriteVCPForConnection(stale.displayID, stale.connectorIdentity, stale.hotplugEpoch, 0x10, 1),
            -10);
        EXPECT_EQ(
            QuillaneDDCAvailabilityForConnection(stale.displayID, stale.connectorIdentity, stale.hotplugEpoch, &buses),
            -10);
        EXPECT_EQ(buses, 0u);
    }
    // The identity is right here and only the epoch is 0. Unlike an identity of 0, which the next
    // test shows to be accepted, an epoch of 0 is no wildcard.
    EXPECT_EQ(QuillaneDDCReadVCPForConnection(2, connection.connectorIdentity, 0, 0x10, &current, &maximum), -10);
    EXPECT_THAT(recorder->transfers, IsEmpty());
}

TEST_F(QuillaneDDCEpochTest, ConnectionToAnotherRegistryEntryHasChanged) {
    // The epoch is current throughout this test, so a -10 can come only from the connector
    // identity.
    const auto epoch = QuillaneDDCCurrentHotplugEpoch();
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    // The framebuffer and the service of the two monitors swapped.
    EXPECT_EQ(QuillaneDDCReadVCPForConnection(2, SimulatedI2CWorld::serviceMonitor, epoch, 0x10, &current, &maximum),
              -10);
    EXPECT_EQ(QuillaneDDCWriteVCPForConnection(3, SimulatedI2CWorld::framebufferMonitor, epoch, 0x10, 1), -10);
    std::uint32_t buses = 0;
    EXPECT_EQ(QuillaneDDCAvailabilityForConnection(3, SimulatedI2CWorld::offlineMonitor, epoch, &buses), -10);
    EXPECT_THAT(recorder->transfers, IsEmpty());

    // 0 accepts whatever carries the display's I2C.
    EXPECT_EQ(QuillaneDDCAvailabilityForConnection(3, 0, epoch, &buses), 0);
    // Display 3 is carried by a service and counts one bus, while display 2 has a framebuffer with
    // two. The tests of a failing bus rely on that second bus being there to try.
    EXPECT_EQ(buses, 1u);
    EXPECT_EQ(QuillaneDDCAvailabilityForConnection(2, 0, epoch, &buses), 0);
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
    // The expected transfers in order, written as text. A single entry per case also proves that
    // nothing was retried and no other bus was tried.
    std::vector<std::string> wire;
    friend void PrintTo(const MidTransactionCase& value, std::ostream* os) { *os << value.name; }
};

// Takes the parameter through WithParamInterface because the epoch fixture already derives from
// gtest's Test; TestWithParam would bring in that base a second time.
class QuillaneDDCMidTransactionTest : public QuillaneDDCEpochTest,
                                      public ::testing::WithParamInterface<MidTransactionCase> {};

TEST_P(QuillaneDDCMidTransactionTest, ReportsTheConnectionChanged) {
    const auto& param = GetParam();
    const auto connection = resolve(param.display);
    // The connection is resolved before a hook is set, so the reconfiguration falls inside the
    // transaction and not inside the resolve.
    if (param.inLibraryWait)
        duringLibrarySleep() = [] { beginReconfiguration(); };
    else
        duringPlatformSleep = [] { beginReconfiguration(); };

    // A filler that tells a cleared output from an untouched one: an interrupted read must set
    // both values to 0, while a write does not use them and leaves 0xAAAA.
    std::uint16_t current = 0xAAAA;
    std::uint16_t maximum = 0xAAAA;
    const auto result = param.write
                            ? QuillaneDDCWriteVCPForConnection(param.display, connection.connectorIdentity,
                                                               connection.hotplugEpoch, 0x10, 50)
                            : QuillaneDDCReadVCPForConnection(param.display, connection.connectorIdentity,
                                                              connection.hotplugEpoch, 0x10, &current, &maximum);
    EXPECT_EQ(result, -10);
    EXPECT_EQ(current, param.write ? 0xAAAA : 0);
    EXPECT_EQ(maximum, param.write ? 0xAAAA : 0);
    EXPECT_THAT(wire(), ::testing::ElementsAreArray(param.wire));
}

// The last byte of each request is the XOR of those before it: 6E, 51, 82, 01 and 10 give AC, and
// the write of 50 (hex 32) ends in 9A. Over the service the library waits between request and
// reply, so an interrupted read sends the request alone. Over the framebuffer both belong to one
// platform transaction, so the reply still arrives with a current value of 50 out of 100, and the
// call must discard it.
INSTANTIATE_TEST_SUITE_P(
    Transactions, QuillaneDDCMidTransactionTest,
    ::testing::Values(
        MidTransactionCase{"ReadOverServiceBetweenRequestAndReply", 3, false, true, {"service: 6E 51 82 01 10 AC"}},
        MidTransactionCase{"ReadOverFramebufferBeforeTheReply",
                           2,
                           false,
                           false,
                           {"bus 0: 6E 51 82 01 10 AC | 40 ms | 6F 51 x11 -> 6E 88 02 00 10 00 00 64 00 32 F2"}},
        MidTransactionCase{"WriteOverFramebufferWhileSettling", 2, true, true, {"bus 0: 6E 51 84 03 10 00 32 9A"}},
        MidTransactionCase{"WriteOverServiceWhileSettling", 3, true, true, {"service: 6E 51 84 03 10 00 32 9A"}}),
    [](const auto& info) { return info.param.name; });

// A bus that fails while a reconfiguration begins: the next bus may already
// lead to another monitor, and the failure itself is not what the caller
// should act on.
TEST_F(QuillaneDDCEpochTest, ReconfigurationDuringAFailingBusIsReportedAsSuch) {
    recorder->alterTransfer = [](const platform::I2CTarget&, platform::I2CTransferResult& result) {
        beginReconfiguration();
        result = {ULVO_I2C_NOT_ACKNOWLEDGED, 0, {}};
    };
    EXPECT_EQ(read(resolve(2)), -10);
    // Display 2 has a second bus, so one transfer shows that the read stopped at the change and
    // did not move on to it.
    EXPECT_EQ(recorder->transfers.size(), 1u);
    // Resolving returns -10 while a reconfiguration is open, so this one has to end before the
    // second half can resolve again.
    endReconfiguration();

    // The last bus of a write.
    useWorld(platform::sim::makeDefaultWorld());
    recorder->alterTransfer = [](const platform::I2CTarget&, platform::I2CTransferResult& result) {
        beginReconfiguration();
        result = {ULVO_I2C_NOT_ACKNOWLEDGED, 0, {}};
    };
    const auto connection = resolve(2);
    EXPECT_EQ(QuillaneDDCWriteVCPForConnection(2, connection.connectorIdentity, connection.hotplugEpoch, 0x10, 1), -10);
    EXPECT_EQ(recorder->transfers.size(), 1u);
    // A successful write is followed by a settling wait in the library; this one failed, so it
    // returns without sleeping.
    EXPECT_THAT(librarySleeps(), IsEmpty());
}

TEST_F(QuillaneDDCEpochTest, ResolvingStartsAgainAfterAReconfiguration) {
    const auto start = QuillaneDDCCurrentHotplugEpoch();
    int reconfigurations = 1;
    recorder->beforeIdentity = [&] {
        // Lets only the first attempt be disturbed: the counter is 1 on the first call and 0 or
        // less afterwards. The begin and end pair moves the epoch by two, which outdates the first
        // attempt, and the second one returns start + 2.
        if (reconfigurations-- <= 0) return;
        beginReconfiguration();
        endReconfiguration();
    };
    QuillaneDDCConnection connection;
    ASSERT_EQ(QuillaneDDCResolveConnection(3, &connection), 0);
    EXPECT_EQ(connection.hotplugEpoch, start + 2);
    EXPECT_EQ(connection.connectorIdentity, SimulatedI2CWorld::serviceMonitor);
}

TEST_F(QuillaneDDCEpochTest, ResolvingGivesUpAfterThreeAttempts) {
    // Without a counter each attempt is disturbed, so no attempt ends in the epoch it began in and
    // the retries run out.
    recorder->beforeIdentity = [] {
        beginReconfiguration();
        endReconfiguration();
    };
    QuillaneDDCConnection connection;
    // A leftover value that a failed resolve must clear, so that a caller cannot go on using an
    // earlier display.
    connection.displayID = 99;
    EXPECT_EQ(QuillaneDDCResolveConnection(2, &connection), -10);
    EXPECT_EQ(connection.displayID, 0u);
    // Each attempt stops at the check after taking the framebuffer.
    EXPECT_EQ(recorder->identityCalls, 3);
    EXPECT_EQ(recorder->framebufferCalls, 3);
    EXPECT_EQ(recorder->servicesCalls, 0);

    // During a reconfiguration no attempt gets as far as the platform.
    recorder->beforeIdentity = nullptr;
    recorder->identityCalls = 0;
    recorder->framebufferCalls = 0;
    beginReconfiguration();
    EXPECT_EQ(QuillaneDDCResolveConnection(2, &connection), -10);
    std::uint32_t buses = 5;
    EXPECT_EQ(QuillaneDDCAvailability(2, &buses), -10);
    EXPECT_EQ(buses, 0u);
    EXPECT_EQ(QuillaneDDCWriteVCP(2, 0x10, 1), -10);
    EXPECT_EQ(recorder->identityCalls, 0);
    EXPECT_EQ(recorder->framebufferCalls, 0);
    EXPECT_THAT(recorder->transfers, IsEmpty());
    EXPECT_THAT(librarySleeps(), IsEmpty());
}

TEST_F(QuillaneDDCEpochTest, WithoutReconfigurationNoticesNothingIsTrusted) {
    const auto state = ddc_test_hotplug_state();
    // Resolved while notices still arrive, so its epoch matches the state. That the later read is
    // refused anyway shows that the missing registration decides, not a difference in epochs.
    const auto connection = resolve(2);
    ddc_test_set_callback_registered(false);

    EXPECT_EQ(QuillaneDDCCurrentHotplugEpoch(), 0u);
    // The advance reports 0 and must leave the stored state alone, which the next line compares
    // with the copy taken at the start.
    EXPECT_EQ(QuillaneDDCAdvanceHotplugEpoch(), 0u);
    EXPECT_EQ(ddc_test_hotplug_state(), state);

    QuillaneDDCConnection resolved;
    EXPECT_EQ(QuillaneDDCResolveConnection(2, &resolved), -10);
    EXPECT_EQ(QuillaneDDCAvailability(3, nullptr), -10);
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    EXPECT_EQ(QuillaneDDCReadVCP(3, 0x10, &current, &maximum), -10);
    EXPECT_EQ(read(connection), -10);
    EXPECT_EQ(QuillaneDDCWriteVCP(2, 0x10, 1), -10);
    EXPECT_THAT(recorder->transfers, IsEmpty());
}

} // namespace
} // namespace ulvo::test
