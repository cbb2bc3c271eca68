/*
 * Exercises the simulated monitor at the level of DDC/CI message bytes, without a world file. A
 * test builds a monitor from a state, writes a host frame, reads the answer and compares it byte
 * for byte, often together with the state afterwards. A get request leaves one pending reply in
 * the monitor; the next read hands it out, and further reads give the null message. The fault
 * tests script delays, missing or spoiled replies, failing writes and shifted values through the
 * same state.
 */
#include "Platform/Simulated/SimulatedMonitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "Support/Fakes/FakeSleeper.h"

namespace ulvo::platform::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::int32_t monitorOk = rawValue(I2CResultCode::success);

// The bytes of a message from the host after the destination address 0x6E,
// the first of them (0x51) travelling as the data address.
I2CWriteRequest fromHost(const Bytes& frame) {
    // A frame of just 0x51 gives a write with no data, which one of the ignored cases relies on;
    // an empty frame throws from at().
    return {0x37, frame.at(0), Bytes(frame.begin() + 1, frame.end())};
}

// Eleven bytes are exactly one feature reply: source address 0x6E, length 0x88 (high bit plus 8),
// eight payload bytes and the checksum.
const I2CReadRequest monitorReplyRead{0x37, 0x51, 11};

// The null message as read into an 11-byte buffer.
const Bytes nullReply = {0x6E, 0x80, 0xBE, 0, 0, 0, 0, 0, 0, 0, 0};

class SimulatedMonitorTest : public ::testing::Test {
protected:
    // Static because it serves as a default argument below, where no object is available.
    static SimulatedMonitorState referenceState() {
        SimulatedMonitorState state;
        // Each pair is current value, then maximum. 0x62 has values here and is also listed as
        // unsupported, to show that the list wins. 0xDC uses different high and low bytes so that
        // a swapped byte order would show.
        state.vcp = {{0x10, {50, 100}}, {0x60, {0x0F, 0x12}}, {0x62, {30, 100}}, {0xDC, {0x1234, 0xFFFF}}};
        state.unsupportedCodes = {0x62};
        return state;
    }

    SimulatedMonitor makeMonitor(SimulatedMonitorState state = referenceState()) {
        return SimulatedMonitor(std::move(state), recorder);
    }

    // The monitor is given this object for its waits, so tests can ask afterwards how long it
    // meant to sleep without any real delay.
    ulvo::test::FakeSleeper recorder;
};

TEST_F(SimulatedMonitorTest, GetBrightnessIsAnsweredWithTheExactReplyFrame) {
    auto monitor = makeMonitor();
    ASSERT_EQ(monitor.write(fromHost({0x51, 0x82, 0x01, 0x10, 0xAC})), monitorOk);
    auto reply = monitor.read(monitorReplyRead);
    EXPECT_EQ(reply.code, monitorOk);
    // Maximum 0x0064 comes before current 0x0032, each with the high byte first. The checksum is
    // the XOR of 0x50 and the ten bytes before it, 0xF2.
    EXPECT_THAT(reply.bytes, ElementsAre(0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0xF2));
}

struct ReplyCase {
    std::string name;
    Bytes request;
    Bytes reply;
    friend void PrintTo(const ReplyCase& value, std::ostream* os) { *os << value.name; }
};

class SimulatedMonitorReplyTest : public SimulatedMonitorTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SimulatedMonitorReplyTest, AnswersGetVCPFeature) {
    auto monitor = makeMonitor();
    ASSERT_EQ(monitor.write(fromHost(GetParam().request)), monitorOk);
    auto reply = monitor.read(monitorReplyRead);
    EXPECT_EQ(reply.code, monitorOk);
    EXPECT_THAT(reply.bytes, ElementsAreArray(GetParam().reply));
}

