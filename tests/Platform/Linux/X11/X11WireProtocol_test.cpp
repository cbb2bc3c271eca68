/*
 * Checks the encoders and decoders of the X11 core and RandR messages against byte sequences
 * written out by hand, without a server or a socket. WireFixtureBytes builds the little-endian
 * bytes, and wireReply adds the head and padding of a reply. The tests follow a conversation:
 * requests, the answer to the setup, the framing of what comes next, the matching of sequence
 * numbers and the decoding of each reply. Malformed input has its own tests, which demand both a
 * refusal and the exact reason.
 */
#include "Platform/Linux/X11/RandRWireProtocol.h"
#include "Platform/Linux/X11/X11WireProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulvo::platform {
namespace {

using WireBytes = std::vector<std::uint8_t>;

// Appends values in little-endian order, as the server writes them on a connection whose setup
// asked for that order.
struct WireFixtureBytes {
    WireBytes bytes;
    WireFixtureBytes& u8(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // The low byte goes first: 0x1234 becomes 34 12. u32 builds on this by halves, so 0x01020304
    // becomes 04 03 02 01.
    WireFixtureBytes& u16(std::uint16_t value) { return u8(value & 0xFF).u8(value >> 8); }
    WireFixtureBytes& u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
    WireFixtureBytes& text(const std::string& value) {
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    // Stands for padding, unused bytes and fields whose value does not matter to a test.
    WireFixtureBytes& zeros(std::size_t count) {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
};

// A reply: type 1, `detail` in byte 1, sequence 7, the length field counting what `body` adds
// beyond 32 bytes, then `body` (the bytes from offset 8 on), zero-filled up to 32 bytes.
WireBytes wireReply(std::uint8_t detail, const WireBytes& body) {
    WireFixtureBytes reply;
    // The body is rounded up to four bytes because the length field counts in such units. A body
    // of 29 bytes gives 8 + 32 = 40 bytes and a length field of 2; one of 5 bytes gives 16, which
    // the minimum raises to 32 with a length field of 0.
    const std::size_t size = std::max<std::size_t>(32, 8 + (body.size() + 3) / 4 * 4);
    reply.u8(1).u8(detail).u16(7).u32(static_cast<std::uint32_t>((size - 32) / 4));
    reply.bytes.insert(reply.bytes.end(), body.begin(), body.end());
    reply.bytes.resize(size, 0);
    return reply.bytes;
}

// A server assigns an extension's major opcode at run time, so the RandR encoders take it as an
// argument. The tests fix one value and expect it as the first byte of each RandR request.
constexpr std::uint8_t testRandROpcode = 140;

// The byte layouts below keep a message's fields on the lines the protocol description groups them in.
// clang-format off

// Every request the conversation sends, against its bytes as the protocol lays them out.
TEST(X11WireProtocolTest, EncodesEachRequestAsTheProtocolLaysItOut) {
    // The bytes differ from one another, so a swapped or dropped one shows. In the expected
    // request they appear as little-endian words: 0xFF0E0D0C stands for the last four bytes 0C 0D
    // 0E FF.
    const std::array<std::uint8_t, 16> cookie{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFF};
    const std::array<std::uint32_t, 2> outputs{0x41, 0x42};
    // One entry per channel makes 3 * 2 = 6 bytes of ramps, which is not a multiple of four, so
    // this request needs two bytes of padding.
    const std::array<std::uint16_t, 1> red{0x1234}, green{0x5678}, blue{0x9ABC};
    struct Case {
        const char* what;
        WireBytes encoded;
        WireBytes expected;
    };
    // After the setup, bytes 2 and 3 of each request hold its whole length in four-byte units.
    // RRSetCrtcConfig has 28 fixed bytes and two outputs of 4 bytes, 36 in all, hence 9.
    // QueryExtension has 8 bytes plus "RANDR" padded to 8, hence 4. The setup request has no such
    // field; it gives the unpadded lengths of the authorisation name and data, 18 and 16. A
    // negative position is sent as two's complement: -1920 is 65536 - 1920 = 63616, or 0xF880.
    const std::vector<Case> cases = {
        {"setup without authorisation", encodeX11SetupRequest("", {}), {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"setup with a cookie", encodeX11SetupRequest("MIT-MAGIC-COOKIE-1", cookie),
         WireFixtureBytes{}
             .u8('l').u8(0).u16(11).u16(0).u16(18).u16(16).u16(0)
             .text("MIT-MAGIC-COOKIE-1").zeros(2)
             .u32(0x03020100).u32(0x07060504).u32(0x0B0A0908).u32(0xFF0E0D0C)
             .bytes},
        {"QueryExtension", encodeX11QueryExtension("RANDR"),
         {98, 0, 4, 0, 5, 0, 0, 0, 'R', 'A', 'N', 'D', 'R', 0, 0, 0}},
        {"GetInputFocus", encodeX11GetInputFocus(), {43, 0, 1, 0}},
        {"InternAtom", encodeX11InternAtom(true, "EDID"), {16, 1, 3, 0, 4, 0, 0, 0, 'E', 'D', 'I', 'D'}},
        {"GetGeometry", encodeX11GetGeometry(0x01020304), {14, 0, 2, 0, 4, 3, 2, 1}},
        {"QueryPointer", encodeX11QueryPointer(0x01020304), {38, 0, 2, 0, 4, 3, 2, 1}},
        {"GrabServer", encodeX11GrabServer(), {36, 0, 1, 0}},
        {"UngrabServer", encodeX11UngrabServer(), {37, 0, 1, 0}},
        {"RRQueryVersion", encodeRandRQueryVersion(testRandROpcode, 1, 6),
         {140, 0, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0}},
        {"RRSelectInput", encodeRandRSelectInput(testRandROpcode, 0x2B, 3), {140, 4, 3, 0, 0x2B, 0, 0, 0, 3, 0, 0, 0}},
        {"RRGetScreenSizeRange", encodeRandRGetScreenSizeRange(testRandROpcode, 0x2B), {140, 6, 2, 0, 0x2B, 0, 0, 0}},
        {"RRSetScreenSize", encodeRandRSetScreenSize(testRandROpcode, 0x2B, 3840, 1080, 1016, 286),
         WireFixtureBytes{}.u8(140).u8(7).u16(5).u32(0x2B).u16(3840).u16(1080).u32(1016).u32(286).bytes},
        {"RRGetScreenResources", encodeRandRGetScreenResources(testRandROpcode, 0x2B, false),
         {140, 8, 2, 0, 0x2B, 0, 0, 0}},
        {"RRGetScreenResourcesCurrent", encodeRandRGetScreenResources(testRandROpcode, 0x2B, true),
         {140, 25, 2, 0, 0x2B, 0, 0, 0}},
        {"RRGetOutputInfo", encodeRandRGetOutputInfo(testRandROpcode, 0x41, 0x12345678),
         {140, 9, 3, 0, 0x41, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}},
        {"RRGetOutputProperty", encodeRandRGetOutputProperty(testRandROpcode, 0x41, 0x55, 0, 0, 128, false, false),
         WireFixtureBytes{}.u8(140).u8(15).u16(7).u32(0x41).u32(0x55).u32(0).u32(0).u32(128).u8(0).u8(0).u16(0).bytes},
        {"RRGetCrtcInfo", encodeRandRGetCrtcInfo(testRandROpcode, 0x3F, 0x99),
         {140, 20, 3, 0, 0x3F, 0, 0, 0, 0x99, 0, 0, 0}},
        {"RRSetCrtcConfig", encodeRandRSetCrtcConfig(testRandROpcode, 0x3F, 0, 0x99, -1920, 0, 0x4A, 1, outputs),
         WireFixtureBytes{}
             .u8(140).u8(21).u16(9).u32(0x3F).u32(0).u32(0x99).u16(0xF880).u16(0).u32(0x4A).u16(1).u16(0)
             .u32(0x41).u32(0x42)
             .bytes},
        {"RRGetCrtcGammaSize", encodeRandRGetCrtcGammaSize(testRandROpcode, 0x3F), {140, 22, 2, 0, 0x3F, 0, 0, 0}},
        {"RRGetCrtcGamma", encodeRandRGetCrtcGamma(testRandROpcode, 0x3F), {140, 23, 2, 0, 0x3F, 0, 0, 0}},
        {"RRSetCrtcGamma (ramps padded to four bytes)",
         encodeRandRSetCrtcGamma(testRandROpcode, 0x3F, red, green, blue),
         WireFixtureBytes{}
             .u8(140).u8(24).u16(5).u32(0x3F).u16(1).u16(0)
             .u16(0x1234).u16(0x5678).u16(0x9ABC).u16(0)
             .bytes},
        {"RRGetOutputPrimary", encodeRandRGetOutputPrimary(testRandROpcode, 0x2B), {140, 31, 2, 0, 0x2B, 0, 0, 0}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(testCase.encoded, testCase.expected);
    }
}

// A setup reply with the vendor name, one pixmap format and two screens (the first with a depth
// holding one visual), as a server lays it out; `screenCount` is what the reply claims.
WireBytes successfulSetupReply(std::uint8_t screenCount = 2) {
    WireFixtureBytes reply;
    // The length can only be known once everything behind it is written, so its two bytes stay
    // zero until the end of the function.
    reply.u8(1).u8(0).u16(11).u16(0).u16(0); // length filled in below
    reply.u32(12101011).u32(0x00200000).u32(0x001FFFFF).u32(256);
    // In order: vendor length, maximum request length, number of screens and number of pixmap
    // formats, then image and keycode details. Only the screen count follows the parameter; the
    // two screens below are written whatever it claims, which lets a test make the count lie.
    reply.u16(5).u16(0xFFFF).u8(screenCount).u8(1).u8(0).u8(0).u8(32).u8(32).u8(8).u8(255).zeros(4);
    reply.text("Xtest").zeros(3);           // vendor, padded
    reply.u8(24).u8(32).u8(32).zeros(5);    // one format
    reply.u32(0x2B).u32(0x20).u32(0xFFFFFF).u32(0).u32(0x00FA8000);
    // The last byte says that one depth follows this screen. The depth takes 8 bytes and its
    // visual 24, so the next screen begins 32 bytes after this one ends, and a decoder has to step
    // over them to find it.
    reply.u16(3840).u16(1080).u16(1016).u16(286).u16(1).u16(1).u32(0x21).u8(0).u8(0).u8(24).u8(1);
    reply.u8(24).u8(0).u16(1).zeros(4);     // a depth with one visual
    reply.zeros(24);                        // the visual
    reply.u32(0x3B).u32(0x30).u32(0xFFFFFF).u32(0).u32(0);
    reply.u16(1024).u16(768).u16(270).u16(203).u16(1).u16(1).u32(0x31).u8(0).u8(0).u8(24).u8(0);
    // The length leaves out the 8-byte head. The reply is 168 bytes long, so the field gets (168 -
    // 8) / 4 = 40, low byte first.
    const auto units = static_cast<std::uint16_t>((reply.bytes.size() - 8) / 4);
    reply.bytes[6] = static_cast<std::uint8_t>(units);
    reply.bytes[7] = static_cast<std::uint8_t>(units >> 8);
    return reply.bytes;
}

TEST(X11WireProtocolTest, DecodesEachAnswerToTheSetup) {
    std::string error;
    const auto success = successfulSetupReply();
    // Only the first 8 bytes are passed, as a reader has them before it knows how much more to
    // fetch. The length field of 40 units gives 8 + 40 * 4 = 168 bytes.
    const auto size = x11SetupReplySize(std::span(success).first(8), &error);
    ASSERT_TRUE(size) << error;
    EXPECT_EQ(*size, success.size());
    const auto decoded = decodeX11SetupReply(success, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->answer, X11SetupReply::Answer::success);
    EXPECT_EQ(decoded->maximumRequestLength, 0xFFFF);
    // The second screen comes out right only if the vendor's padding, the pixmap format and the
    // first screen's depth and visual were all skipped by their exact sizes.
    EXPECT_EQ(decoded->screens,
              (std::vector<X11SetupScreen>{{0x2B, 3840, 1080, 1016, 286}, {0x3B, 1024, 768, 270, 203}}));

    struct Case {
        const char* what;
        WireBytes reply;
        X11SetupReply::Answer answer;
        std::string reason;
    };
    // A failed answer gives the length of its reason in byte 1: 22 characters here, padded to 24,
    // which makes 6 units. An authenticate answer has no such count, so its reason is what remains
    // once the trailing zeros are dropped: 8 bytes arrive and "more" is left.
    const std::vector<Case> cases = {
        {"failed, with its reason",
         WireFixtureBytes{}.u8(0).u8(22).u16(11).u16(0).u16(6).text("No protocol specified\n").zeros(2).bytes,
         X11SetupReply::Answer::failed, "No protocol specified\n"},
        {"failed, without a reason", {0, 0, 11, 0, 0, 0, 0, 0}, X11SetupReply::Answer::failed, ""},
        {"authenticate", WireFixtureBytes{}.u8(2).zeros(5).u16(2).text("more").zeros(4).bytes,
         X11SetupReply::Answer::authenticate, "more"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const auto answer = decodeX11SetupReply(testCase.reply, &error);
        ASSERT_TRUE(answer) << error;
        EXPECT_EQ(answer->answer, testCase.answer);
        EXPECT_EQ(answer->reason, testCase.reason);
        EXPECT_TRUE(answer->screens.empty());
    }
}

TEST(X11WireProtocolTest, RefusesASetupReplyThatClaimsMoreThanArrived) {
    // The count says three but the bytes hold two. Screens are counted from 0 in the message, so
    // "screen 2" is the third one.
    auto claimsThree = successfulSetupReply(3);
    // The length field of 1 unit agrees with the 12 bytes present, so the only thing wrong is the
    // reason's length: 40 bytes claimed, 4 there.
    auto reasonTooLong = WireFixtureBytes{}.u8(0).u8(40).u16(11).u16(0).u16(1).text("shrt").bytes;
    auto cutShort = successfulSetupReply();
    // The head still states 168 bytes while 164 are left. Losing one whole unit keeps the size a
    // multiple of four, so the mismatch with the length field is what must be noticed.
    cutShort.resize(cutShort.size() - 4);
    struct Case {
        const char* what;
        WireBytes reply;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"more screens than it holds", claimsThree, "the X server's setup reply ends inside screen 2"},
        {"a reason longer than the reply", reasonTooLong,
         "the X server's refusal claims a reason longer than its reply"},
        {"fewer bytes than its length says", cutShort,
         "the X server's setup reply is " + std::to_string(cutShort.size()) + " bytes, its length says " +
             std::to_string(cutShort.size() + 4)},
        {"an unknown status", {7, 0, 11, 0, 0, 0, 0, 0}, "the X server's setup reply has the unknown status 7"},
        {"shorter than its head", {1, 0, 11}, "the X server's setup reply ends after 3 bytes"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // A fresh string for each case, so that a message left from the case before cannot satisfy
        // the comparison.
        std::string error;
        EXPECT_FALSE(decodeX11SetupReply(testCase.reply, &error));
        EXPECT_EQ(error, testCase.error);
    }
}

// Replies, errors and events come interleaved; each is framed by its own head.
TEST(X11WireProtocolTest, FramesRepliesErrorsAndEventsByTheirHeads) {
    struct Case {
        const char* what;
        WireBytes head;
        std::size_t size;
        X11Message::Kind kind;
        std::uint8_t code;
        std::uint16_t sequence;
    };
    // The length field counts units beyond the first 32 bytes, so 3 gives 32 + 3 * 4 = 44.
    auto replyHead = WireFixtureBytes{}.u8(1).u8(0).u16(0x1234).u32(3).zeros(24).bytes;
    // Bytes 4 to 7 of an error carry the offending value. Read as a length, the large number here
    // would ask for far more bytes than the error has and lose the start of the next message.
    auto errorHead = WireFixtureBytes{}.u8(0).u8(3).u16(9).u32(0x1FFFFFF0).zeros(24).bytes;
    // The high bit marks an event sent by a client and is not part of the code: 0x80 | 89 must be
    // reported as 89. Bytes 4 to 7 are all ones to show that an ordinary event has no length
    // field.
    auto sentEvent = WireFixtureBytes{}.u8(0x80 | 89).u8(0).u16(10).u32(0xFFFFFFFF).zeros(24).bytes;
    // Code 35 is the one event type that may exceed 32 bytes. It uses the length field as a reply
    // does: 32 + 2 * 4 = 40.
    auto genericEvent = WireFixtureBytes{}.u8(35).u8(140).u16(11).u32(2).zeros(24).bytes;
    const std::vector<Case> cases = {
        {"a reply and its length", replyHead, 44, X11Message::Kind::reply, 0, 0x1234},
        {"an error (its bytes 4-7 are no length)", errorHead, 32, X11Message::Kind::error, 3, 9},
        {"an event another client sent", sentEvent, 32, X11Message::Kind::event, 89, 10},
        {"a generic event and its length", genericEvent, 40, X11Message::Kind::event, 35, 11},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        std::string error;
        EXPECT_EQ(x11MessageSize(testCase.head, &error), testCase.size) << error;
        const auto message = x11MessageOf(testCase.head);
        EXPECT_EQ(message.kind, testCase.kind);
        EXPECT_EQ(message.code, testCase.code);
        EXPECT_EQ(message.sequence, testCase.sequence);
    }
    std::string error;
    // 0x40000000 units are 4294967296 bytes, exactly 2 to the power of 32. Computed in 32 bits the
    // sum would wrap round to a harmless-looking 32, so the full number in the message shows that
    // the size is worked out in a wider type before it meets the limit.
    const auto oversized = WireFixtureBytes{}.u8(1).u8(0).u16(1).u32(0x40000000).zeros(24).bytes;
    EXPECT_FALSE(x11MessageSize(oversized, &error));
    EXPECT_EQ(error, "a message from the X server claims 4294967328 bytes, more than the 16777216 accepted");
    EXPECT_FALSE(x11MessageSize(std::span(replyHead).first(31), &error));
    EXPECT_EQ(error, "a message from the X server ends after 31 bytes");
}

// The wire carries only the low 16 bits of a sequence number. The full one is the largest number
// not above the last request sent that ends in those bits. With 0x10001 sent, 0xFFFF cannot be
// 0x1FFFF, which has not been sent yet, so it is 0xFFFF from before the wrap.
TEST(X11WireProtocolTest, WidensSixteenBitSequencesToTheRequestsSent) {
    struct Case {
        std::uint16_t wire;
        std::uint64_t lastSent;
        std::uint64_t full;
    };
    const std::vector<Case> cases = {
        {5, 5, 5},
        {3, 5, 3},
        {0xFFFF, 0x10001, 0xFFFF},  // answers to requests sent before the count wrapped
        {0x0002, 0x10002, 0x10002}, // and after
        {0, 0, 0},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(x11FullSequence(testCase.wire, testCase.lastSent), testCase.full)
            << testCase.wire << " after " << testCase.lastSent;
}

// Several replies keep one field in byte 1, ahead of the sequence number, and wireReply takes it
// as its first argument: the depth, the same-screen flag, the status or the property format. The
// rest is in the body from offset 8 on. Values differ within a reply where possible, so that two
// fields read in the wrong order show up.
TEST(X11WireProtocolTest, DecodesTheRepliesOfTheConversation) {
    std::string error;
    const auto extension = decodeX11QueryExtensionReply(wireReply(0, {1, 140, 89, 147}), &error);
    EXPECT_EQ(extension, (X11QueryExtensionReply{true, 140, 89, 147})) << error;
    EXPECT_EQ(decodeX11InternAtomReply(wireReply(0, WireFixtureBytes{}.u32(0x1A2).bytes), &error),
              X11InternAtomReply{0x1A2});
    // Positions are signed 16-bit numbers: 0xFFFE has to come back as -2, while width and height
    // stay unsigned. The pointer reply below checks the same with 0xFFFF and -1.
    EXPECT_EQ(decodeX11GetGeometryReply(
                  wireReply(24, WireFixtureBytes{}.u32(0x2B).u16(0xFFFE).u16(3).u16(3840).u16(1080).u16(0).bytes),
                  &error),
              (X11GetGeometryReply{24, 0x2B, -2, 3, 3840, 1080, 0}));
    EXPECT_EQ(decodeX11QueryPointerReply(
                  wireReply(1, WireFixtureBytes{}.u32(0x2B).u32(0).u16(1919).u16(0xFFFF).u16(5).u16(6).u16(0x10).bytes),
                  &error),
              (X11QueryPointerReply{true, 0x2B, 0, 1919, -1, 5, 6, 0x10}));
    EXPECT_EQ(decodeRandRQueryVersionReply(wireReply(0, WireFixtureBytes{}.u32(1).u32(6).bytes), &error),
              (RandRQueryVersionReply{1, 6}));
    EXPECT_EQ(decodeRandRScreenSizeRangeReply(
                  wireReply(0, WireFixtureBytes{}.u16(320).u16(200).u16(8192).u16(8192).bytes), &error),
              (RandRScreenSizeRangeReply{320, 200, 8192, 8192}));
    EXPECT_EQ(decodeRandRSetCrtcConfigReply(wireReply(2, WireFixtureBytes{}.u32(0x77).bytes), &error),
              (RandRSetCrtcConfigReply{2, 0x77}));
    EXPECT_EQ(decodeRandRCrtcGammaSizeReply(wireReply(0, WireFixtureBytes{}.u16(1024).bytes), &error),
              RandRCrtcGammaSizeReply{1024});
    EXPECT_EQ(decodeRandROutputPrimaryReply(wireReply(0, WireFixtureBytes{}.u32(0x41).bytes), &error),
              RandROutputPrimaryReply{0x41});

    // Two modes whose names follow them: "1920x1080" and "i".
    const auto resources =
        WireFixtureBytes{}
            .u32(100).u32(200).u16(1).u16(2).u16(2).u16(10).zeros(8)
            .u32(0x3F).u32(0x41).u32(0x42)
            .u32(0x4A).u16(1920).u16(1080).u32(148500000).u16(2008).u16(2052).u16(2200).u16(0)
            .u16(1084).u16(1089).u16(1125).u16(9).u32(0x5)
            .u32(0x4B).u16(640).u16(480).u32(25175000).u16(0).u16(0).u16(800).u16(0)
            .u16(0).u16(0).u16(525).u16(1).u32(0x10)
            .text("1920x1080i")
            .bytes;
    // The four counts 1, 2, 2 and 10 say how the bytes after the fixed part divide: one CRTC, two
    // outputs, two modes of 32 bytes each and 10 bytes of names. Each list starts where the one
    // before ends, so one wrong count shifts everything behind it.
    const auto decodedResources = decodeRandRScreenResourcesReply(wireReply(0, resources), &error);
    ASSERT_TRUE(decodedResources) << error;
    EXPECT_EQ(decodedResources->timestamp, 100u);
    EXPECT_EQ(decodedResources->configTimestamp, 200u);
    EXPECT_EQ(decodedResources->crtcs, std::vector<std::uint32_t>{0x3F});
    EXPECT_EQ(decodedResources->outputs, (std::vector<std::uint32_t>{0x41, 0x42}));
    // The names stand in one run without separators, and each mode gives only its own length: 9
    // and 1 cut "1920x1080i" into "1920x1080" and "i". The clock and totals are kept because they
    // give the refresh rate: 148500000 / (2200 * 1125) = 60.
    EXPECT_EQ(decodedResources->modes,
              (std::vector<RandRMode>{{0x4A, "1920x1080", 1920, 1080, 148500000, 2200, 1125, 0x5},
                                      {0x4B, "i", 640, 480, 25175000, 800, 525, 0x10}}));

    // The five counts at the end of the second line are for CRTCs, modes, preferred modes, clones
    // and name bytes. The preferred count of 1 adds no list of its own; it says how many of the
    // modes, from the first, are preferred. With no clones the name follows the modes directly.
    const auto outputInfo = WireFixtureBytes{}
                                .u32(300).u32(0x3F).u32(527).u32(296).u8(0).u8(1).u16(1).u16(2).u16(1).u16(0).u16(4)
                                .u32(0x3F).u32(0x4A).u32(0x4B).text("DP-1")
                                .bytes;
    EXPECT_EQ(decodeRandROutputInfoReply(wireReply(0, outputInfo), &error),
              (RandROutputInfoReply{0, 300, 0x3F, 527, 296, 0, 1, {0x3F}, {0x4A, 0x4B}, 1, {}, "DP-1"}))
        << error;

    // Two lists of outputs stand back to back, one entry for those in use and two for the possible
    // ones. 0x41 is in both, so the sizes of the decoded lists show whether each count was applied
    // to the right one.
    const auto crtcInfo = WireFixtureBytes{}
                              .u32(400).u16(0xF880).u16(0).u16(1920).u16(1080).u32(0x4A).u16(1).u16(0x3F).u16(1).u16(2)
                              .u32(0x41).u32(0x41).u32(0x42)
                              .bytes;
    EXPECT_EQ(decodeRandRCrtcInfoReply(wireReply(0, crtcInfo), &error),
              (RandRCrtcInfoReply{0, 400, -1920, 0, 1920, 1080, 0x4A, 1, 0x3F, {0x41}, {0x41, 0x42}}))
        << error;

    // Five items of 8 bits end off a four-byte boundary, so wireReply adds three zeros that must
    // not turn up in the decoded data.
    const auto property = WireFixtureBytes{}
                              .u32(19).u32(0).u32(5).zeros(12)
                              .u8(0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF)
                              .bytes;
    // The 8 in byte 1 is the format, the number of bits in an item, and it decides how many bytes
    // the item count stands for.
    const auto decodedProperty = decodeRandROutputPropertyReply(wireReply(8, property), &error);
    ASSERT_TRUE(decodedProperty) << error;
    EXPECT_EQ(decodedProperty->format, 8);
    EXPECT_EQ(decodedProperty->type, 19u);
    EXPECT_EQ(decodedProperty->data, (WireBytes{0x00, 0xFF, 0xFF, 0xFF, 0xFF}))
        << "the item count, not the padded length, says how much is data";

    // The size of 2 holds for each of the three ramps, which follow one another as red, green and
    // blue: 3 * 2 * 2 = 12 bytes after the fixed part.
    const auto gamma = WireFixtureBytes{}.u16(2).zeros(22).u16(0).u16(0xFFFF).u16(1).u16(2).u16(3).u16(4).bytes;
    EXPECT_EQ(decodeRandRCrtcGammaReply(wireReply(0, gamma), &error),
              (RandRCrtcGammaReply{{0, 0xFFFF}, {1, 2}, {3, 4}}))
        << error;
}

// A reply from the server is outside input: a count it claims beyond the bytes that arrived, or
// a length field that disagrees with them, is refused with a reason, never read past.
TEST(X11WireProtocolTest, RefusesRepliesWhoseCountsOrLengthsExceedWhatArrived) {
    using Decoder = std::function<bool(std::span<const std::uint8_t>, std::string*)>;
    // The decoders return optionals of different types, so they cannot share a table as they are.
    // The wrapper keeps only whether a value came back, which is enough here because each case
    // expects a refusal and a message.
    const auto decoder = [](auto decode) -> Decoder {
        return [decode](std::span<const std::uint8_t> bytes, std::string* error) {
            return decode(bytes, error).has_value();
        };
    };
    auto lengthTooLong = wireReply(0, WireFixtureBytes{}.u32(1).u32(6).bytes);
    // Byte 4 is the low byte of the length field. One unit stands for 4 bytes, so the reply claims
    // 36 while it holds 32.
    lengthTooLong[4] = 1; // claims 4 more bytes than it has
    auto notAReply = wireReply(0, {});
    // A first byte of 0 marks an error, which is also 32 bytes long, so the size alone would not
    // give it away.
    notAReply[0] = 0;
    struct Case {
        const char* what;
        Decoder decode;
        WireBytes reply;
        std::string error;
    };
    // Most counts here ask for more than the bytes left after the fixed part: seven outputs need
    // 28 bytes where 4 are there, and three gamma entries need 3 * 3 * 2 = 18 where 12 are. The
    // property case goes further: 0x40000001 items of 4 bytes are 0x100000004 bytes, which would
    // wrap to 4 in 32 bits and seem to fit the 4 bytes present. An empty body still makes a
    // 32-byte reply, too short for the fixed part of the output info.
    const std::vector<Case> cases = {
        {"a length field beyond the reply", decoder(decodeRandRQueryVersionReply), lengthTooLong,
         "the X server's RRQueryVersion reply is 32 bytes, its length field says otherwise"},
        {"an error where a reply was due", decoder(decodeX11InternAtomReply), notAReply,
         "the X server's InternAtom reply is not a reply of 32 bytes or more"},
        {"a reply cut short", decoder(decodeX11QueryPointerReply), WireBytes(notAReply.begin() + 1, notAReply.end()),
         "the X server's QueryPointer reply is not a reply of 32 bytes or more"},
        {"more outputs than the screen resources hold", decoder(decodeRandRScreenResourcesReply),
         wireReply(0, WireFixtureBytes{}.u32(0).u32(0).u16(0).u16(7).u16(0).u16(0).zeros(8).u32(0x41).bytes),
         "the X server's RRGetScreenResources reply counts more entries than its 36 bytes hold"},
        {"mode names beyond the screen resources", decoder(decodeRandRScreenResourcesReply),
         wireReply(0, WireFixtureBytes{}.u32(0).u32(0).u16(0).u16(0).u16(0).u16(0xFFFF).zeros(8).text("abcd").bytes),
         "the X server's RRGetScreenResources reply counts more entries than its 36 bytes hold"},
        {"an output name beyond the output info", decoder(decodeRandROutputInfoReply),
         wireReply(0, WireFixtureBytes{}.zeros(18).u16(0).u16(0).u16(0).u16(0).u16(9).text("DP-1").bytes),
         "the X server's RRGetOutputInfo reply counts more entries than its 40 bytes hold"},
        {"output info without its fixed part", decoder(decodeRandROutputInfoReply), wireReply(0, {}),
         "the X server's RRGetOutputInfo reply is shorter than its fixed part"},
        {"more CRTC outputs than it holds", decoder(decodeRandRCrtcInfoReply),
         wireReply(0, WireFixtureBytes{}.zeros(20).u16(2).u16(0).u32(0x41).bytes),
         "the X server's RRGetCrtcInfo reply counts more entries than its 36 bytes hold"},
        {"property items beyond the reply", decoder(decodeRandROutputPropertyReply),
         wireReply(32, WireFixtureBytes{}.u32(19).u32(0).u32(0x40000001).zeros(12).u32(1).bytes),
         "the X server's RRGetOutputProperty reply counts more entries than its 36 bytes hold"},
        {"a property format that is no format", decoder(decodeRandROutputPropertyReply),
         wireReply(12, WireFixtureBytes{}.zeros(24).bytes),
         "the X server's RRGetOutputProperty reply has the format 12"},
        {"a gamma ramp longer than the reply", decoder(decodeRandRCrtcGammaReply),
         wireReply(0, WireFixtureBytes{}.u16(3).zeros(22).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).bytes),
         "the X server's RRGetCrtcGamma reply counts more entries than its 44 bytes hold"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        std::string error;
        // A copy of exactly the bytes, so that AddressSanitizer catches a read past them.
        const auto exact = std::make_unique<std::uint8_t[]>(testCase.reply.size());
        // The copy is needed because a vector may own more memory than its size, and a read just
        // past the end could then go unnoticed.
        std::copy(testCase.reply.begin(), testCase.reply.end(), exact.get());
        EXPECT_FALSE(testCase.decode(std::span<const std::uint8_t>(exact.get(), testCase.reply.size()), &error));
        // The exact text matters: it shows that the reply was refused for the fault built into it
        // and not for some other one met earlier.
        EXPECT_EQ(error, testCase.error);
    }
}

// clang-format on

} // namespace
} // namespace ulvo::platform
