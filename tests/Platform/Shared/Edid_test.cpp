/*
 * Checks how an EDID is turned into a monitor's name, manufacturer, serial number and stable UUID.
 * EdidBuilder and hex dumps supply the bytes; parseEdid reads the fields, and the name and
 * identity serial are derived from those, with fallbacks where a monitor leaves something out. The
 * UUID builds on the same identity and uses the connector only when the EDID can't tell two units
 * apart. Several expected values are literals on purpose: saved settings are keyed on them, so a
 * change in the derivation has to fail here.
 */
#include "Platform/Shared/Edid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "Platform/Shared/StableDisplayUUID.h"
#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Linux/MeasuredEdids.h"

namespace ulvo::platform {
namespace {

using ulvo::platform::test::EdidBuilder;
using ulvo::platform::test::edidFromHexRows;

// A built EDID and the raw fields parseEdid must return for it, before any fallback or placeholder
// rule is applied.
struct IdentityCase {
    const char* label;
    EdidBuilder edid;
    std::uint16_t vendorNumber;
    std::string letters;
    std::uint16_t product;
    std::uint32_t serial;
};

TEST(EdidTest, DecodesManufacturerProductAndSerial) {
    // The manufacturer is three letters of five bits each, counted from A = 1. DEL is 4, 5, 12, so
    // 4 * 1024 + 5 * 32 + 12 = 0x10AC. The Samsung serial has four different bytes, so a wrong
    // byte order can't go unnoticed.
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

// Names and serial texts share their descriptor slots with detailed timings. The cases cover the
// end of a text with and without a line feed, trimming, and a slot that holds a timing.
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
    // The parse itself must succeed: a missing name is an absent optional and not a failure, and
    // the fallback name is made later by displayName().
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->monitorName, std::nullopt);
    EXPECT_EQ(bare->serialText, std::nullopt);
}

TEST(EdidTest, RejectsBytesThatAreNotAnEdid) {
    auto good = EdidBuilder{.name = "Monitor"}.bytes();
    // The unaltered bytes have to parse, or the refusals below would prove nothing.
    ASSERT_TRUE(parseEdid(good));

    auto noHeader = good;
    // The header starts with 00 FF, so clearing byte 1 damages it while the length stays right.
    noHeader[1] = 0x00;
    EXPECT_FALSE(parseEdid(noHeader)) << "header";

    // One byte less than the 128 of a base block. A partial base block isn't read at all.
    EXPECT_FALSE(parseEdid(std::span(good).first(127))) << "short";
    EXPECT_FALSE(parseEdid({})) << "empty";

    // Extension blocks after the base block do not matter when none is announced.
    auto extended = good;
    // Adds a second block filled with 0xEE, while the base block still announces no extension. The
    // result must be equal field by field to that of the base block alone.
    extended.resize(256, 0xEE);
    EXPECT_EQ(parseEdid(extended), parseEdid(good));
}

// A bad checksum is reported in a flag and doesn't cost the monitor its identity. The serial 0x4D2
// is a real one, so it is used as it stands.
TEST(EdidTest, KeepsTheFieldsOfABaseBlockWithAWrongChecksum) {
    const auto info = parseEdid(
        EdidBuilder{.manufacturer = "AOC", .product = 0x2369, .serial = 0x4D2, .name = "2369M", .breakChecksum = true}
            .bytes());
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->baseBlockChecksumValid);
    EXPECT_EQ(info->manufacturerID, "AOC");
    EXPECT_EQ(info->productCode, 0x2369);
    EXPECT_EQ(info->identitySerialNumber(), 0x4D2u);
    EXPECT_EQ(info->displayName(), "2369M");
    // The counterpart without breakChecksum, which shows that the flag isn't simply false for each
    // built EDID.
    EXPECT_TRUE(parseEdid(EdidBuilder{}.bytes())->baseBlockChecksumValid);
}