// For a refused code, the fourth byte turns from 0x00 to 0x01 and both values are zero. The answer
// is the same whether the code is absent or listed as unsupported; for 0x62 the stored 30 of 100
// must not leak out.
INSTANTIATE_TEST_SUITE_P(
    Codes, SimulatedMonitorReplyTest,
    ::testing::Values(ReplyCase{"inputSource",
                                {0x51, 0x82, 0x01, 0x60, 0xDC},
                                {0x6E, 0x88, 0x02, 0x00, 0x60, 0x00, 0x00, 0x12, 0x00, 0x0F, 0xC9}},
                      ReplyCase{"sixteenBitValues",
                                {0x51, 0x82, 0x01, 0xDC, 0x60},
                                {0x6E, 0x88, 0x02, 0x00, 0xDC, 0x00, 0xFF, 0xFF, 0x12, 0x34, 0x4E}},
                      ReplyCase{"codeTheMonitorDoesNotHave",
                                {0x51, 0x82, 0x01, 0x11, 0xAD},
                                {0x6E, 0x88, 0x02, 0x01, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA4}},
                      ReplyCase{"codeListedAsUnsupported",
                                {0x51, 0x82, 0x01, 0x62, 0xDE},
                                {0x6E, 0x88, 0x02, 0x01, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD7}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SimulatedMonitorTest, SetVCPFeatureIsReadBackAndLeavesNoReply) {
    auto monitor = makeMonitor();
    ASSERT_EQ(monitor.write(fromHost({0x51, 0x84, 0x03, 0x10, 0x00, 0x4B, 0xE3})), monitorOk);
    EXPECT_EQ(monitor.state().vcp.at(0x10), (SimulatedVCPFeature{75, 100}));
    // A set message has no answer, so the read right after it finds only the null message.
    EXPECT_THAT(monitor.read(monitorReplyRead).bytes, ElementsAreArray(nullReply));

    ASSERT_EQ(monitor.write(fromHost({0x51, 0x82, 0x01, 0x10, 0xAC})), monitorOk);
    EXPECT_THAT(monitor.read(monitorReplyRead).bytes,
                ElementsAre(0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x4B, 0x8B));
}

TEST_F(SimulatedMonitorTest, SetVCPFeatureKeepsWithinTheMaximumAndIgnoresRefusedCodes) {
    auto monitor = makeMonitor();
    // 0x01F4 is 500, above the maximum of 100, so the value is cut to 100 and the write still
    // succeeds.
    ASSERT_EQ(monitor.write(fromHost({0x51, 0x84, 0x03, 0x10, 0x01, 0xF4, 0x5D})), monitorOk); // 500
    EXPECT_EQ(monitor.state().vcp.at(0x10).current, 100);

    const auto before = monitor.state();
    // The host gets success even for codes the monitor refuses; only the unchanged state shows
    // that nothing was stored.
    EXPECT_EQ(monitor.write(fromHost({0x51, 0x84, 0x03, 0x11, 0x00, 0x05, 0xAC})), monitorOk); // not present
    EXPECT_EQ(monitor.write(fromHost({0x51, 0x84, 0x03, 0x62, 0x12, 0x34, 0xFC})), monitorOk); // listed as unsupported
    EXPECT_EQ(monitor.state(), before);
}

TEST_F(SimulatedMonitorTest, ReadWithoutRequestGivesTheNullMessageAndEachReplyIsReadOnce) {
    auto monitor = makeMonitor();
    EXPECT_THAT(monitor.read(monitorReplyRead).bytes, ElementsAreArray(nullReply));

    ASSERT_EQ(monitor.write(fromHost({0x51, 0x82, 0x01, 0x10, 0xAC})), monitorOk);
    // A buffer longer than the reply is filled up with zeros: 11 reply bytes and two more. This
    // read also uses up the reply, so the next one gets the null message.
    EXPECT_EQ(monitor.read({0x37, 0x51, 13}).bytes,
              (Bytes{0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0xF2, 0x00, 0x00}));
    EXPECT_THAT(monitor.read(monitorReplyRead).bytes, ElementsAreArray(nullReply));
}

struct IgnoredCase {
    std::string name;
    Bytes frame;
    friend void PrintTo(const IgnoredCase& value, std::ostream* os) { *os << value.name; }
};

class SimulatedMonitorIgnoredMessageTest : public SimulatedMonitorTest,
                                           public ::testing::WithParamInterface<IgnoredCase> {};

// A monitor acknowledges the bytes, drops the message and drops any reply it
// was holding, so the next read finds nothing to hand out.
TEST_P(SimulatedMonitorIgnoredMessageTest, ChangesNothingAndAnswersNothing) {
    auto monitor = makeMonitor();
    ASSERT_EQ(monitor.write(fromHost({0x51, 0x82, 0x01, 0x10, 0xAC})), monitorOk);
    auto before = monitor.state();
    // A valid request was answered first, so there is a reply to lose; apart from that the state
    // must stay as it was.
    before.pendingReply.clear();

    EXPECT_EQ(monitor.write(fromHost(GetParam().frame)), monitorOk);
    EXPECT_EQ(monitor.state(), before);
    EXPECT_THAT(monitor.read(monitorReplyRead).bytes, ElementsAreArray(nullReply));
}

// Apart from the first three, the full messages carry a correct checksum, so each is dropped for
// its own defect. For example, 0x83 announces three payload bytes where two follow, yet 0x6E ^
// 0x51 ^ 0x83 ^ 0x01 ^ 0x10 = 0xAD matches.
INSTANTIATE_TEST_SUITE_P(Messages, SimulatedMonitorIgnoredMessageTest,
                         ::testing::Values(IgnoredCase{"getWithBadChecksum", {0x51, 0x82, 0x01, 0x10, 0xAD}},
                                           IgnoredCase{"setWithBadChecksum",
                                                       {0x51, 0x84, 0x03, 0x10, 0x00, 0x4B, 0xE2}},
                                           // The checksum of a host that leaves the destination address out.
                                           IgnoredCase{"checksumWithoutDestination", {0x51, 0x82, 0x01, 0x10, 0xC2}},
                                           IgnoredCase{"lengthLongerThanMessage", {0x51, 0x83, 0x01, 0x10, 0xAD}},
                                           IgnoredCase{"lengthWithoutHighBit", {0x51, 0x02, 0x01, 0x10, 0x2C}},
                                           IgnoredCase{"setWithGetLength", {0x51, 0x82, 0x03, 0x10, 0xAE}},
                                           IgnoredCase{"otherOpcode", {0x51, 0x83, 0xF3, 0x00, 0x00, 0x4F}},
                                           IgnoredCase{"noBytesAfterAddress", {0x51}}),
                         [](const auto& info) { return info.param.name; });

// Device address 0x37 and data address 0x51 must both be right. The frame is a valid set to 75, so
// accepting it at a wrong address would show in the state.
TEST_F(SimulatedMonitorTest, OnlyTheDDCAddressesAreAcknowledged) {
    auto monitor = makeMonitor();
    const auto before = monitor.state();
    const std::int32_t notAcknowledged = rawValue(I2CResultCode::notAcknowledged);
    EXPECT_EQ(monitor.write({0x50, 0x51, {0x84, 0x03, 0x10, 0x00, 0x4B, 0xE3}}), notAcknowledged);
    EXPECT_EQ(monitor.write({0x37, 0x50, {0x84, 0x03, 0x10, 0x00, 0x4B, 0xE3}}), notAcknowledged);
    EXPECT_EQ(monitor.read({0x50, 0x51, 11}).code, notAcknowledged);
    EXPECT_EQ(monitor.read({0x37, 0x00, 11}).code, notAcknowledged);
    EXPECT_EQ(monitor.state(), before);
}

class SimulatedMonitorFaultTest : public SimulatedMonitorTest {
protected:
    SimulatedMonitor makeFaulty(const SimulatedMonitorFaults& faults) {
        auto state = referenceState();
        state.faults = faults;
        return makeMonitor(state);
    }

    I2CReadResult getBrightness(SimulatedMonitor& monitor) {
        // EXPECT is used because the fatal ASSERT macros work only in functions that return void.
        EXPECT_EQ(monitor.write(fromHost({0x51, 0x82, 0x01, 0x10, 0xAC})), monitorOk);
        return monitor.read(monitorReplyRead);
    }
};

TEST_F(SimulatedMonitorFaultTest, ReplyDelayIsTakenOnEveryReplyThroughTheSleeper) {
    auto monitor = makeFaulty({.replyDelayMs = 250});
    EXPECT_EQ(getBrightness(monitor).code, monitorOk);
    EXPECT_EQ(getBrightness(monitor).code, monitorOk);
    // Each of the two replies waits 250 ms, recorded as 0.25 seconds, and the writes before them
    // add nothing. Unlike a hang, the setting stays in the state.
    EXPECT_THAT(recorder.sleeps(), ElementsAre(0.25, 0.25));
    EXPECT_EQ(monitor.state().faults.replyDelayMs, 250u);
}

TEST_F(SimulatedMonitorFaultTest, HangDelaysTheNextTransactionOnceThenClears) {
    auto monitor = makeFaulty({.hangMs = 1500});
    auto reply = getBrightness(monitor);
    EXPECT_EQ(reply.code, monitorOk);
    EXPECT_EQ(reply.bytes.at(9), 0x32);
    // Write and read are two transactions but only one wait is recorded: the write takes the hang
    // and clears it. The request survives the delay and is answered normally.
    EXPECT_THAT(recorder.sleeps(), ElementsAre(1.5));
    EXPECT_EQ(monitor.state().faults.hangMs, 0u);
}

// The helper also expects its write to succeed, so this fault touches reads alone, and a set still
// changes the value.
TEST_F(SimulatedMonitorFaultTest, NoReplyFailsReadsWhileWritesStillLand) {
    auto monitor = makeFaulty({.noReply = true});
    auto reply = getBrightness(monitor);
    EXPECT_EQ(reply.code, rawValue(I2CResultCode::noReply));
    EXPECT_THAT(reply.bytes, IsEmpty());

    ASSERT_EQ(monitor.write(fromHost({0x51, 0x84, 0x03, 0x10, 0x00, 0x4B, 0xE3})), monitorOk);
    EXPECT_EQ(monitor.state().vcp.at(0x10).current, 75);
}

TEST_F(SimulatedMonitorFaultTest, CorruptChecksumSpoilsTheNextRepliesOnly) {
    auto monitor = makeFaulty({.corruptChecksumCount = 2});
    // A null message is not a reply to anything and does not use up the count.
    EXPECT_THAT(monitor.read(monitorReplyRead).bytes, ElementsAreArray(nullReply));

    for (int spoiled = 0; spoiled < 2; ++spoiled) {
        auto reply = getBrightness(monitor);
        EXPECT_EQ(reply.code, monitorOk);
        // The right checksum is 0xF2, and the spoiled one differs in the lowest bit. XOR over a
        // whole intact reply, checksum included, gives 0, so that one bit leaves 0x01.
        EXPECT_EQ(reply.bytes.at(10), 0xF3) << "reply " << spoiled;
        EXPECT_EQ(ddcChecksum(SimulatedMonitor::virtualHostAddress, reply.bytes), 0x01);
    }
    // The count has run out, so the third reply is intact again.
    EXPECT_EQ(getBrightness(monitor).bytes.at(10), 0xF2);
    EXPECT_EQ(monitor.state().faults.corruptChecksumCount, 0u);
}

TEST_F(SimulatedMonitorFaultTest, WriteFailureFailsWritesWithTheScriptedCode) {
    auto monitor = makeFaulty({.writeFailureCode = -536870212});
    const auto before = monitor.state();
    // The scripted code comes back unchanged, negative sign included, and the fault does not wear
    // off after the first write.
    EXPECT_EQ(monitor.write(fromHost({0x51, 0x84, 0x03, 0x10, 0x00, 0x4B, 0xE3})), -536870212);
    EXPECT_EQ(monitor.write(fromHost({0x51, 0x82, 0x01, 0x10, 0xAC})), -536870212);
    EXPECT_EQ(monitor.state(), before);
    // The failed get request never reached the monitor, so no reply is pending.
    EXPECT_THAT(monitor.read(monitorReplyRead).bytes, ElementsAreArray(nullReply));
}

struct OffsetCase {
    std::string name;
    std::int32_t offset;
    Bytes setFrame;
    std::uint16_t stored;
    friend void PrintTo(const OffsetCase& value, std::ostream* os) { *os << value.name; }
};

class SimulatedMonitorReadBackTest : public SimulatedMonitorFaultTest,
                                     public ::testing::WithParamInterface<OffsetCase> {};

// The value is put together from two bytes, high byte first. The checksum over the whole reply
// must be 0, which shows that it was computed for the shifted value.
TEST_P(SimulatedMonitorReadBackTest, StoresTheValueMovedByTheOffset) {
    auto monitor = makeFaulty({.readBackOffset = GetParam().offset});
    ASSERT_EQ(monitor.write(fromHost(GetParam().setFrame)), monitorOk);
    auto reply = getBrightness(monitor);
    EXPECT_EQ((reply.bytes.at(8) << 8) | reply.bytes.at(9), GetParam().stored);
    EXPECT_EQ(ddcChecksum(SimulatedMonitor::virtualHostAddress, reply.bytes), 0);
}

// The shift is not held to the maximum: 100 + 7 reads back as 107 although the maximum is 100.
// Below zero it stops: 60 - 100 gives 0 instead of wrapping around in the unsigned 16-bit value.
INSTANTIATE_TEST_SUITE_P(
    Offsets, SimulatedMonitorReadBackTest,
    ::testing::Values(OffsetCase{"up", 3, {0x51, 0x84, 0x03, 0x10, 0x00, 0x3C, 0x94}, 63},
                      OffsetCase{"aboveTheMaximum", 7, {0x51, 0x84, 0x03, 0x10, 0x00, 0x64, 0xCC}, 107},
                      OffsetCase{"belowZero", -100, {0x51, 0x84, 0x03, 0x10, 0x00, 0x3C, 0x94}, 0}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ulvo::platform::sim
