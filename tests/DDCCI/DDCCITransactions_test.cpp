/*
 * Drives DDC/CI reads and writes through the public functions against a simulated world and checks
 * the result code, the transfers on the wire, the waits and the values left in the outputs. Faults
 * come in by two ways: edits to the world file, which the simulated monitor acts on, and hooks on
 * the shared recorder, which alter a result before the library sees it. Display 2 is reached over
 * the buses of its connector and display 3 over a monitor bus, and the two paths differ in retries
 * and in who waits for the reply. Hooks and edits must be in place before the call under test, and
 * the recorded transfers and library waits add up within a test until something clears them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "DDCCI/DDCCITestFixture.h"

namespace ulvo::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::uint32_t connectorDisplay = 2;
constexpr std::uint32_t edidMatchedDisplay = 3;

// Index of each display's monitor in SimulatedI2CWorld's "monitors".
std::size_t monitorIndex(std::uint32_t display) {
    // Any display other than 2 falls to entry 1, so a third display used here would need a branch
    // of its own.
    return display == connectorDisplay ? 0 : 1;
}

// Makes a garbled reply pass the checksum test, so that a case fails for the field it gets wrong
// and not for its last byte. The sum starts at 0x50 and takes in each byte but the last, which is
// overwritten: 6E 88 02 00 10 00 00 64 00 32 gives F2. The reply must hold at least one byte,
// since back() is undefined on an empty vector.
std::vector<std::uint8_t> withReplyChecksum(std::vector<std::uint8_t> reply) {
    std::uint8_t sum = 0x50;
    for (std::size_t i = 0; i + 1 < reply.size(); ++i) sum ^= reply[i];
    reply.back() = sum;
    return reply;
}

// A connector transfer carries request and reply together and counts once. On the monitor bus the
// request is a transfer of its own and is left out, so the count means replies asked for on both
// paths.
std::size_t readsIn(const std::vector<FakeI2CPlatform::Transfer>& transfers) {
    std::size_t reads = 0;
    for (const auto& transfer : transfers) reads += transfer.transfer.read ? 1 : 0;
    return reads;
}

// A reply the monitor scripts or the bus garbles, and how a read of VCP 0x10
// ends on each path: the code, how many replies were read before giving up,
// and the values it leaves.
struct ReplyCase {
    std::string name;
    std::uint32_t display;
    // Edits the monitor's entry in the world before the read; null leaves the world as it is.
    std::function<void(nlohmann::json& monitor)> script;
    // Replaces every reply that comes back; left empty, replies stand.
    std::vector<std::uint8_t> garbledReply;
    // Among the cases, -8 is a code the monitor refuses, -7 a reply that came back but was not
    // accepted, and -6 no reply at all.
    std::int32_t expected;
    // Counts read transfers, failed ones included. A bad checksum over the connector costs one
    // transfer per attempt, so eight attempts give 8; with no reply each attempt goes on to the
    // second bus, so the same eight give 16.
    std::size_t replies;
    std::uint16_t current;
    std::uint16_t maximum;
    friend void PrintTo(const ReplyCase& value, std::ostream* os) { *os << value.name; }
};

// Each case gets the fixture's SetUp, and with it a new world and recorder, so faults and hooks do
// not leak from one case to the next.
class DDCCIReplyTest : public DDCCITest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(DDCCIReplyTest, EndsTheReadAsExpected) {
    const auto& param = GetParam();
    if (param.script)
        changeWorld([&](nlohmann::json& world) { param.script(world["monitors"][monitorIndex(param.display)]); });
    if (!param.garbledReply.empty())
        recorder->alterTransfer = [&](const platform::I2CTarget&, platform::I2CTransferResult& result) {
            // Only a full reply of 11 bytes is replaced. Results of any other size, such as that
            // of a request sent alone, pass through unchanged.
            if (result.bytes.size() == 11) result.bytes = param.garbledReply;
        };

    // A start value that no case expects: where 0 is expected, the read must have written it, and
    // an output left alone would show up.
    std::uint16_t current = 0xAAAA;
    std::uint16_t maximum = 0xAAAA;
    EXPECT_EQ(DDCCIReadVCP(param.display, 0x10, &current, &maximum), param.expected);
    EXPECT_EQ(readsIn(recorder->transfers), param.replies);
    EXPECT_EQ(current, param.current);
    EXPECT_EQ(maximum, param.maximum);
}

// The count is captured by value because the returned lambda is stored in a ReplyCase and runs
// long after this call has ended. Each bad reply uses up one of the count, so 7 leaves the eighth
// connector attempt to succeed and 8 leaves none.
auto corrupt(int count) {
    return [count](nlohmann::json& monitor) { monitor["faults"]["corruptChecksumCount"] = count; };
}

// The world file writes VCP codes in decimal: 16 is the 0x10 that the test reads.
auto refuse(nlohmann::json& monitor) {
    monitor["unsupportedCodes"] = {16};
}

// A connector read tries two rounds of four; a monitor bus read four times.
INSTANTIATE_TEST_SUITE_P(
    Replies, DDCCIReplyTest,
    ::testing::Values(
        ReplyCase{"UnsupportedCodeOverConnectorIsNotRetried", connectorDisplay, refuse, {}, -8, 1, 0, 0},
        ReplyCase{"UnsupportedCodeOverMonitorBusIsNotRetried", edidMatchedDisplay, refuse, {}, -8, 1, 0, 0},
        ReplyCase{"OneBadChecksumOverConnectorIsRetried", connectorDisplay, corrupt(1), {}, 0, 2, 50, 100},
        ReplyCase{"BadChecksumsUntilTheLastAttemptOverConnector", connectorDisplay, corrupt(7), {}, 0, 8, 50, 100},
        ReplyCase{"BadChecksumsThroughBothRoundsOverConnector", connectorDisplay, corrupt(8), {}, -7, 8, 0, 0},
        ReplyCase{"BadChecksumsUntilTheLastAttemptOverMonitorBus", edidMatchedDisplay, corrupt(3), {}, 0, 4, 50, 100},
        ReplyCase{"BadChecksumsThroughEveryAttemptOverMonitorBus", edidMatchedDisplay, corrupt(4), {}, -7, 4, 0, 0},
        ReplyCase{"NoReplyOverConnector",
                  connectorDisplay,
                  [](nlohmann::json& monitor) { monitor["faults"]["noReply"] = true; },
                  {},
                  -6,
                  16,
                  0,
                  0},
        ReplyCase{"NoReplyOverMonitorBus",
                  edidMatchedDisplay,
                  [](nlohmann::json& monitor) { monitor["faults"]["noReply"] = true; },
                  {},
                  -6,
                  4,
                  0,
                  0},
        ReplyCase{"WrongSourceAddress", connectorDisplay, nullptr,
                  withReplyChecksum({0x6F, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0x00}), -7, 8, 0, 0},
        ReplyCase{"WrongOpcode", edidMatchedDisplay, nullptr,
                  withReplyChecksum({0x6E, 0x88, 0x03, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0x00}), -7, 4, 0, 0},
        ReplyCase{"ReplyAboutAnotherCode", connectorDisplay, nullptr,
                  withReplyChecksum({0x6E, 0x88, 0x02, 0x00, 0x12, 0x00, 0x00, 0x64, 0x00, 0x32, 0x00}), -7, 8, 0, 0},
        ReplyCase{"NullMessage",
                  edidMatchedDisplay,
                  nullptr,
                  {0x6E, 0x80, 0xBE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                  -7,
                  4,
                  0,
                  0},
        ReplyCase{"LengthByteIsNotChecked", edidMatchedDisplay, nullptr,
                  withReplyChecksum({0x6E, 0x80, 0x02, 0x00, 0x10, 0x01, 0x00, 0x64, 0x00, 0x07, 0x00}), 0, 1, 7, 100}),
    [](const auto& info) { return info.param.name; });

// Two kinds of wait are recorded apart: the library's own in microseconds, and the platform's
// reply delay in seconds. With eight bad replies there are eight of each, 40 ms long.
TEST_F(DDCCITest, ConnectorReadWaitsAfterEveryFailedAttempt) {
    changeWorld([](nlohmann::json& world) { world["monitors"][0]["faults"]["corruptChecksumCount"] = 8; });
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    ASSERT_EQ(DDCCIReadVCP(connectorDisplay, 0x10, &current, &maximum), -7);
    // Eight waits for eight attempts means that the last failure is followed by a wait too, though
    // no attempt comes after it.
    EXPECT_EQ(librarySleeps(), std::vector<std::uint32_t>(8, 40000));
    // Each request waits for its reply.
    EXPECT_EQ(platformSleeper->sleeps(), std::vector<double>(8, 0.04));
}

// Here the library takes the reply delay itself, since request and reply are separate transfers.
// One bad reply gives three waits: after the first request, before the second attempt, and after
// the second request.
TEST_F(DDCCITest, MonitorBusReadWaitsAfterTheRequestAndBetweenAttempts) {
    changeWorld([](nlohmann::json& world) { world["monitors"][1]["faults"]["corruptChecksumCount"] = 1; });
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    ASSERT_EQ(DDCCIReadVCP(edidMatchedDisplay, 0x10, &current, &maximum), 0);
    EXPECT_THAT(librarySleeps(), ElementsAre(40000, 40000, 40000));
    // The two replies differ only in the checksum, F3 against the correct F2. The accepted one
    // carries 00 64 as maximum (100) and 00 32 as current value (50).
    EXPECT_THAT(wire(),
                ElementsAre("monitorBus: 6E 51 82 01 10 AC", "monitorBus: 6F 51 x11 -> 6E 88 02 00 10 00 00 64 00 32 F3",
                            "monitorBus: 6E 51 82 01 10 AC", "monitorBus: 6F 51 x11 -> 6E 88 02 00 10 00 00 64 00 32 F2"));
}

// How a code of the I2C interface turns into a result, for a read (which
// retries whatever is worth retrying, each attempt over both buses) and a
// write (which never retries).
struct BusFailureCase {
    std::string name;
    // Chooses the half of the transfer that fails: true fails the reply after a request that went
    // through, false fails the request.
    bool replyFails;
    std::int32_t i2cCode;
    std::int32_t expected;
    // Two buses times the attempts made: 16 is eight attempts, 2 is a single one.
    std::size_t readTransfers;
    friend void PrintTo(const BusFailureCase& value, std::ostream* os) { *os << value.name; }
};

class DDCCIBusFailureTest : public DDCCITest, public ::testing::WithParamInterface<BusFailureCase> {
protected:
    void failEveryBus() {
        recorder->alterTransfer = [](const platform::I2CTarget&, platform::I2CTransferResult& result) {
            // GetParam() is static and is called when the transfer happens, so the hook needs no
            // capture.
            if (GetParam().replyFails) {
                result.readCode = GetParam().i2cCode;
                // A failed reply must not leave the simulated bytes behind, or the result would
                // hold a failure code and a valid answer at once.
                result.bytes.clear();
            } else {
                result = {GetParam().i2cCode, 0, {}};
            }
        };
    }
};

TEST_P(DDCCIBusFailureTest, ReadTriesEveryBusOfEveryAttempt) {
    failEveryBus();
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    EXPECT_EQ(DDCCIReadVCP(connectorDisplay, 0x10, &current, &maximum), GetParam().expected);
    ASSERT_EQ(recorder->transfers.size(), GetParam().readTransfers);
    // Bus 0 comes first in each attempt and bus 1 second, so even transfers belong to bus 0 and
    // odd ones to bus 1.
    for (std::size_t i = 0; i < recorder->transfers.size(); ++i)
        EXPECT_EQ(std::get<platform::I2CBusAddress>(recorder->transfers[i].target).bus, i % 2) << i;
}

// A missing device still lets the attempt try the second bus, but no further attempt follows. The
// other codes run through all eight attempts, and a code with no name here gives the same -5 as a
// request not acknowledged.
INSTANTIATE_TEST_SUITE_P(
    Codes, DDCCIBusFailureTest,
    ::testing::Values(BusFailureCase{"NoSuchBusEndsTheReadAtOnce", false, ULVO_I2C_NO_DEVICE, -3, 2},
                      BusFailureCase{"BusThatCannotBeOpened", false, ULVO_I2C_PLATFORM_FAILURE, -4, 16},
                      BusFailureCase{"WriteNotAcknowledged", false, ULVO_I2C_NOT_ACKNOWLEDGED, -5, 16},
                      BusFailureCase{"BusCodeOfItsOwn", false, -536870185, -5, 16},
                      BusFailureCase{"ReplyFailed", true, ULVO_I2C_NO_REPLY, -6, 16}),
    [](const auto& info) { return info.param.name; });

TEST_F(DDCCITest, WriteTriesEachBusOnceAndNeverAgain) {
    struct Case {
        std::int32_t i2cCode;
        std::int32_t expected;
    };
    for (const auto& [i2cCode, expected] : {Case{ULVO_I2C_NO_DEVICE, -3}, Case{ULVO_I2C_PLATFORM_FAILURE, -4},
                                            Case{ULVO_I2C_NOT_ACKNOWLEDGED, -5}, Case{-536870185, -5}}) {
        SCOPED_TRACE(i2cCode);
        // Cleared in each round so that the count of 2 below is that of this write alone. The
        // library's waits are not cleared, so their check covers the earlier rounds too.
        recorder->transfers.clear();
        // The code is copied into the hook under a new name, as C++17 does not let a lambda
        // capture a structured binding directly.
        recorder->alterTransfer = [code = i2cCode](const platform::I2CTarget&, platform::I2CTransferResult& result) {
            result = {code, 0, {}};
        };
        EXPECT_EQ(DDCCIWriteVCP(connectorDisplay, 0x10, 80), expected);
        EXPECT_EQ(recorder->transfers.size(), 2u);
        EXPECT_THAT(librarySleeps(), IsEmpty());
    }
}

// Bus 0 fails on each use, so the read and the write each take two transfers, four in all, and
// both succeed over bus 1.
TEST_F(DDCCITest, ABusThatFailsIsPassedOverForTheNext) {
    recorder->alterTransfer = [](const platform::I2CTarget& target, platform::I2CTransferResult& result) {
        if (std::get<platform::I2CBusAddress>(target).bus == 0) result = {ULVO_I2C_NOT_ACKNOWLEDGED, 0, {}};
    };
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    ASSERT_EQ(DDCCIReadVCP(connectorDisplay, 0x12, &current, &maximum), DDCCIResultSuccess);
    EXPECT_EQ(current, 75);
    ASSERT_EQ(DDCCIWriteVCP(connectorDisplay, 0x12, 33), DDCCIResultSuccess);
    // The key is the decimal form of code 0x12. Reading the world file back shows that the value
    // reached the monitor, beyond the call reporting success.
    EXPECT_EQ(monitorEntry(0)["vcp"]["18"]["current"], 33);
    EXPECT_EQ(recorder->transfers.size(), 4u);
}

TEST_F(DDCCITest, ConnectorWithoutBusesIsUnavailable) {
    recorder->alterConnector = [](platform::I2CConnectorResult& result) { result.connector.busCount = 0; };
    // Starts at a nonzero value so that the check for 0 proves the count is written even when the
    // call fails.
    std::uint32_t buses = 9;
    EXPECT_EQ(DDCCIAvailability(connectorDisplay, &buses), -3);
    EXPECT_EQ(buses, 0u);
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    EXPECT_EQ(DDCCIReadVCP(connectorDisplay, 0x10, &current, &maximum), -3);
    EXPECT_EQ(DDCCIWriteVCP(connectorDisplay, 0x10, 80), -3);
    EXPECT_THAT(recorder->transfers, IsEmpty());
}

// The monitor bus has no second bus to fall back on, so a failed write is one transfer.
TEST_F(DDCCITest, FailedMonitorBusWriteIsNotRetried) {
    changeWorld([](nlohmann::json& world) { world["monitors"][1]["faults"]["writeFailureCode"] = -536870185; });
    EXPECT_EQ(DDCCIWriteVCP(edidMatchedDisplay, 0x10, 80), -5);
    EXPECT_EQ(recorder->transfers.size(), 1u);
    EXPECT_THAT(librarySleeps(), IsEmpty());

    // A read whose requests fail never reads a reply, and waits after each.
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    EXPECT_EQ(DDCCIReadVCP(edidMatchedDisplay, 0x10, &current, &maximum), -5);
    // One transfer from the write above plus four requests from the read; the recording is not
    // cleared in between.
    EXPECT_EQ(recorder->transfers.size(), 5u);
    EXPECT_EQ(readsIn(recorder->transfers), 0u);
    EXPECT_EQ(librarySleeps(), std::vector<std::uint32_t>(4, 40000));
}

TEST_F(DDCCITest, MissingOutputsAreRefusedWithoutTouchingTheBus) {
    std::uint16_t value = 0xAAAA;
    DDCCIConnection connection;
    // The connection has to be valid, so that the -9 from the read that uses it below can only
    // come from the missing output.
    ASSERT_EQ(DDCCIResolveConnection(connectorDisplay, &connection), 0);
    recorder->transfers.clear();
    // Resolving the connection may itself ask for identities, so the count is taken afterwards and
    // compared at the end.
    const auto identityCalls = recorder->identityCalls;

    EXPECT_EQ(DDCCIResolveConnection(connectorDisplay, nullptr), -9);
    EXPECT_EQ(DDCCIReadVCP(connectorDisplay, 0x10, nullptr, &value), -9);
    EXPECT_EQ(DDCCIReadVCP(edidMatchedDisplay, 0x10, &value, nullptr), -9);
    EXPECT_EQ(DDCCIReadVCPForConnection(connectorDisplay, connection.connectorIdentity, connection.hotplugEpoch,
                                              0x10, &value, nullptr),
              -9);
    // With one output missing the other keeps its old value, unlike a read that fails later, which
    // sets both to 0.
    EXPECT_EQ(value, 0xAAAA);
    EXPECT_THAT(recorder->transfers, IsEmpty());
    EXPECT_EQ(recorder->identityCalls, identityCalls);
}

TEST_F(DDCCITest, FailedReadLeavesBothValuesAtZero) {
    // The arrays of the world are indexed differently: display 2 is entry 1 of "displays" but its
    // monitor is entry 0 of "monitors".
    changeWorld([](nlohmann::json& world) { world["displays"][1]["online"] = false; });
    std::uint16_t values[2] = {0xAAAA, 0xAAAA};
    EXPECT_EQ(DDCCIReadVCP(connectorDisplay, 0x10, &values[0], &values[1]), -2);
    EXPECT_THAT(values, Each(0));
}

} // namespace
} // namespace ulvo::test
