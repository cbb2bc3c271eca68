#include "Platform/Linux/Edid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "Platform/Linux/StableDisplayUUID.h"
#include "Platform/Linux/EdidBuilder.h"

namespace ulvo::platform {
namespace {

using ulvo::platform::test::EdidBuilder;

struct IdentityCase {
    const char* label;
    EdidBuilder edid;
    std::uint16_t vendorNumber;
    std::string letters;
    std::uint16_t product;
    std::uint32_t serial;
};

TEST(EdidTest, DecodesManufacturerProductAndSerial) {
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
    EXPECT_EQ(bare->monitorName, std::nullopt);
    EXPECT_EQ(bare->serialText, std::nullopt);
}

TEST(EdidTest, RejectsBlocksThatAreNotValidEdid) {
    auto good = EdidBuilder{.name = "Monitor"}.bytes();
    ASSERT_TRUE(parseEdid(good));

    EXPECT_FALSE(parseEdid(EdidBuilder{.name = "Monitor", .breakChecksum = true}.bytes())) << "checksum";

    auto noHeader = good;
    noHeader[1] = 0x00;
    EXPECT_FALSE(parseEdid(noHeader)) << "header";

    EXPECT_FALSE(parseEdid(std::span(good).first(127))) << "short";
    EXPECT_FALSE(parseEdid({})) << "empty";

    // Extension blocks after the base block do not matter.
    auto extended = good;
    extended.resize(256, 0xEE);
    EXPECT_EQ(parseEdid(extended), parseEdid(good));
}

TEST(EdidTest, ShowsImpossibleManufacturerLettersAsQuestionMarks) {
    EXPECT_EQ(edidManufacturerLetters(0x0000), "???");
    EXPECT_EQ(edidManufacturerLetters(0x7FFF), "???");
    EXPECT_EQ(edidManufacturerLetters(0x10AC), "DEL");
}

TEST(StableDisplayUUIDTest, IsAnUpperCaseVersionEightUUID) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-8[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    for (const auto& uuid :
         {stableDisplayUUID(EdidBuilder{.serial = 7}.bytes(), "DP-1"), stableDisplayUUID({}, "HDMI-1")})
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
}

TEST(StableDisplayUUIDTest, FollowsTheMonitorAndItsConnectorOnlyWhereItMustTellMonitorsApart) {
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
    EXPECT_EQ(stableDisplayUUID(withoutSerial, "DP-1"), stableDisplayUUID(withoutSerial, "DP-1"));

    // Without a valid EDID only the connector counts.
    const auto broken = EdidBuilder{.serial = 1234, .breakChecksum = true}.bytes();
    EXPECT_EQ(stableDisplayUUID(broken, "eDP-1"), stableDisplayUUID({}, "eDP-1"));
    EXPECT_NE(stableDisplayUUID({}, "eDP-1"), stableDisplayUUID({}, "eDP-2"));
}

TEST(StableDisplayUUIDTest, DoesNotChangeBetweenBuilds) {
    // Stored settings are keyed by these UUIDs: the derivation must never
    // drift.
    EXPECT_EQ(stableDisplayUUID(EdidBuilder{.serial = 1234}.bytes(), "DP-1"), "8E312999-E2C3-8E4B-9070-6DFF769D306A");
    EXPECT_EQ(stableDisplayUUID({}, "HDMI-1"), "38D934FA-3A86-8CC6-AE54-0C354C50AEF4");
    EXPECT_EQ(fnv1a32(""), 0x811C9DC5u);
    EXPECT_EQ(fnv1a32("a"), 0xE40C292Cu);
    EXPECT_EQ(fnv1a64("a"), 0xAF63DC4C8601EC8CULL);
}

} // namespace
} // namespace ulvo::platform