// Monitors as they come: the name and serial number the display list reports for each.
struct MonitorIdentityCase {
    const char* label;
    EdidBuilder edid;
    std::string displayName;
    // 0 means that the monitor offers nothing to tell it from another unit of its model.
    std::uint32_t identitySerial;
};

// Shows the order of preference. A real serial number comes first, then a number hashed from the
// serial text of the base block or an extension, then 0. For the name it is the base block's text,
// then an extension's, then the manufacturer letters with the product code in four hex digits,
// such as "SAM 0F2D".
TEST(EdidTest, ReportsTheNameAndSerialNumberThatTellMonitorsApart) {
    // A name longer than the 13 characters of a descriptor goes on in a second one: "SAMSUNG
    // SYNCM" is exactly 13, and "ASTER" completes it. In a name, bit 7 is masked off instead of
    // dropping the byte, so 0xA0 becomes a space and 0xC1 becomes A. 0xFF would become 0x7F, which
    // isn't printable, and disappears.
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
        // Saved settings are keyed on the number derived from a serial text: its bytes with bit 7
        // set are dropped as they always were, unlike a name's.
        {"bit 7 in a serial text",
         {.serial = 0x12345678, .serialText = "CN\xB4Z1234"},
         "DEL A0B1",
         edidSerialNumberFromText("CNZ1234")},
        {"bit 7 in a name over two descriptors",
         {.name = "SAMSUNG\xA0", .secondName = "SYNCM\xC1STER"},
         "SAMSUNG SYNCMASTER",
         0},
        {"name only in an extension block",
         {.manufacturer = "BNQ", .product = 0x7F2B, .extensionNames = {"BenQ GW2780"}},
         "BenQ GW2780",
         0},
        {"name over two descriptors of an extension block",
         {.extensionNames = {"SAMSUNG SYNCM", "ASTER"}},
         "SAMSUNG SYNCMASTER",
         0},
        {"name and serial text in an extension block",
         {.manufacturer = "SAM",
          .product = 0x7102,
          .serial = 0x01010101,
          .extensionSerialText = "ZX0K3T7Q",
          .extensionNames = {"LC27F390"}},
         "LC27F390",
         0xBD0A23C5},
        // Without a serial number the name is the identity: a base block's name stays it.
        {"an extension's name does not replace the base block's",
         {.manufacturer = "AOC", .product = 0x2369, .name = "2369M", .extensionNames = {"AOC 2369M HDMI"}},
         "2369M",
         0},
        {"a blank name in the base block", {.name = "    ", .extensionNames = {"U2720Q"}}, "U2720Q", 0},
        {"blank serial text", {.serial = 0x12345678, .serialText = "    "}, "DEL A0B1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto info = parseEdid(c.edid.bytes());
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->baseBlockChecksumValid);
        EXPECT_EQ(info->displayName(), c.displayName);
        EXPECT_EQ(info->identitySerialNumber(), c.identitySerial);
        // What the C side derives from the bytes alone agrees.
        const auto bytes = c.edid.bytes();
        // edidIdentitySerialNumber is a second way to the same number that takes raw bytes instead
        // of a parsed result. If the two drifted apart, one monitor would get two identities.
        EXPECT_EQ(edidIdentitySerialNumber(bytes), c.identitySerial);
    }
}

// Whole EDIDs, byte for byte: the monitors measured with names that were misread, and the
// project's own fixtures (fuzz/corpus/edid), whose identity must not change.
struct WholeEdidCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
    std::string manufacturerID;
    std::optional<std::string> monitorName;
    std::optional<std::string> serialText;
    // Tells where the serial text was found. It is false both for a text from an extension block
    // and for no text at all.
    bool serialTextInBaseBlock;
    std::uint32_t identitySerial;
    std::string displayName;
};

