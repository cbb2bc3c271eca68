/*
 * Pins down the exact bytes and waits of single Get and Set transactions, over a connector and
 * over a monitor bus. Each case resolves its display first, runs one transaction through that
 * connection, then compares the recorded wire text and both lists of sleeps. Two further tests
 * write a value and read it back, and check the byte order of replies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "DDCCI/DDCCITestFixture.h"

namespace ulvo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One transaction on one path and exactly what went over the wire for it.
struct FrameCase {
    std::string name;
    std::uint32_t display;
    bool write;
    std::uint8_t code;
    // Used only by writes; reads leave it at 0.
    std::uint16_t value;
    // The last byte of a request is the XOR of the bytes before it: 6E ^ 51 ^ 82 ^ 01 ^ 10 is AC.
    std::vector<std::string> wire;
    // In microseconds, while platformSleeps is in seconds: 40000 and 0.04 are the same 40 ms. A
    // read over a connector waits inside the platform's transfer, the other transactions wait in
    // the library.
    std::vector<std::uint32_t> librarySleeps;
    std::vector<double> platformSleeps;
    friend void PrintTo(const FrameCase& value, std::ostream* os) { *os << value.name; }
};

class DDCCIFrameTest : public DDCCITest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DDCCIFrameTest, GoesOverTheWireByteForByte) {
    const auto& param = GetParam();
    // Resolving adds nothing to wire(), so the comparison below sees the transaction alone.
    DDCCIConnection connection;
    ASSERT_EQ(DDCCIResolveConnection(param.display, &connection), DDCCIResultSuccess);

    if (param.write) {
        ASSERT_EQ(DDCCIWriteVCPForConnection(param.display, connection.connectorIdentity, connection.hotplugEpoch,
                                                   param.code, param.value),
                  DDCCIResultSuccess);
    } else {
        // Neither expected value is 0xAAAA, so both outputs must have been written by the read.
        std::uint16_t current = 0xAAAA;
        std::uint16_t maximum = 0xAAAA;
        ASSERT_EQ(DDCCIReadVCPForConnection(param.display, connection.connectorIdentity, connection.hotplugEpoch,
                                                  param.code, &current, &maximum),
                  DDCCIResultSuccess);
        EXPECT_EQ(current, 50);
        EXPECT_EQ(maximum, 100);
    }
    // Compares order and number as well, so a retry or an extra wait fails the case.
    EXPECT_THAT(wire(), ElementsAreArray(param.wire));
    EXPECT_THAT(librarySleeps(), ElementsAreArray(param.librarySleeps));
    EXPECT_THAT(platformSleeper->sleeps(), ElementsAreArray(param.platformSleeps));
}

// The monitor in the world starts at brightness 50 of 100, which its reply
// carries as 00 64 / 00 32; the Set writes 50 again after the 0x6E address.
INSTANTIATE_TEST_SUITE_P(
    Paths, DDCCIFrameTest,
    ::testing::Values(
        FrameCase{"GetOverConnector",
                  2,
                  false,
                  0x10,
                  0,
                  {"bus 0: 6E 51 82 01 10 AC | 40 ms | 6F 51 x11 -> 6E 88 02 00 10 00 00 64 00 32 F2"},
                  {},
                  {0.04}},
        FrameCase{"SetOverConnector", 2, true, 0x10, 50, {"bus 0: 6E 51 84 03 10 00 32 9A"}, {40000}, {}},
        FrameCase{"GetOverMonitorBus",
                  3,
                  false,
                  0x10,
                  0,
                  {"monitorBus: 6E 51 82 01 10 AC", "monitorBus: 6F 51 x11 -> 6E 88 02 00 10 00 00 64 00 32 F2"},
                  {40000},
                  {}},
        FrameCase{"SetOverMonitorBus", 3, true, 0x10, 50, {"monitorBus: 6E 51 84 03 10 00 32 9A"}, {40000}, {}},
        FrameCase{"SetOfAWideValue", 2, true, 0x12, 0x1234, {"bus 0: 6E 51 84 03 12 12 34 8C"}, {40000}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DDCCITest, SetLandsOnTheMonitorAndIsReadBack) {
    // Both monitors start at 10 instead of 50, so reading 50 proves that the write arrived.
    changeWorld([](nlohmann::json& world) {
        world["monitors"][0]["vcp"]["16"] = {{"current", 10}, {"maximum", 100}};
        world["monitors"][1]["vcp"]["16"] = {{"current", 10}, {"maximum", 100}};
    });
    for (std::uint32_t display : {2u, 3u}) {
        SCOPED_TRACE(display);
        ASSERT_EQ(DDCCIWriteVCP(display, 0x10, 50), DDCCIResultSuccess);
        std::uint16_t current = 0;
        std::uint16_t maximum = 0;
        ASSERT_EQ(DDCCIReadVCP(display, 0x10, &current, &maximum), DDCCIResultSuccess);
        EXPECT_EQ(current, 50);
        EXPECT_EQ(maximum, 100);
    }
}

TEST_F(DDCCITest, RepliesAreDecodedHighByteFirst) {
    changeWorld([](nlohmann::json& world) {
        // Each value has two different bytes, so a swap would show: 0x0123 would come back as
        // 0x2301.
        world["monitors"][0]["vcp"]["16"] = {{"current", 0x0123}, {"maximum", 0x0190}};
    });
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    ASSERT_EQ(DDCCIReadVCP(2, 0x10, &current, &maximum), DDCCIResultSuccess);
    EXPECT_EQ(current, 0x0123);
    EXPECT_EQ(maximum, 0x0190);
    // The maximum, 01 90, comes before the current value, 01 23, and the reply's 11 bytes end with
    // the checksum 17.
    EXPECT_THAT(wire(),
                ElementsAre("bus 0: 6E 51 82 01 10 AC | 40 ms | 6F 51 x11 -> 6E 88 02 00 10 00 01 90 01 23 17"));
}

} // namespace
} // namespace ulvo::test
