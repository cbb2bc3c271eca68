/*
 * Checks how monitor identities are read from EDID bytes and turned into display UUIDs.
 * EdidBuilder lays out the bytes on its own, so parseEdid is tested against an independent
 * encoding. The tests go from raw fields to the name and serial number reported for a monitor, and
 * then to stableDisplayUUID, which uses the connector just where the EDID cannot tell two units
 * apart. Several expected values are written out as literals because saved settings depend on
 * them.
 */
#include "Platform/Linux/Edid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "Platform/Linux/StableDisplayUUID.h"
#include "Platform/Linux/EdidBuilder.h"

namespace ulvo::platform {
namespace {

using ulvo::platform::test::EdidBuilder;

// The fields to encode sit beside the values parseEdid must return, both as a packed number and as
// letters.
struct IdentityCase {
    const char* label;
    EdidBuilder edid;
    std::uint16_t vendorNumber;
    std::string letters;
    std::uint16_t product;
    std::uint32_t serial;
};

TEST(EdidTest, DecodesManufacturerProductAndSerial) {
    // The vendor number packs three letters at five bits each, with A as 1. DEL is 4, 5 and 12, so
    // 4 * 1024 + 5 * 32 + 12 = 4268, which is 0x10AC. ZZZ is the highest packing that letters can
    // give.
    const IdentityCase cases[] = {
        {"Dell", {.manufacturer = "DEL", .product = 0xA0B1, .serial = 0x31313131}, 0x10AC, "DEL", 0xA0B1, 0x31313131},
        {"Apple", {.manufacturer = "APP", .product = 0xA012, .serial = 0}, 0x0610, "APP", 0xA012, 0},
        {"Samsung",
         {.manufacturer = "SAM", .product = 0x0F2D, .serial = 0x01020304},
         0x4C2D,
         "SAM",
         0x0F2D,
         0x01020304},
        {"last letters", {.manufacturer = "ZZZ", .product = 1, .serial = 0xFFFFFFFF}, 0x6B5A, "ZZZ", 1, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto info = parseEdid(c.edid.bytes());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->vendorNumber, c.vendorNumber);
        EXPECT_EQ(info->manufacturerID, c.letters);
        EXPECT_EQ(info->productCode, c.product);
        EXPECT_EQ(info->serialNumber, c.serial);
    }
}

TEST(EdidTest, ReadsNameAndSerialDescriptorsButNotTimings) {
    const auto full = parseEdid(EdidBuilder{.name = "DELL U2720Q", .serialText = "ABC123"}.bytes());
    ASSERT_TRUE(full);
    EXPECT_EQ(full->monitorName, "DELL U2720Q");
    EXPECT_EQ(full->serialText, "ABC123");

    // Exactly 13 characters fill the descriptor without a line feed.
    EXPECT_EQ(parseEdid(EdidBuilder{.name = "ABCDEFGHIJKLM"}.bytes())->monitorName, "ABCDEFGHIJKLM");
    // Padding and spaces around the name go.
    EXPECT_EQ(parseEdid(EdidBuilder{.name = "  LG TV  "}.bytes())->monitorName, "LG TV");

    // Without descriptors, the detailed timing in the first slot is not text.
    const auto bare = parseEdid(EdidBuilder{}.bytes());
    ASSERT_TRUE(bare);
    // The builder fills the first slot with the letter X after a non-zero pixel clock, so a parser
    // that ignored the clock could take it for text.
    EXPECT_EQ(bare->monitorName, std::nullopt);
    EXPECT_EQ(bare->serialText, std::nullopt);
}

TEST(EdidTest, RejectsBytesThatAreNotAnEdid) {
    auto good = EdidBuilder{.name = "Monitor"}.bytes();
    ASSERT_TRUE(parseEdid(good));

    // Changing this byte also spoils the checksum, but a wrong checksum alone does not reject a
    // block, so the refusal comes from the header.
    auto noHeader = good;
    noHeader[1] = 0x00;
    EXPECT_FALSE(parseEdid(noHeader)) << "header";

    // One byte less than a base block is already too short.
    EXPECT_FALSE(parseEdid(std::span(good).first(127))) << "short";
    EXPECT_FALSE(parseEdid({})) << "empty";

    // Extension blocks after the base block do not matter when none is announced.
    auto extended = good;
    // Byte 126, the count of extension blocks, is still 0, so the 128 filler bytes must not affect
    // the result.
    extended.resize(256, 0xEE);
    EXPECT_EQ(parseEdid(extended), parseEdid(good));
}

TEST(EdidTest, KeepsTheFieldsOfABaseBlockWithAWrongChecksum) {
    // The builder flips one bit of the checksum byte after sealing the block, so the fields
    // themselves stay intact.
    const auto info = parseEdid(
        EdidBuilder{.manufacturer = "AOC", .product = 0x2369, .serial = 0x4D2, .name = "2369M", .breakChecksum = true}
            .bytes());
    ASSERT_TRUE(info);
    // The mismatch is reported as a flag beside the fields, and the caller decides what to make of
    // it.
    EXPECT_FALSE(info->baseBlockChecksumValid);
    EXPECT_EQ(info->manufacturerID, "AOC");
    EXPECT_EQ(info->productCode, 0x2369);
    EXPECT_EQ(info->identitySerialNumber(), 0x4D2u);
    EXPECT_EQ(info->displayName(), "2369M");
    EXPECT_TRUE(parseEdid(EdidBuilder{}.bytes())->baseBlockChecksumValid);
}

// Monitors as they come: the name and serial number the display list reports for each.
struct MonitorIdentityCase {
    const char* label;
    EdidBuilder edid;
    std::string displayName;
    // Zero means the monitor offers nothing usable to tell it from another of the same model.
    std::uint32_t identitySerial;
};

TEST(EdidTest, ReportsTheNameAndSerialNumberThatTellMonitorsApart) {
    // A real serial number is used as it is. A placeholder or zero falls back to a hash of the
    // serial text, and without one to 0. A missing name is replaced by the letters and four
    // hexadecimal product digits, so product 0x0236 reads AOC 0236 with its leading zero.
    const MonitorIdentityCase cases[] = {
        {"real serial number",
         {.manufacturer = "DEL",
          .product = 0xA0B1,
          .serial = 0x4C4B3032,
          .name = "DELL U2720Q",
          .serialText = "8KQ2T03"},
         "DELL U2720Q",
         0x4C4B3032},
        {"placeholder with a serial text",
         {.manufacturer = "AOC",
          .product = 0x2369,
          .serial = 0x01010101,
          .name = "2369M",
          .serialText = "GGLF6HA004321"},
         "2369M",
         0xAB25FF26},
        {"its twin with another serial text",
         {.manufacturer = "AOC",
          .product = 0x2369,
          .serial = 0x01010101,
          .name = "2369M",
          .serialText = "GGLF6HA004322"},
         "2369M",
         0xAA25FD93},
        {"placeholder without a serial text",
         {.manufacturer = "AOC", .product = 0x2369, .serial = 0x01010101, .name = "2369M"},
         "2369M",
         0},
        {"serial 1",
         {.manufacturer = "GSM", .product = 0x5B7F, .serial = 1, .name = "LG ULTRAFINE"},
         "LG ULTRAFINE",
         0},
        {"serial FFFFFFFF", {.manufacturer = "SAM", .product = 0x0F2D, .serial = 0xFFFFFFFF}, "SAM 0F2D", 0},
        {"serial 12345678", {.manufacturer = "HWP", .product = 0x3031, .serial = 0x12345678}, "HWP 3031", 0},
        {"no serial at all", {.manufacturer = "BNQ", .product = 0x7F2B, .serial = 0}, "BNQ 7F2B", 0},
        {"no serial number, a serial text",
         {.manufacturer = "BNQ", .product = 0x7F2B, .serial = 0, .serialText = "ZX0K3T7Q"},
         "BNQ 7F2B",
         0xBD0A23C5},
        {"serial text only in an extension block",
         {.manufacturer = "SAM", .product = 0x7102, .serial = 0x01010101, .extensionSerialText = "ZX0K3T7Q"},
         "SAM 7102",
         0xBD0A23C5},
        {"a real serial number wins over a serial text",
         {.manufacturer = "DEL", .serial = 77, .extensionSerialText = "ZX0K3T7Q"},
         "DEL A0B1",
         77},
        {"no name descriptor", {.manufacturer = "AOC", .product = 0x0236, .serial = 0x01010101}, "AOC 0236", 0},
        {"name padded with 0xFF, not line feed",
         {.manufacturer = "ACR", .name = "VG27A\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"},
         "VG27A",
         0},
        {"non-printable bytes in the name", {.manufacturer = "GSM", .name = "LG\x01 ULTRA\x7F\x00"}, "LG ULTRA", 0},
        {"reserved bytes set",
         {.manufacturer = "HWP",
          .serial = 0x01010101,
          .name = "HP Z27",
          .serialText = "CN4Z1234",
          .descriptorReservedByte = 0x01},
         "HP Z27",
         edidSerialNumberFromText("CN4Z1234")},
        {"name over two descriptors", {.name = "SAMSUNG SYNCM", .secondName = "ASTER"}, "SAMSUNG SYNCMASTER", 0},
        {"second part after a space", {.name = "LC27F", .secondName = " 390"}, "LC27F 390", 0},
        {"padded serial text", {.serial = 0x12345678, .serialText = "  ZX0K3T7Q \xFF"}, "DEL A0B1", 0xBD0A23C5},
        {"blank serial text", {.serial = 0x12345678, .serialText = "    "}, "DEL A0B1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto info = parseEdid(c.edid.bytes());
        ASSERT_TRUE(info);
        // None of these cases breaks the checksum, so a false here would point at the builder or
        // at the checksum calculation.
        EXPECT_TRUE(info->baseBlockChecksumValid);
        EXPECT_EQ(info->displayName(), c.displayName);
        EXPECT_EQ(info->identitySerialNumber(), c.identitySerial);
        // What the C side derives from the bytes alone agrees.
        const auto bytes = c.edid.bytes();
        // This second route works from the bytes without a parsed result, and has to give the same
        // number or one monitor would have two identities.
        EXPECT_EQ(edidIdentitySerialNumber(bytes), c.identitySerial);
    }
}

TEST(EdidTest, DerivesSerialNumbersFromTextTheSameWayInEveryVersion) {
    // Saved adjustments are keyed on these numbers.
    EXPECT_EQ(edidSerialNumberFromText("GGLF6HA004321"), 0xAB25FF26u);
    EXPECT_EQ(edidSerialNumberFromText("A"), 0xC40BF6CCu);
    // The number is the plain 32-bit FNV-1a hash of the text, with no further folding. Any change
    // to it would orphan what is stored under the old numbers.
    EXPECT_EQ(edidSerialNumberFromText("GGLF6HA004321"), fnv1a32("GGLF6HA004321"));
    for (std::uint32_t serial : {0u, 1u, 0x01010101u, 0xFFFFFFFFu, 0x12345678u})
        EXPECT_TRUE(isPlaceholderEdidSerialNumber(serial)) << serial;
    // 2 and 0x01010102 lie directly after placeholders, which shows that exact values are matched
    // and not ranges.
    for (std::uint32_t serial : {2u, 0x01010102u, 0x4C4B3032u})
        EXPECT_FALSE(isPlaceholderEdidSerialNumber(serial)) << serial;
}

TEST(EdidTest, ReadsTheSerialNumberOfAnEdidFragment) {
    const auto full = EdidBuilder{.serial = 0x4C4B3032}.bytes();
    // The serial number occupies bytes 12 to 15, so 16 bytes are the shortest fragment that holds
    // it whole. With 15 its last byte is missing and the answer is 0.
    EXPECT_EQ(edidIdentitySerialNumber(std::span(full).first(16)), 0x4C4B3032u);
    EXPECT_EQ(edidIdentitySerialNumber(std::span(full).first(15)), 0u);
    // The serial text sits in the descriptor at byte 90, far beyond the fragment, so the
    // placeholder has nothing to fall back on.
    const auto placeholder = EdidBuilder{.serial = 0x01010101, .serialText = "GGLF6HA004321"}.bytes();
    EXPECT_EQ(edidIdentitySerialNumber(std::span(placeholder).first(16)), 0u) << "the serial text is not there";
    auto noHeader = full;
    noHeader[0] = 0x01;
    EXPECT_EQ(edidIdentitySerialNumber(noHeader), 0u);
}

TEST(EdidTest, ShowsImpossibleManufacturerLettersAsQuestionMarks) {
    EXPECT_EQ(edidManufacturerLetters(0x0000), "???");
    // Each five-bit group is 31 here, past the 26 of Z, while the case above has groups of 0,
    // below the 1 of A.
    EXPECT_EQ(edidManufacturerLetters(0x7FFF), "???");
    EXPECT_EQ(edidManufacturerLetters(0x10AC), "DEL");
}

TEST(StableDisplayUUIDTest, IsAnUpperCaseVersionEightUUID) {
    // The 8 that opens the third group is the version. The fourth group starts with 8, 9, A or B
    // because its top two bits are fixed at 10.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-8[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    for (const auto& uuid :
         {stableDisplayUUID(EdidBuilder{.serial = 7}.bytes(), "DP-1"), stableDisplayUUID({}, "HDMI-1")})
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
}

TEST(StableDisplayUUIDTest, FollowsTheMonitorAndItsConnectorOnlyWhereItMustTellMonitorsApart) {
    const auto withSerial = EdidBuilder{.serial = 1234}.bytes();
    const auto otherSerial = EdidBuilder{.serial = 1235}.bytes();
    // The numeric serial stays 0 here, so the text alone has to make the UUID independent of the
    // connector.
    const auto withSerialText = EdidBuilder{.serialText = "XYZ"}.bytes();
    const auto withoutSerial = EdidBuilder{}.bytes();

    // The same monitor keeps its UUID on another connector when it has a serial.
    EXPECT_EQ(stableDisplayUUID(withSerial, "DP-1"), stableDisplayUUID(withSerial, "HDMI-1"));
    EXPECT_EQ(stableDisplayUUID(withSerialText, "DP-1"), stableDisplayUUID(withSerialText, "DP-2"));
    // Serials 1234 and 1235 on the same connector show that the serial itself enters the UUID.
    EXPECT_NE(stableDisplayUUID(withSerial, "DP-1"), stableDisplayUUID(otherSerial, "DP-1"));

    // Two identical monitors without serials differ by connector.
    EXPECT_NE(stableDisplayUUID(withoutSerial, "DP-1"), stableDisplayUUID(withoutSerial, "DP-2"));
    // Falling back to the connector must still be repeatable, or settings would be lost at each
    // start.
    EXPECT_EQ(stableDisplayUUID(withoutSerial, "DP-1"), stableDisplayUUID(withoutSerial, "DP-1"));

    // Without an EDID only the connector counts.
    EXPECT_NE(stableDisplayUUID({}, "eDP-1"), stableDisplayUUID({}, "eDP-2"));
}

TEST(StableDisplayUUIDTest, TellsTwinsApartByWhatTheirEdidsReallyCarry) {
    const EdidBuilder aoc{.manufacturer = "AOC", .product = 0x2369, .serial = 0x01010101, .name = "2369M"};
    // Copies the AOC monitor and adds a serial text in an extension block, so the twins differ in
    // that text alone.
    auto withText = [&](std::string text) {
        auto edid = aoc;
        edid.extensionSerialText = std::move(text);
        return edid.bytes();
    };
    // A placeholder is no serial: identical units differ by connector only.
    EXPECT_NE(stableDisplayUUID(aoc.bytes(), "DP-1"), stableDisplayUUID(aoc.bytes(), "DP-2"));
    // A serial text in an extension block tells them apart on any connector.
    EXPECT_EQ(stableDisplayUUID(withText("GGLF6HA004321"), "DP-1"),
              stableDisplayUUID(withText("GGLF6HA004321"), "HDMI-1"));
    // The texts differ in their last digit, and the connector is the same, so nothing else can
    // separate the two.
    EXPECT_NE(stableDisplayUUID(withText("GGLF6HA004321"), "DP-1"),
              stableDisplayUUID(withText("GGLF6HA004322"), "DP-1"));

    // A wrong checksum still gives an identity from the EDID, not from the connector.
    const auto broken = EdidBuilder{.serial = 1234, .breakChecksum = true}.bytes();
    // Equal on two connectors means that the serial 1234 was still used despite the checksum.
    EXPECT_EQ(stableDisplayUUID(broken, "DP-1"), stableDisplayUUID(broken, "DP-2"));
    // Had the block been discarded, this UUID would match the one made from the connector alone.
    EXPECT_NE(stableDisplayUUID(broken, "DP-1"), stableDisplayUUID({}, "DP-1"));
    EXPECT_NE(stableDisplayUUID(broken, "DP-1"),
              stableDisplayUUID(EdidBuilder{.serial = 1235, .breakChecksum = true}.bytes(), "DP-1"));
}

TEST(StableDisplayUUIDTest, DoesNotChangeBetweenBuilds) {
    // Stored settings are keyed by these UUIDs: the derivation must never
    // drift.
    EXPECT_EQ(stableDisplayUUID(EdidBuilder{.serial = 1234}.bytes(), "DP-1"), "8E312999-E2C3-8E4B-9070-6DFF769D306A");
    // Pins the path without an EDID, where the connector name is the sole input that differs
    // between displays.
    EXPECT_EQ(stableDisplayUUID({}, "HDMI-1"), "38D934FA-3A86-8CC6-AE54-0C354C50AEF4");
    EXPECT_EQ(stableDisplayUUID(EdidBuilder{.serialText = "ABC123"}.bytes(), "DP-1"),
              stableDisplayUUID(EdidBuilder{.serialText = "ABC123"}.bytes(), "DP-2"));
    EXPECT_EQ(fnv1a32(""), 0x811C9DC5u);
    // One step of FNV-1a: 0x811C9DC5 xor 0x61 is 0x811C9DA4, and multiplying by the prime
    // 0x01000193 modulo 2^32 gives 0xE40C292C.
    EXPECT_EQ(fnv1a32("a"), 0xE40C292Cu);
    // The 64-bit variant has its own starting value and prime, so it is pinned separately.
    EXPECT_EQ(fnv1a64("a"), 0xAF63DC4C8601EC8CULL);
}

} // namespace
} // namespace ulvo::platform