// Complete dumps guard against an error that EdidBuilder and the parser might share, since the
// bytes here don't come from the builder.
TEST(EdidTest, ReadsWholeEdidsOfRealMonitorsAndOfTheProjectsFixtures) {
    // In the first dump the serial bytes 78 56 34 12 read as 0x12345678, lowest byte first. That
    // is a placeholder, so the identity comes from the text "ABC123". In the second, 06 12 0F 00
    // reads as 0x000F1206 = 987654, a real serial that is used directly. In the third, byte 126 is
    // 00, so the block that follows isn't counted as an extension.
    const WholeEdidCase cases[] = {
        {"Acer AL1714, bit 7 set in its name", ulvo::platform::test::acerAL1714Edid(), "ACR", "Acer AL1714",
         "ETL4909014", true, 0x44603A3F, "Acer AL1714"},
        {"LCM17BT35H, named only in its CTA extension", ulvo::platform::test::lcm17NameInExtensionEdid(), "KK@",
         "LCM17BT35H", std::nullopt, false, 0, "LCM17BT35H"},
        {"LCM17BT35H with a serial text after its name", ulvo::platform::test::lcm17NameInExtensionEdid(true), "KK@",
         "LCM17BT35H", "BT35H2308150", false, edidSerialNumberFromText("BT35H2308150"), "LCM17BT35H"},
        {"corpus: named-with-serial-text",
         edidFromHexRows({
             "00 FF FF FF FF FF FF 00 10 AC B1 A0 78 56 34 12",
             "00 00 01 04 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 02 3A 58 58 58 58 58 58 58 58",
             "58 58 58 58 58 58 58 58 00 00 00 FC 00 44 45 4C",
             "4C 20 55 32 37 32 30 51 0A 20 00 00 00 FF 00 41",
             "42 43 31 32 33 0A 20 20 20 20 20 20 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 27",
         }),
         "DEL", "DELL U2720Q", "ABC123", true, 1166364645, "DELL U2720Q"},
        {"corpus: numeric-serial-no-name",
         edidFromHexRows({
             "00 FF FF FF FF FF FF 00 4C 2D 2A 0F 06 12 0F 00",
             "00 00 01 04 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 02 3A 58 58 58 58 58 58 58 58",
             "58 58 58 58 58 58 58 58 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 6C",
         }),
         "SAM", std::nullopt, std::nullopt, false, 987654, "SAM 0F2A"},
        {"corpus: with-extension-block, its block 1 not announced by byte 126",
         edidFromHexRows({
             "00 FF FF FF FF FF FF 00 10 AC B1 A0 00 00 00 00",
             "00 00 01 04 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 02 3A 58 58 58 58 58 58 58 58",
             "58 58 58 58 58 58 58 58 00 00 00 FC 00 53 74 75",
             "64 69 6F 20 50 61 6E 65 6C 0A 00 00 00 FF 00 53",
             "4E 2D 34 32 0A 20 20 20 20 20 20 20 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 8D",
             "02 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FB",
         }),
         "DEL", "Studio Panel", "SN-42", true, 134057805, "Studio Panel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture itself: whole blocks, each summing to 0.
        ASSERT_EQ(c.bytes.size() % edidBlockLength, 0u);
        for (std::size_t start = 0; start < c.bytes.size(); start += edidBlockLength) {
            // Eight bits wide so that the sum wraps at 256, which is how an EDID block's checksum
            // is defined. A mistyped byte in a dump shows up here instead of as a puzzling parser
            // result.
            std::uint8_t sum = 0;
            for (std::size_t i = start; i < start + edidBlockLength; ++i)
                sum = static_cast<std::uint8_t>(sum + c.bytes[i]);
            EXPECT_EQ(sum, 0) << "block at " << start;
        }
        const auto info = parseEdid(c.bytes);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->baseBlockChecksumValid);
        EXPECT_EQ(info->manufacturerID, c.manufacturerID);
        EXPECT_EQ(info->monitorName, c.monitorName);
        EXPECT_EQ(info->serialText, c.serialText);
        EXPECT_EQ(info->serialTextInBaseBlock, c.serialTextInBaseBlock);
        EXPECT_EQ(info->identitySerialNumber(), c.identitySerial);
        EXPECT_EQ(edidIdentitySerialNumber(c.bytes), c.identitySerial);
        EXPECT_EQ(info->displayName(), c.displayName);
    }
}

