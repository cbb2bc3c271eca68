/*
 * Checks how a display number leads to the bus its monitor answers on, using a simulated world of
 * displays and monitors. Display 2 is reached through its connector, display 3 through a monitor
 * bus picked by its EDID, and display 1 is refused. A test installs a world with useWorld,
 * resolves a DDCCIConnection and passes its identity and epoch to the ForConnection calls, while
 * the recorder shows which transfers and bus looks followed. The matching rule is tested both
 * through that whole path, with edited worlds, and directly on EDID bytes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "Platform/Linux/EdidBuilder.h"
#include "DDCCI/DDCCITestFixture.h"

extern "C" {
#include "DDCCI/DDCCIRoutes.h"
}

namespace ulvo::test {
namespace {

using ::testing::Each;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// These tell which path was resolved: the first belongs to display 2's connector, the second to
// display 3's monitor bus. As they differ, a display resolved to the other's monitor fails the
// comparison.
constexpr std::uint64_t referenceConnectorIdentity = 4294968001ULL;
constexpr std::uint64_t officeBusIdentity = 4294968002ULL;

// What a resolved connection should hold, apart from the display number and the epoch, which
// expectConnection takes from its argument and from the library.
struct ExpectedConnection {
    std::uint64_t hardwareIdentity;
    std::uint32_t vendor;
    std::uint32_t model;
    std::uint32_t serial;
    // False for the monitor with serial number 0, true for the one with a real serial number,
    // although both resolve successfully.
    bool complete;
};

void expectConnection(const DDCCIConnection& connection, std::uint32_t display,
                      const ExpectedConnection& expected) {
    EXPECT_EQ(connection.displayID, display);
    EXPECT_EQ(connection.connectorIdentity, expected.hardwareIdentity);
    // The epoch is read again here, so this holds only while no reconfiguration happens between
    // resolving and checking.
    EXPECT_EQ(connection.hotplugEpoch, DDCCICurrentHotplugEpoch());
    EXPECT_EQ(connection.vendorNumber, expected.vendor);
    EXPECT_EQ(connection.modelNumber, expected.model);
    EXPECT_EQ(connection.serialNumber, expected.serial);
    EXPECT_EQ(connection.hasCompleteIdentity, expected.complete);
}

// The built-in world: the reference monitor behind display 2's connector,
// the office monitor (serial number 0) as a monitor bus only its EDID finds.
TEST_F(DDCCITest, DefaultWorldReachesEachMonitorItsOwnWay) {
    useWorld(platform::sim::makeDefaultWorld());
    struct Path {
        std::uint32_t display;
        ExpectedConnection connection;
        std::uint16_t brightness;
        // Index into the world's monitor list, not a display number: display 2 belongs to monitor
        // 0 and display 3 to monitor 1.
        std::size_t monitor;
        std::string wirePrefix;
    };
    for (const auto& path : {Path{2, {referenceConnectorIdentity, 4268, 41200, 808464432, true}, 50, 0, "bus 0:"},
                             Path{3, {officeBusIdentity, 7789, 23305, 0, false}, 70, 1, "monitorBus:"}}) {
        SCOPED_TRACE(path.display);
        // Without this, the prefix check at the end would still see display 2's transfers while
        // display 3 is being tested.
        recorder->transfers.clear();
        DDCCIConnection connection;
        ASSERT_EQ(DDCCIResolveConnection(path.display, &connection), DDCCIResultSuccess);
        expectConnection(connection, path.display, path.connection);

        std::uint32_t buses = 0;
        EXPECT_EQ(DDCCIAvailability(path.display, &buses), DDCCIResultSuccess);
        EXPECT_EQ(buses, 1u);
        // The count is optional: with a null pointer the result is still reported.
        EXPECT_EQ(DDCCIAvailability(path.display, nullptr), DDCCIResultSuccess);

        std::uint16_t current = 0;
        std::uint16_t maximum = 0;
        ASSERT_EQ(DDCCIReadVCPForConnection(path.display, connection.connectorIdentity, connection.hotplugEpoch,
                                                  0x10, &current, &maximum),
                  DDCCIResultSuccess);
        EXPECT_EQ(current, path.brightness);
        EXPECT_EQ(maximum, 100);
        ASSERT_EQ(DDCCIWriteVCPForConnection(path.display, connection.connectorIdentity, connection.hotplugEpoch,
                                                   0x12, 41),
                  DDCCIResultSuccess);
        // The world keys its VCP values by the code in decimal, so code 0x12 is found under 18.
        EXPECT_EQ(monitorEntry(path.monitor)["vcp"]["18"]["current"], 41);
        EXPECT_THAT(wire(), Each(StartsWith(path.wirePrefix)));
    }
}

// The refusal is -1 even for a connector identity that belongs to another display, not the -10 of
// a changed connection. It comes before any look at the monitor buses and before any transfer.
TEST_F(DDCCITest, BuiltInDisplayIsNeverTalkedTo) {
    useWorld(platform::sim::makeDefaultWorld());
    const auto epoch = DDCCICurrentHotplugEpoch();
    DDCCIConnection connection;
    // Starts at 3 so that the 0 expected after the refusal must have been written by the call.
    std::uint32_t buses = 3;
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    EXPECT_EQ(DDCCIResolveConnection(1, &connection), -1);
    EXPECT_EQ(DDCCIAvailability(1, &buses), -1);
    EXPECT_EQ(buses, 0u);
    EXPECT_EQ(DDCCIAvailabilityForConnection(1, 0, epoch, &buses), -1);
    EXPECT_EQ(DDCCIReadVCP(1, 0x10, &current, &maximum), -1);
    EXPECT_EQ(DDCCIReadVCPForConnection(1, 0, epoch, 0x10, &current, &maximum), -1);
    EXPECT_EQ(DDCCIWriteVCP(1, 0x10, 1), -1);
    EXPECT_EQ(DDCCIWriteVCPForConnection(1, referenceConnectorIdentity, epoch, 0x10, 1), -1);
    EXPECT_EQ(recorder->monitorBusesCalls, 0);
    EXPECT_THAT(recorder->transfers, IsEmpty());
}

// Each look at the monitor buses opens every bus and reads its EDID: a transaction over a monitor bus looks
// once, and a second time only when more monitor buses answer than the first look has room for.
TEST_F(DDCCITest, MonitorBusTransactionsLookAtTheBusesOnceUnlessManyMonitorsAnswer) {
    struct LookCase {
        std::uint32_t otherMonitorBuses;
        int looksPerTransaction;
    };
    // The boundary lies between 7 and 8 added monitors: with 7 the first look has room for all,
    // with 8 a second one is needed. The case of 20 shows that two looks are still enough for a
    // much longer list.
    for (const auto& looks : {LookCase{0, 1}, LookCase{7, 1}, LookCase{8, 2}, LookCase{20, 2}}) {
        SCOPED_TRACE(looks.otherMonitorBuses);
        auto world = SimulatedI2CWorld::make();
        // Listed ahead of the office monitor, so that it is found only in a complete list.
        for (std::uint32_t index = 0; index < looks.otherMonitorBuses; ++index) {
            const auto uuid = "X" + std::to_string(index);
            // Vendor and serial number equal the office monitor's, but the models start at 30000,
            // so none of these matches display 3 with its model 23305.
            const auto model = static_cast<std::uint16_t>(30000 + index);
            world["displays"].push_back(SimulatedI2CWorld::display(10 + index, uuid, false, 7789, model, 0, true));
            world["monitors"].insert(world["monitors"].begin(),
                                     SimulatedI2CWorld::monitor(uuid, 0x200000000ULL + index, 0, 7789, model, 0));
        }
        // The exact counts below rely on monitorBusesCalls starting from zero with each new world.
        useWorld(world);

        DDCCIConnection connection;
        ASSERT_EQ(DDCCIResolveConnection(3, &connection), DDCCIResultSuccess);
        EXPECT_EQ(connection.connectorIdentity, officeBusIdentity);
        EXPECT_EQ(recorder->monitorBusesCalls, looks.looksPerTransaction);
        ASSERT_EQ(DDCCIWriteVCPForConnection(3, connection.connectorIdentity, connection.hotplugEpoch, 0x10, 33),
                  DDCCIResultSuccess);
        // The write finds the bus anew instead of relying on the earlier resolve, and the read
        // below does the same. With 8 added monitors the running count goes 2, 4, 6.
        EXPECT_EQ(recorder->monitorBusesCalls, 2 * looks.looksPerTransaction);
        std::uint16_t current = 0;
        std::uint16_t maximum = 0;
        ASSERT_EQ(DDCCIReadVCPForConnection(3, connection.connectorIdentity, connection.hotplugEpoch, 0x10,
                                                  &current, &maximum),
                  DDCCIResultSuccess);
        EXPECT_EQ(current, 33);
        EXPECT_EQ(recorder->monitorBusesCalls, 3 * looks.looksPerTransaction);
        EXPECT_THAT(wire(), Each(StartsWith("monitorBus:")));
    }
}

using World = nlohmann::json;

// Replaces the whole entry of display 3's monitor but keeps its identity, vendor and model, so
// only the serial number varies. An earlier change to that entry's EDID is lost.
void replaceMonitorBusMonitor(World& world, std::uint32_t serial) {
    world["monitors"][1] = SimulatedI2CWorld::monitor("U3", SimulatedI2CWorld::edidMatchedMonitor, 0, 7789, 23305, serial);
}

// Differs from the identity of display 3's monitor, so a case can tell which of the twins was
// picked.
constexpr std::uint64_t twinMonitor = 0x1000002C5ULL;

// Display 5 and its monitor: the same make and model as display 3's.
void addTwin(World& world, std::uint32_t displaySerial, std::uint32_t edidSerial) {
    // The serial number of the display and that of the EDID are separate arguments. Both entries
    // go to the end of their lists, so displays[2] and monitors[1], which the other edits address
    // by position, stay where they are.
    world["displays"].push_back(SimulatedI2CWorld::display(5, "U5", false, 7789, 23305, displaySerial, true));
    world["monitors"].push_back(SimulatedI2CWorld::monitor("U5", twinMonitor, 0, 7789, 23305, edidSerial));
}

// The world keeps an EDID as hex text, two characters to a byte, so edits count in characters:
// resize(32) leaves 16 bytes, resize(30) leaves 15.
void editMonitorBusEDID(World& world, const std::function<void(std::string& hex)>& edit) {
    auto hex = world["monitors"][1]["edid"].get<std::string>();
    edit(hex);
    world["monitors"][1]["edid"] = hex;
}

// Which monitor bus, if any, a display is matched to by EDID.
struct MatchCase {
    std::string name;
    // Null leaves the world as SimulatedI2CWorld::make builds it.
    std::function<void(World&)> edit;
    std::uint32_t display;
    std::int32_t expected;
    // 0 where no monitor bus should be matched.
    std::uint64_t hardwareIdentity;
    // GoogleTest calls this to show a case by its name in its output instead of dumping the
    // object's bytes.
    friend void PrintTo(const MatchCase& value, std::ostream* os) { *os << value.name; }
};

class DDCCIMatchTest : public DDCCITest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(DDCCIMatchTest, FindsTheOneMonitorBusOrNone) {
    const auto& param = GetParam();
    auto world = SimulatedI2CWorld::make();
    // Calling an empty std::function throws, and several cases have no edit.
    if (param.edit) param.edit(world);
    useWorld(world);

    DDCCIConnection connection;
    EXPECT_EQ(DDCCIResolveConnection(param.display, &connection), param.expected);
    // Checked after a failure too, where the identity has to come back as 0.
    EXPECT_EQ(connection.connectorIdentity, param.hardwareIdentity);

    std::uint32_t buses = 9;
    std::uint16_t current = 0;
    std::uint16_t maximum = 0;
    EXPECT_EQ(DDCCIAvailability(param.display, &buses), param.expected);
    EXPECT_EQ(buses, param.expected == 0 ? 1u : 0u);
    EXPECT_EQ(DDCCIReadVCP(param.display, 0x10, &current, &maximum), param.expected);
    EXPECT_EQ(DDCCIWriteVCP(param.display, 0x10, 1), param.expected);
    // A display without a match must fail before anything goes over the wire; there is no bus to
    // compare in that case.
    if (param.expected != 0) {
        EXPECT_THAT(recorder->transfers, IsEmpty());
        return;
    }
    // std::get throws when the target holds another kind of address, so a transfer over a
    // connector fails the test just as one to the wrong monitor bus does.
    for (const auto& transfer : recorder->transfers)
        EXPECT_EQ(std::get<platform::I2CMonitorBusAddress>(transfer.target).hardwareIdentity, param.hardwareIdentity);
}

// A match needs the same vendor and model. A display serial of 0 accepts any EDID serial, while a
// nonzero one has to be equal. Two monitor buses that fit equally well give -2, the same result as
// none, because either could be the wrong monitor. The EDID itself needs an intact header and at
// least 16 bytes.
INSTANTIATE_TEST_SUITE_P(
    MonitorBuses, DDCCIMatchTest,
    ::testing::Values(
        MatchCase{"SerialLessDisplay", nullptr, 3, 0, SimulatedI2CWorld::edidMatchedMonitor},
        MatchCase{"IdenticalSerialLessTwinsCannotBeToldApart", [](World& w) { addTwin(w, 0, 0); }, 3, -2, 0},
        MatchCase{"NorCanTheOtherTwin", [](World& w) { addTwin(w, 0, 0); }, 5, -2, 0},
        MatchCase{"TwinsWithSerialNumbersAreToldApart",
                  [](World& w) {
                      // Display 3 and its EDID get 11, display 5 and its EDID get 12. Looking for
                      // 11 rules out the twin, which leaves a single match.
                      w["displays"][2]["serial"] = 11;
                      replaceMonitorBusMonitor(w, 11);
                      addTwin(w, 12, 12);
                  },
                  3, 0, SimulatedI2CWorld::edidMatchedMonitor},
        MatchCase{"TheOtherTwinByItsSerialNumber",
                  [](World& w) {
                      w["displays"][2]["serial"] = 11;
                      replaceMonitorBusMonitor(w, 11);
                      addTwin(w, 12, 12);
                  },
                  5, 0, twinMonitor},
        MatchCase{"DisplaySerialZeroMatchesAnyEDIDSerial", [](World& w) { replaceMonitorBusMonitor(w, 77); }, 3, 0,
                  SimulatedI2CWorld::edidMatchedMonitor},
        MatchCase{"SerialNumbersDiffer",
                  [](World& w) {
                      // Both sides have a serial number here, so 5 is compared with 6 and the only
                      // candidate drops out.
                      w["displays"][2]["serial"] = 5;
                      replaceMonitorBusMonitor(w, 6);
                  },
                  3, -2, 0},
        MatchCase{"DisplayWithoutVendor", [](World& w) { w["displays"][2]["vendor"] = 0; }, 3, -2, 0},
        MatchCase{"DisplayWithoutModel", [](World& w) { w["displays"][2]["model"] = 0; }, 3, -2, 0},
        MatchCase{"ProductCodeZeroIsARealOne",
                  [](World& w) {
                      // Model 0 is compared like any other. In the case above it fails against an
                      // EDID that says 23305; here the EDID holds 0 too, so the display is found.
                      w["displays"][2]["model"] = 0;
                      w["monitors"][1] =
                          SimulatedI2CWorld::monitor("U3", SimulatedI2CWorld::edidMatchedMonitor, 0, 7789, 0, 0);
                  },
                  3, 0, SimulatedI2CWorld::edidMatchedMonitor},
        // 7789 is 0x1E6D, 23305 is 0x5B09: each read in the wrong byte order.
        MatchCase{"VendorIsHighByteFirst", [](World& w) { w["displays"][2]["vendor"] = 0x6D1E; }, 3, -2, 0},
        MatchCase{"ModelIsLowByteFirst", [](World& w) { w["displays"][2]["model"] = 0x095B; }, 3, -2, 0},
        MatchCase{"EDIDOfSixteenBytes", [](World& w) { editMonitorBusEDID(w, [](std::string& hex) { hex.resize(32); }); },
                  3, 0, SimulatedI2CWorld::edidMatchedMonitor},
        MatchCase{"EDIDShorterThanSixteenBytes",
                  [](World& w) { editMonitorBusEDID(w, [](std::string& hex) { hex.resize(30); }); }, 3, -2, 0},
        MatchCase{"EDIDWithoutHeader",
                  [](World& w) { editMonitorBusEDID(w, [](std::string& hex) { hex.replace(0, 2, "01"); }); }, 3, -2, 0},
        MatchCase{"OfflineDisplay", nullptr, 4, -2, 0}, MatchCase{"UnknownDisplay", nullptr, 99, -2, 0}),
    [](const auto& info) { return info.param.name; });

// The EDID match compares the numbers the display list derives from an EDID,
// so a monitor whose serial number is a placeholder is found by its serial text.
TEST(DDCCIEDIDMatchTest, ComparesTheSerialNumberTheDisplayListReports) {
    using ulvo::platform::test::EdidBuilder;
    // All three EDIDs with product 0x2369 carry the placeholder serial 0x01010101; they differ
    // only in whether a serial text is present and in which block it sits.
    const auto aoc = EdidBuilder{.manufacturer = "AOC", .product = 0x2369, .serial = 0x01010101}.bytes();
    const auto aocWithText =
        EdidBuilder{.manufacturer = "AOC", .product = 0x2369, .serial = 0x01010101, .serialText = "GGLF6HA004321"}
            .bytes();
    const auto aocWithExtensionText =
        EdidBuilder{
            .manufacturer = "AOC", .product = 0x2369, .serial = 0x01010101, .extensionSerialText = "GGLF6HA004321"}
            .bytes();
    const auto productZero = EdidBuilder{.manufacturer = "AOC", .product = 0, .serial = 0x4D2}.bytes();
    // The three manufacturer letters take five bits each: A is 1, O is 15 and C is 3, so 00001
    // 01111 00011 gives 0x05E3.
    constexpr std::uint32_t aocVendor = 0x05E3;
    // The number expected for the serial text above, the same from the base block and from an
    // extension block. Adding 1 gives a serial that must not match.
    constexpr std::uint32_t derivedSerial = 0xAB25FF26;
    struct EdidMatchCase {
        const char* label;
        // Refers to the vectors built above, which therefore have to outlive the table.
        const std::vector<std::uint8_t>& edid;
        std::uint32_t vendor, model, serial;
        bool matches;
    } const cases[] = {
        {"placeholder reported as no serial", aoc, aocVendor, 0x2369, 0, true},
        {"the placeholder itself is no serial of the display", aoc, aocVendor, 0x2369, 0x01010101, false},
        {"serial text in the base block", aocWithText, aocVendor, 0x2369, derivedSerial, true},
        {"serial text in an extension block", aocWithExtensionText, aocVendor, 0x2369, derivedSerial, true},
        {"another unit's serial text", aocWithText, aocVendor, 0x2369, derivedSerial + 1, false},
        {"product code 0", productZero, aocVendor, 0, 0x4D2, true},
        {"product code 0 against another model", productZero, aocVendor, 0x2369, 0x4D2, false},
        {"a display the list does not know", productZero, 0, 0, 0, false},
    };
    // These calls need no simulated world: the function gets the EDID bytes and the display's
    // three numbers and nothing else.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DDCCIEDIDMatchesDisplay(c.edid.data(), static_cast<std::uint32_t>(c.edid.size()), c.vendor,
                                                c.model, c.serial),
                  c.matches);
    }
}

} // namespace
} // namespace ulvo::test
