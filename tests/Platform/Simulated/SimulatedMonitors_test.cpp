/*
 * Checks the built-in simulated monitors, the EDID blocks made for them and the JSON form of a
 * monitor entry. The table-driven tests find each default monitor by its display UUID, convert it
 * from JSON and compare it with literal values, reading the EDID back through two small helpers.
 * The JSON tests take an entry to text and back, and then damage one place at a time in a small
 * document to see that the conversion throws. No test shares state with another.
 */
#include "Platform/Simulated/SimulatedMonitors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ulvo::platform::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 0u start value makes the sum an unsigned int, so it does not wrap at 256 and the caller
// applies the modulus itself. A 128-byte block adds up to at most 128 * 255 = 32640.
unsigned byteSum(const Bytes& bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), 0u);
}

// The text of the first display descriptor with `tag`, up to its line feed.
std::optional<std::string> descriptorText(const Bytes& edid, std::uint8_t tag) {
    // Descriptors of 18 bytes start at 54, 72, 90 and 108. The last one ends just before byte 126,
    // where the extension count and the checksum follow. The block must hold at least 126 bytes,
    // so callers check its size first.
    for (std::size_t offset = 54; offset + 18 <= 126; offset += 18) {
        // A detailed timing starts with a non-zero pixel clock in its first two bytes. Only a
        // descriptor with zeros there carries a tag in byte 3.
        if (edid[offset] != 0 || edid[offset + 1] != 0 || edid[offset + 3] != tag) continue;
        std::string text;
        // The text field is bytes 5 to 17, which is 13 characters. A text that fills it has no
        // line feed, so the end of the descriptor must stop the loop too.
        for (std::size_t i = offset + 5; i < offset + 18 && edid[i] != 0x0A; ++i)
            text.push_back(static_cast<char>(edid[i]));
        return text;
    }
    return std::nullopt;
}

// One row of expected values, kept as literals so that a change to the defaults shows up as a
// failure. GoogleTest finds PrintTo by argument lookup and prints the short name instead of the
// raw bytes of the struct.
struct DefaultMonitorCase {
    std::string name;
    std::string displayUUID;
    std::uint64_t hardwareIdentity;
    std::uint16_t vendor;
    std::uint16_t model;
    std::uint32_t serial;
    std::uint32_t connectorBusCount;
    std::map<std::uint8_t, SimulatedVCPFeature> vcp;
    friend void PrintTo(const DefaultMonitorCase& value, std::ostream* os) { *os << value.name; }
};

class DefaultMonitorsTest : public ::testing::TestWithParam<DefaultMonitorCase> {
protected:
    // The entry is converted with get, so these tests also depend on the JSON reader accepting
    // each default. ASSERT macros need a void function, so a missing UUID is recorded with
    // ADD_FAILURE and an empty entry is returned.
    static SimulatedMonitorEntry entryFor(const std::string& uuid) {
        for (const auto& json : makeDefaultMonitors())
            if (json.at("displayUUID") == uuid) return json.get<SimulatedMonitorEntry>();
        ADD_FAILURE() << "no default monitor for " << uuid;
        return {};
    }
};

TEST_P(DefaultMonitorsTest, CarriesAnEDIDThatIdentifiesItsDisplay) {
    const auto& expected = GetParam();
    const auto entry = entryFor(expected.displayUUID);
    const auto& edid = entry.edid;
    // Fatal, because the reads below index up to byte 126 without further checks.
    ASSERT_EQ(edid.size(), 128u);
    EXPECT_EQ(Bytes(edid.begin(), edid.begin() + 8), (Bytes{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}));
    // The last byte is chosen so that all 128 bytes add up to a multiple of 256. Changing any
    // single byte without correcting it breaks this sum.
    EXPECT_EQ(byteSum(edid) % 256, 0u);
    // Bytes 18 and 19 are the version and revision, here EDID 1.3. Byte 126 counts extension
    // blocks, and zero means that these 128 bytes are the whole EDID.
    EXPECT_EQ(edid[18], 1);
    EXPECT_EQ(edid[19], 3);
    EXPECT_EQ(edid[126], 0);
    // Read the way a matcher reads them: manufacturer big-endian, product
    // code and serial number little-endian.
    EXPECT_EQ((edid[8] << 8) | edid[9], expected.vendor);
    // For reference27 the model 41200 is 0xA0F0, so byte 10 holds 0xF0 and byte 11 holds 0xA0. Its
    // vendor 4268 is 0x10AC, stored the other way round as 0x10 and then 0xAC.
    EXPECT_EQ(edid[10] | (edid[11] << 8), expected.model);
    // Each byte is widened before the shift. A plain byte would be promoted to signed int, and a
    // top byte of 0x80 or more would then shift into the sign bit.
    EXPECT_EQ(std::uint32_t(edid[12]) | std::uint32_t(edid[13]) << 8 | std::uint32_t(edid[14]) << 16 |
                  std::uint32_t(edid[15]) << 24,
              expected.serial);
    auto name = descriptorText(edid, 0xFC);
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    EXPECT_LE(name->size(), 13u);
}