// Block 1 of the LCM17BT35H changed one way at a time, and its checksum made good again.
struct ExtensionPlacementCase {
    const char* label;
    // Counted from the start of the whole EDID. 126 is in the base block, while 128 and 130 are
    // bytes 0 and 2 of block 1.
    std::size_t offset;
    std::uint8_t value;
    std::string displayName;
};

// Each case alters one byte of a real EDID whose name is in its extension. Where the name can't be
// reached, the display falls back to "KK@ 4B4B", the letters and product code.
TEST(EdidTest, ReadsAnExtensionsNameOnlyWhereItsCtaBlockPutsDescriptors) {
    const auto measured = ulvo::platform::test::lcm17NameInExtensionEdid();
    // Byte 130 says how far into block 1 the descriptors begin. The measured 0x18 is 24, so they
    // start at byte 128 + 24 = 152 of the whole EDID.
    const ExtensionPlacementCase cases[] = {
        {"as measured", 130, 0x18, "LCM17BT35H"},
        {"another kind of extension (DisplayID)", 128, 0x70, "KK@ 4B4B"},
        {"no detailed timings (offset 0)", 130, 0x00, "KK@ 4B4B"},
        {"descriptors said to start past the name", 130, 0x3C, "KK@ 4B4B"},
        // The name slot read from 0x1A is no descriptor (its first bytes are not zero).
        {"descriptors said to start two bytes late", 130, 0x1A, "KK@ 4B4B"},
        {"no extension announced", 126, 0x00, "KK@ 4B4B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto bytes = measured;
        bytes[c.offset] = c.value;
        // Integer division finds the start of the block that holds the changed byte: 130 / 128 *
        // 128 = 128, and 126 / 128 * 128 = 0.
        const std::size_t block = c.offset / edidBlockLength * edidBlockLength;
        std::uint8_t sum = 0;
        for (std::size_t i = block; i < block + edidBlockLength - 1; ++i)
            sum = static_cast<std::uint8_t>(sum + bytes[i]);
        // Makes the block sum to 0 again: for a sum of 0x30 the last byte becomes 0xD0. For a sum
        // of 0 the result 0x100 is cut to 0 by the cast. With the checksum valid, the changed byte
        // alone can account for a name that isn't found.
        bytes[block + edidBlockLength - 1] = static_cast<std::uint8_t>(0x100 - sum);
        const auto info = parseEdid(bytes);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->baseBlockChecksumValid);
        EXPECT_EQ(info->displayName(), c.displayName);
    }
    // An extension cut short is not read.
    EXPECT_EQ(parseEdid(std::span(measured).first(255))->displayName(), "KK@ 4B4B");
}

TEST(EdidTest, DerivesSerialNumbersFromTextTheSameWayInEveryVersion) {
    // Saved adjustments are keyed on these numbers.
    EXPECT_EQ(edidSerialNumberFromText("GGLF6HA004321"), 0xAB25FF26u);
    EXPECT_EQ(edidSerialNumberFromText("A"), 0xC40BF6CCu);
    // Names the hash behind the literals: the number is the 32-bit FNV-1a of the text. Another
    // hash would give known monitors new identities.
    EXPECT_EQ(edidSerialNumberFromText("GGLF6HA004321"), fnv1a32("GGLF6HA004321"));
    // Values that makers put in when they assign no serial. Treating one as real would give each
    // unit of a model the same identity.
    for (std::uint32_t serial : {0u, 1u, 0x01010101u, 0xFFFFFFFFu, 0x12345678u})
        EXPECT_TRUE(isPlaceholderEdidSerialNumber(serial)) << serial;
    // 2 and 0x01010102 lie right beside placeholders, so the test must compare exact values and
    // not a range or a pattern.
    for (std::uint32_t serial : {2u, 0x01010102u, 0x4C4B3032u})
        EXPECT_FALSE(isPlaceholderEdidSerialNumber(serial)) << serial;
}

// The identity serial can be read from the start of an EDID alone, without a whole base block,
// which parseEdid would refuse.
TEST(EdidTest, ReadsTheSerialNumberOfAnEdidFragment) {
    const auto full = EdidBuilder{.serial = 0x4C4B3032}.bytes();
    // The serial number occupies bytes 12 to 15, so 16 bytes are just enough. With 15 its last
    // byte is missing, and the answer is 0 instead of a number made from three bytes.
    EXPECT_EQ(edidIdentitySerialNumber(std::span(full).first(16)), 0x4C4B3032u);
    EXPECT_EQ(edidIdentitySerialNumber(std::span(full).first(15)), 0u);
    const auto placeholder = EdidBuilder{.serial = 0x01010101, .serialText = "GGLF6HA004321"}.bytes();
    EXPECT_EQ(edidIdentitySerialNumber(std::span(placeholder).first(16)), 0u) << "the serial text is not there";
    // The serial bytes are still in place; the header alone is wrong, and that is enough for the
    // answer to be 0.
    auto noHeader = full;
    noHeader[0] = 0x01;
    EXPECT_EQ(edidIdentitySerialNumber(noHeader), 0u);
}

// The cases cover the edges of the five-bit letters: 0, 26, 27 and 31, and the bit above the three
// letters.
TEST(EdidTest, ShowsManufacturerLettersAsEdidDecodeDoes) {
    const struct {
        // 0x90AC is 0x10AC with the top bit set and must give the same DEL. 0x2D60 splits into 11,
        // 11, 0, hence K, K and @. 0x6F7B is 27 three times, just past Z, so each letter becomes a
        // question mark.
        std::uint16_t vendorNumber;
        const char* letters;
    } cases[] = {
        {0x10AC, "DEL"}, {0x6B5A, "ZZZ"}, {0x90AC, "DEL"}, // the top bit is reserved
        {0x2D60, "KK@"},                                   // a letter of value 0 is '@'
        {0x0000, "@@@"}, {0x0021, "@AA"}, {0x7FFF, "???"}, // 27-31 are no letters (edid-decode's '[' to '_')
        {0x6F7B, "???"},
    };
    for (const auto& c : cases) EXPECT_EQ(edidManufacturerLetters(c.vendorNumber), c.letters) << c.vendorNumber;
}

TEST(StableDisplayUUIDTest, IsAnUpperCaseVersionEightUUID) {
    // The fixed 8 is the version digit, and the [89AB] after the next hyphen holds the variant
    // bits. regex_match has to cover the whole string, so extra characters fail as well. Both
    // sources are tried, a UUID from an EDID and one from a connector alone.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-8[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    for (const auto& uuid :
         {stableDisplayUUID(EdidBuilder{.serial = 7}.bytes(), "DP-1"), stableDisplayUUID({}, "HDMI-1")})
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
}

// With a serial number or serial text the UUID must ignore the connector, so settings follow the
// monitor to another port. Without either, the connector is the one thing left that separates two
// equal units.
TEST(StableDisplayUUIDTest, FollowsTheMonitorAndItsConnectorOnlyWhereItMustTellMonitorsApart) {
    // 1234 and 1235 differ by one, so the UUID must depend on the whole serial number and not on
    // the model alone.
    const auto withSerial = EdidBuilder{.serial = 1234}.bytes();
    const auto otherSerial = EdidBuilder{.serial = 1235}.bytes();
    const auto withSerialText = EdidBuilder{.serialText = "XYZ"}.bytes();
    const auto withoutSerial = EdidBuilder{}.bytes();

    // The same monitor keeps its UUID on another connector when it has a serial.
    EXPECT_EQ(stableDisplayUUID(withSerial, "DP-1"), stableDisplayUUID(withSerial, "HDMI-1"));
    EXPECT_EQ(stableDisplayUUID(withSerialText, "DP-1"), stableDisplayUUID(withSerialText, "DP-2"));
    EXPECT_NE(stableDisplayUUID(withSerial, "DP-1"), stableDisplayUUID(otherSerial, "DP-1"));

    // Two identical monitors without serials differ by connector.
    EXPECT_NE(stableDisplayUUID(withoutSerial, "DP-1"), stableDisplayUUID(withoutSerial, "DP-2"));
    // The same input gives the same UUID again, so the difference by connector above isn't just a
    // value that changes with each call.
    EXPECT_EQ(stableDisplayUUID(withoutSerial, "DP-1"), stableDisplayUUID(withoutSerial, "DP-1"));

    // Without an EDID only the connector counts.
    EXPECT_NE(stableDisplayUUID({}, "eDP-1"), stableDisplayUUID({}, "eDP-2"));
}