TEST_P(DefaultMonitorsTest, HasTheAgreedPathAndControls) {
    const auto& expected = GetParam();
    const auto entry = entryFor(expected.displayUUID);
    EXPECT_EQ(entry.hardwareIdentity, expected.hardwareIdentity);
    EXPECT_EQ(entry.connectorBusCount, expected.connectorBusCount);
    // The maps are compared whole, so an additional code fails as surely as a missing one or a
    // wrong value.
    EXPECT_EQ(entry.state.vcp, expected.vcp);
    EXPECT_EQ(entry.state.faults, SimulatedMonitorFaults{});
    EXPECT_TRUE(entry.state.pendingReply.empty());
}

// Each control is a code followed by its current and maximum value, so {0x62, {30, 100}} is code
// 0x62 at 30 of 100. The lambda turns the row name into the test name suffix, which must be unique
// and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Monitors, DefaultMonitorsTest,
                         ::testing::Values(DefaultMonitorCase{"reference27",
                                                              "5E2A7C10-4B8F-4D21-9C33-6A0F1B2C0202",
                                                              4294968001ULL,
                                                              4268,
                                                              41200,
                                                              808464432,
                                                              1,
                                                              {{0x10, {50, 100}},
                                                               {0x12, {50, 100}},
                                                               {0x16, {50, 100}},
                                                               {0x18, {50, 100}},
                                                               {0x1A, {50, 100}},
                                                               {0x60, {0x0F, 0x12}},
                                                               {0x62, {30, 100}},
                                                               {0x8D, {2, 2}}}},
                                           DefaultMonitorCase{"office24",
                                                              "C7D3E5F1-2A4B-4C6D-8E0F-1A2B3C4D0303",
                                                              4294968002ULL,
                                                              7789,
                                                              23305,
                                                              0,
                                                              0,
                                                              {{0x10, {70, 100}}, {0x12, {75, 100}}}}),
                         [](const auto& info) { return info.param.name; });

TEST(SimulatedEDIDTest, LongNamesAreCutToTheDescriptorAndTheChecksumStillHolds) {
    SimulatedEDIDDescription description;
    description.vendorNumber = 0x10AC;
    description.modelNumber = 0xA0F0;
    description.serialNumber = 12345;
    // The first 13 characters are "A Very Long M", which fill the text field completely and leave
    // no room for a line feed.
    description.monitorName = "A Very Long Monitor Name\x01";
    auto edid = makeSimulatedEDID(description);
    ASSERT_EQ(edid.size(), 128u);
    EXPECT_EQ(descriptorText(edid, 0xFC), "A Very Long M");
    EXPECT_EQ(descriptorText(edid, 0xFF), "12345");
    EXPECT_EQ(edid[126], 0);
    EXPECT_EQ(byteSum(edid) % 256, 0u);
}

TEST(SimulatedMonitorEntryJSONTest, RoundTripsWithExactKeysAndRegistryID) {
    SimulatedMonitorEntry entry;
    entry.displayUUID = "5E2A7C10-4B8F-4D21-9C33-6A0F1B2C0202";
    // This is 2^64 - 59, too large for a signed 64-bit integer. A double would round it to 2^64,
    // so the search for the exact digits below catches a detour through either type.
    entry.hardwareIdentity = 18446744073709551557ULL;
    entry.edid = {0x00, 0xFF, 0xAB, 0x10};
    entry.connectorBusCount = 2;
    entry.state.vcp = {{0x10, {50, 100}}, {0xDC, {0x1234, 0xFFFF}}};
    entry.state.unsupportedCodes = {0x62};
    // The values follow the member order of the struct, and the JSON comparison below names them
    // one by one. Reordering the members would silently give these numbers other meanings.
    entry.state.faults = {250, 1500, true, 3, -536870212, -4};
    entry.state.pendingReply = {0x6E, 0x88};

    nlohmann::json json = entry;
    EXPECT_EQ(json.at("edid"), "00FFAB10");
    // JSON object keys are strings, so code 0xDC is stored under its decimal form "220". The
    // values 0x1234 and 0xFFFF become 4660 and 65535, the latter being the 16-bit limit.
    EXPECT_EQ(json.at("vcp").at("220"), (nlohmann::json{{"current", 4660}, {"maximum", 65535}}));
    EXPECT_EQ(json.at("faults"), (nlohmann::json{{"replyDelayMs", 250},
                                                 {"hangMs", 1500},
                                                 {"noReply", true},
                                                 {"corruptChecksumCount", 3},
                                                 {"writeFailureCode", -536870212},
                                                 {"readBackOffset", -4}}));
    EXPECT_EQ(json.at("pendingReply"), "6E88");

    // Going through text makes the parser choose the number types afresh, which a direct
    // conversion back from the same object would not test.
    auto reparsed = nlohmann::json::parse(json.dump());
    EXPECT_NE(json.dump().find("18446744073709551557"), std::string::npos);
    EXPECT_EQ(reparsed.get<SimulatedMonitorEntry>(), entry);

    // An empty reply leaves the key out altogether instead of writing an empty string.
    entry.state.pendingReply.clear();
    nlohmann::json withoutReply = entry;
    EXPECT_FALSE(withoutReply.contains("pendingReply"));
}