TEST(StableDisplayUUIDTest, TellsTwinsApartByWhatTheirEdidsReallyCarry) {
    const EdidBuilder aoc{.manufacturer = "AOC", .product = 0x2369, .serial = 0x01010101, .name = "2369M"};
    // Makes the same monitor with a serial text in an extension block. It copies the shared
    // builder first, so one call doesn't affect the next.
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
    // The texts differ in their last digit alone, and manufacturer, product, name and placeholder
    // are equal. The UUIDs can therefore differ only through the text.
    EXPECT_NE(stableDisplayUUID(withText("GGLF6HA004321"), "DP-1"),
              stableDisplayUUID(withText("GGLF6HA004322"), "DP-1"));

    // A wrong checksum still gives an identity from the EDID, not from the connector.
    const auto broken = EdidBuilder{.serial = 1234, .breakChecksum = true}.bytes();
    // With a real serial the connector is ignored here too, just as for an EDID whose checksum is
    // right.
    EXPECT_EQ(stableDisplayUUID(broken, "DP-1"), stableDisplayUUID(broken, "DP-2"));
    EXPECT_NE(stableDisplayUUID(broken, "DP-1"), stableDisplayUUID({}, "DP-1"));
    // Two broken EDIDs with different serials stay apart, so a bad checksum doesn't reduce them to
    // one common identity.
    EXPECT_NE(stableDisplayUUID(broken, "DP-1"),
              stableDisplayUUID(EdidBuilder{.serial = 1235, .breakChecksum = true}.bytes(), "DP-1"));
}

// Compares against written-out results instead of computing both sides, so it also fails when the
// derivation changes consistently everywhere. A failure here means that settings already stored
// would no longer be found.
TEST(StableDisplayUUIDTest, DoesNotChangeBetweenBuilds) {
    // Stored settings are keyed by these UUIDs: the derivation must never
    // drift.
    EXPECT_EQ(stableDisplayUUID(EdidBuilder{.serial = 1234}.bytes(), "DP-1"), "8E312999-E2C3-8E4B-9070-6DFF769D306A");
    EXPECT_EQ(stableDisplayUUID({}, "HDMI-1"), "38D934FA-3A86-8CC6-AE54-0C354C50AEF4");
    // No literal for this one; it holds that a serial text in the base block frees the UUID from
    // the connector, as a serial number does.
    EXPECT_EQ(stableDisplayUUID(EdidBuilder{.serialText = "ABC123"}.bytes(), "DP-1"),
              stableDisplayUUID(EdidBuilder{.serialText = "ABC123"}.bytes(), "DP-2"));
    EXPECT_EQ(fnv1a32(""), 0x811C9DC5u);
    // Pins the hash functions separately, so that a failure tells whether the hash itself changed
    // or the way the UUID is put together from it.
    EXPECT_EQ(fnv1a32("a"), 0xE40C292Cu);
    EXPECT_EQ(fnv1a64("a"), 0xAF63DC4C8601EC8CULL);
}

} // namespace
} // namespace ulvo::platform