TEST(SimulatedMonitorEntryJSONTest, FaultsAndRefusedCodesMayBeLeftOut) {
    // The hex digits are lower case here although the writer produces upper case, so the reader
    // has to take both. Of the faults only hangMs is given, and the others must keep their
    // defaults.
    auto json = nlohmann::json::parse(R"({"displayUUID": "X", "registryID": 7, "edid": "00ff",
        "framebufferBusCount": 0, "vcp": {"16": {"current": 1, "maximum": 2}},
        "faults": {"hangMs": 30}})");
    auto entry = json.get<SimulatedMonitorEntry>();
    EXPECT_EQ(entry.edid, (Bytes{0x00, 0xFF}));
    EXPECT_EQ(entry.state.faults, SimulatedMonitorFaults{.hangMs = 30});
    EXPECT_TRUE(entry.state.unsupportedCodes.empty());
}

// One edit to the base document. The JSON pointer names the place to change, and value is what
// goes there.
struct BadEntryCase {
    std::string name;
    std::string pointer;
    nlohmann::json value; // null: the key is removed
    friend void PrintTo(const BadEntryCase& value, std::ostream* os) { *os << value.name; }
};

class SimulatedMonitorEntryRejectTest : public ::testing::TestWithParam<BadEntryCase> {};

TEST_P(SimulatedMonitorEntryRejectTest, FailsTheWholeEntry) {
    nlohmann::json json = nlohmann::json::parse(R"({"displayUUID": "X", "registryID": 7, "edid": "00FF",
        "framebufferBusCount": 1, "vcp": {"16": {"current": 1, "maximum": 2}}, "unsupportedCodes": [],
        "faults": {}})");
    // Removal works on the parent object: "/vcp/16/current" erases "current" from the object at
    // "/vcp/16". Assignment creates a key that is absent, so "/vcp/256" adds a second control and
    // "/pendingReply" a new member.
    const nlohmann::json::json_pointer pointer(GetParam().pointer);
    if (GetParam().value.is_null())
        json[pointer.parent_pointer()].erase(pointer.back());
    else
        json[pointer] = GetParam().value;
    EXPECT_ANY_THROW(json.get<SimulatedMonitorEntry>());
}

// Several rows sit one step beyond a limit: code 256 for a byte, 65536 for a 16-bit value and
// 2147483648 for a signed 32-bit one. "00F" and "6E8" have an odd number of hex digits, so their
// last byte is incomplete.
INSTANTIATE_TEST_SUITE_P(
    Entries, SimulatedMonitorEntryRejectTest,
    ::testing::Values(
        BadEntryCase{"missingUUID", "/displayUUID", nullptr}, BadEntryCase{"missingRegistryID", "/registryID", nullptr},
        BadEntryCase{"negativeRegistryID", "/registryID", -1}, BadEntryCase{"fractionalRegistryID", "/registryID", 1.5},
        BadEntryCase{"missingEDID", "/edid", nullptr}, BadEntryCase{"oddEDID", "/edid", "00F"},
        BadEntryCase{"notHexEDID", "/edid", "00GG"}, BadEntryCase{"missingBusCount", "/framebufferBusCount", nullptr},
        BadEntryCase{"missingVCP", "/vcp", nullptr},
        BadEntryCase{"wordKey", "/vcp/brightness", nlohmann::json{{"current", 1}, {"maximum", 2}}},
        BadEntryCase{"codeAbove255", "/vcp/256", nlohmann::json{{"current", 1}, {"maximum", 2}}},
        BadEntryCase{"currentTooLarge", "/vcp/16/current", 65536},
        BadEntryCase{"maximumNegative", "/vcp/16/maximum", -1},
        BadEntryCase{"missingCurrent", "/vcp/16/current", nullptr},
        BadEntryCase{"refusedCodeTooLarge", "/unsupportedCodes", nlohmann::json::array({300})},
        BadEntryCase{"noReplyNotBoolean", "/faults/noReply", "yes"}, BadEntryCase{"negativeHang", "/faults/hangMs", -5},
        BadEntryCase{"failureCodeTooLarge", "/faults/writeFailureCode", 2147483648LL},
        BadEntryCase{"pendingReplyNotHex", "/pendingReply", "6E8"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace ulvo::platform::sim
