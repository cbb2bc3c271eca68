/*
 * Drives the platform's monitor-bus scan, connector lookup, transfers and access diagnosis against
 * a temporary tree that plays `/sys` and `/dev`, with a fake bus layer in place of real device
 * files. A test first lays out files, fake buses and displays, then builds a platform over them
 * and compares its results. The platform and the test share the fake bus access, so the fake's
 * event log shows which bus was opened, which chip was selected and what was written or read. One
 * test at the end goes through real device-file access instead.
 */
#include "Platform/Linux/LinuxI2CPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <functional>
#include <map>
#include <unistd.h>

#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Linux/SysfsTree.h"
#include "Support/Fakes/FakeI2CBusAccess.h"
#include "Support/Fakes/FakeSleeper.h"

namespace ulvo::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ulvo::platform::test::EdidBuilder;
using ulvo::test::FakeI2CBus;
using ulvo::test::FakeI2CBusAccess;

// The result structs carry codes as plain integers, so the enum values are converted once here and
// compared directly in the expectations.
constexpr std::int32_t ok = rawValue(I2CResultCode::success);
constexpr std::int32_t noDevice = rawValue(I2CResultCode::noDevice);
constexpr std::int32_t notAcknowledged = rawValue(I2CResultCode::notAcknowledged);
constexpr std::int32_t noReply = rawValue(I2CResultCode::noReply);
constexpr std::int32_t invalidArgument = rawValue(I2CResultCode::invalidArgument);
constexpr std::int32_t platformFailure = rawValue(I2CResultCode::platformFailure);

// Owns the fake tree, buses, sleeper and display table that a platform under test works on. Tests
// fill these first and then call `platform()`; later changes to the tree or the table are still
// seen, because the platform gets paths and a lookup rather than copies of the content.
class LinuxI2CPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        buses = std::make_shared<FakeI2CBusAccess>();
        // Makes sure `dev` exists even when a test adds no bus, and gives the scan a name there
        // that is not a bus.
        tree.write("dev/README", "device files are listed by name only\n");
    }

    // A /dev/i2c-N entry, its adapter name and its fake bus.
    FakeI2CBus& bus(std::uint32_t number, const std::string& adapterName) {
        // An ordinary empty file is enough for the node, because opening goes through
        // `FakeI2CBusAccess` and not through the file itself.
        tree.write("dev/i2c-" + std::to_string(number), "");
        tree.write("sys/class/i2c-dev/i2c-" + std::to_string(number) + "/name", adapterName + "\n");
        // The subscript creates the fake on first use and finds the same one afterwards, so
        // calling `bus(0, ...)` twice configures one bus in two steps. A node written without this
        // entry, such as `i2c-99` below, has no fake behind it.
        return buses->buses["i2c-" + std::to_string(number)];
    }

    // The lookup captures `this` and reads `displays` at call time, so the returned platform must
    // not outlive the fixture. `buses` and `sleeper` are shared with it, which is what lets a test
    // inspect the log and the recorded waits afterwards.
    LinuxI2CPlatform platform() {
        return LinuxI2CPlatform(
            [this](std::uint32_t id) -> std::optional<DisplayConnection> {
                // An id without an entry becomes `nullopt`, which the tests expect to surface as
                // `noDevice`.
                auto found = displays.find(id);
                if (found == displays.end()) return std::nullopt;
                return found->second;
            },
            buses, sleeper, {tree / "sys", tree / "dev"});
    }

    // The three numbers after `builtin` are the same for every display, so a test can tell
    // displays apart only by id, built-in flag, EDID and output name.
    static DisplayConnection display(std::uint32_t id, const Bytes& edid, const std::string& output,
                                          bool builtin = false) {
        return {{id, builtin, 0x10AC, 0xA0B1, 0}, edid, output};
    }

    // Places connectors below the same `sys` root that `platform()` hands over, so the bus named
    // by `ddcBus` and the adapters written by `bus()` belong to one machine.
    void connector(const std::string& name, bool connected, const Bytes& edid, std::optional<int> ddcBus) {
        tree.connector(name, connected, edid, ddcBus, "sys/class/drm");
    }

    ulvo::platform::test::SysfsTree tree;
    std::shared_ptr<FakeI2CBusAccess> buses;
    std::map<std::uint32_t, DisplayConnection> displays;
    std::shared_ptr<ulvo::test::FakeSleeper> sleeper = std::make_shared<ulvo::test::FakeSleeper>();
    // Two different monitors: a lookup that matched on anything looser than the EDID content could
    // confuse them.
    const Bytes dell = EdidBuilder{.manufacturer = "DEL", .serial = 11}.bytes();
    const Bytes lg = EdidBuilder{.manufacturer = "GSM", .product = 0x5B7F}.bytes();
};

TEST_F(LinuxI2CPlatformTest, ListsEveryPlainI2CBusThatAnswersAnEdid) {
    bus(0, "SMBus I801 adapter").answers[0x50] = dell; // memory module territory: never probed
    // The fake at 0x50 holds a valid EDID, so if this bus were probed it would appear as a third
    // result and the size check below would fail.
    bus(0, "SMBus I801 adapter").plainI2C = false;
    bus(10, "AMDGPU DM aux hw bus 1").answers[0x50] = lg;
    bus(3, "i915 gmbus dpb").answers[0x50] = dell;
    bus(7, "i915 gmbus dpc");                                                      // nothing at 0x50
    bus(12, "DPDDC-B").answers[0x50] = Bytes(128, 0x41);                           // not an EDID
    bus(13, "DPDDC-C").answers[0x50] = EdidBuilder{.breakChecksum = true}.bytes(); // corrupted on the wire
    tree.write("dev/i2c-99", ""); // listed in /dev but cannot be opened
    tree.write("dev/i2c-x", "");  // not a bus

    auto i2c = platform();
    // Buses were added in the order 0, 10, 3, and by text `i2c-10` would sort before `i2c-3`. The
    // expected order, 3 and then 10, therefore shows sorting by number.
    const auto result = i2c.monitorBuses();
    ASSERT_EQ(result.code, ok);
    // Fatal on purpose: the checks below index elements 0 and 1.
    ASSERT_EQ(result.monitorBuses.size(), 2u);
    // In bus order, with the base block each answered.
    EXPECT_EQ(result.monitorBuses[0], (I2CMonitorBus{LinuxI2CPlatform::busIdentity("i915 gmbus dpb", 3), dell}));
    EXPECT_EQ(result.monitorBuses[1], (I2CMonitorBus{LinuxI2CPlatform::busIdentity("AMDGPU DM aux hw bus 1", 10), lg}));
    EXPECT_NE(result.monitorBuses[0].hardwareIdentity, result.monitorBuses[1].hardwareIdentity);
    // This is a second full scan. It doubles the counts checked below as well as showing that the
    // identities are repeatable.
    EXPECT_EQ(i2c.monitorBuses(), result) << "ids stay the same";

    // The EDID is read from offset 0 at chip 0x50.
    const auto& events = buses->log->events;
    // Finds the first opening of bus 3, so the four entries taken from there belong to the first
    // scan.
    const auto bus3 = std::find(events.begin(), events.end(), "open i2c-3");
    ASSERT_NE(bus3, events.end());
    // The log prints decimal numbers: chip 0x50 appears as 80, the offset is written as a single
    // 0, and one base block is 128 bytes.
    EXPECT_THAT(std::vector<std::string>(bus3, bus3 + 4), ElementsAre("open i2c-3", "chip 80", "write 0", "read 128"));
    // Bus 0 is opened once in each of the two scans and then dropped without a chip being
    // selected.
    EXPECT_EQ(std::count(events.begin(), events.end(), "open i2c-0"), 2);
    // Five buses get as far as selecting the chip: 3, 7, 10, 12 and 13. Bus 99 cannot be opened
    // and bus 0 is not plain I2C, so two scans give 2 * 5 = 10 entries.
    EXPECT_EQ(std::count(events.begin(), events.end(), "chip 80"), 2 * 5) << "i2c-0 is never addressed";
}

// Display 60 is matched to its connector by EDID, and the other lookups each fail for a different
// reason although connectors exist.
TEST_F(LinuxI2CPlatformTest, FindsTheConnectorOfAnExternalDisplayByItsEdid) {
    // The panel is connected, has a bus and shows the same EDID as display 61, which leaves the
    // built-in flag as the only ground for refusing it.
    connector("card0-eDP-1", true, EdidBuilder{.manufacturer = "BOE"}.bytes(), 1);
    connector("card0-DP-1", true, dell, 5);
    // The output name `HDMI-1` of display 62 would fit this connector, but it is disconnected and
    // has no EDID, so a name alone must not be enough.
    connector("card0-HDMI-A-1", false, {}, 6);
    displays[60] = display(60, dell, "DP-1");
    displays[61] = display(61, EdidBuilder{.manufacturer = "BOE"}.bytes(), "eDP-1", true);
    displays[62] = display(62, lg, "HDMI-1");

    auto i2c = platform();
    // The 1 beside the identity goes with the single bus index, 0, that the transfer tests accept
    // for a connector.
    EXPECT_EQ(i2c.connector(60),
              (I2CConnectorResult{ok, {LinuxI2CPlatform::connectorIdentity("card0-DP-1", 5), 1}}));
    EXPECT_EQ(i2c.connector(61).code, noDevice) << "built-in panels get no DDC/CI";
    EXPECT_EQ(i2c.connector(62).code, noDevice) << "no connector shows this EDID";
    EXPECT_EQ(i2c.connector(99).code, noDevice) << "not an active display";

    // A connector without a ddc link has no bus.
    std::filesystem::remove(tree / "sys/class/drm/card0-DP-1/ddc");
    EXPECT_EQ(i2c.connector(60).code, noDevice);
}

// With equal EDIDs, the output name has to decide. The spellings differ between the two sides:
// `HDMI-1` must find `card1-HDMI-A-1` and `DP2` must find `card1-DP-2`.
TEST_F(LinuxI2CPlatformTest, TellsIdenticalMonitorsApartByConnectorName) {
    const auto twin = EdidBuilder{.manufacturer = "GSM", .product = 0x5B7F, .serial = 0}.bytes();
    connector("card1-HDMI-A-1", true, twin, 4);
    connector("card1-DP-2", true, twin, 8);
    displays[70] = display(70, twin, "HDMI-1");
    displays[71] = display(71, twin, "DP2");
    // Both twins match by EDID and neither is DP 3, so nothing remains to choose between them.
    displays[72] = display(72, twin, "DP-3");

    auto i2c = platform();
    EXPECT_EQ(i2c.connector(70).connector.hardwareIdentity,
              LinuxI2CPlatform::connectorIdentity("card1-HDMI-A-1", 4));
    EXPECT_EQ(i2c.connector(71).connector.hardwareIdentity, LinuxI2CPlatform::connectorIdentity("card1-DP-2", 8));
    EXPECT_EQ(i2c.connector(72).code, noDevice) << "ambiguous: never the first one";
}

TEST_F(LinuxI2CPlatformTest, ReportsDisplayIdentitiesFromTheDisplayList) {
    displays[60] = display(60, dell, "DP-1");
    auto i2c = platform();
    // The identity comes straight from the display table; no connector or bus is set up in this
    // test.
    EXPECT_EQ(i2c.displayIdentity(60), (I2CDisplayIdentityResult{ok, {60, false, 0x10AC, 0xA0B1, 0}}));
    EXPECT_EQ(i2c.displayIdentity(61).code, noDevice);
}

// Adds two reachable monitors, one addressed through its connector on bus 5 and one directly
// through bus 9, so the same transfer can be sent along both kinds of target.
class LinuxI2CTransferTest : public LinuxI2CPlatformTest {
protected:
    void SetUp() override {
        // Must run first: the base creates `buses`, and `bus()` dereferences it.
        LinuxI2CPlatformTest::SetUp();
        connector("card0-DP-1", true, dell, 5);
        // Keeps the address of the entry for bus 5, so tests may assign new content to it but must
        // not remove the entry.
        monitor = &bus(5, "DPDDC-A");
        monitor->answers[0x37] = reply;
        bus(9, "i915 gmbus dpd").answers[0x37] = reply;
    }

    // The identity is built from the connector name together with its bus number, and 0 selects
    // the bus. Both parts must agree with the tree for the target to be accepted.
    I2CTarget connectorTarget() const {
        return I2CBusAddress{LinuxI2CPlatform::connectorIdentity("card0-DP-1", 5), 0};
    }
    // Here the identity is built from the adapter name and the bus number, a different kind from
    // the connector's.
    I2CTarget monitorBusTarget() const { return I2CMonitorBusAddress{LinuxI2CPlatform::busIdentity("i915 gmbus dpd", 9)}; }

    // Eleven bytes, matching the length `getBrightness` asks for; a length that differed would
    // turn the expected success into a short reply.
    const Bytes reply = {0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0x7A};
    // A write to chip 0x37, a wait of 0.04 and a read of 11 bytes from the same chip. 0x51 is the
    // data address, kept apart from the four payload bytes.
    const I2CTransfer getBrightness{I2CWriteRequest{0x37, 0x51, {0x82, 0x01, 0x10, 0xAC}}, 0.04,
                                    I2CReadRequest{0x37, 0x51, 11}};
    FakeI2CBus* monitor = nullptr;
};

TEST_F(LinuxI2CTransferTest, WritesTheDataAddressFirstWaitsThenReads) {
    auto i2c = platform();
    // Both target kinds must produce the same traffic. The log and the recorded waits are cleared
    // each round so that the second target is not judged by the first one's entries.
    for (const auto& target : {connectorTarget(), monitorBusTarget()}) {
        buses->log->events.clear();
        sleeper->clearSleeps();
        EXPECT_EQ(i2c.transfer(target, getBrightness), (I2CTransferResult{ok, ok, reply}));
        // Data address 0x51 goes out as 81 ahead of the payload 130 1 16 172. The bus is opened
        // and the chip selected once for the whole transfer, and the read sends no address byte of
        // its own.
        EXPECT_THAT(buses->log->events,
                    ElementsAre(::testing::StartsWith("open i2c-"), "chip 55", "write 81 130 1 16 172", "read 11"));
        // Exactly one wait of the requested length; the fake sleeper only needs to record it.
        EXPECT_THAT(sleeper->sleeps(), ElementsAre(0.04));
    }

    // A write alone and a read alone.
    buses->log->events.clear();
    EXPECT_EQ(i2c.write(connectorTarget(), {0x37, 0x51, {0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}}), ok);
    EXPECT_EQ(i2c.read(connectorTarget(), {0x37, 0x51, 11}), (I2CReadResult{ok, reply}));
    // Separate calls do not share an open bus: each one opens it and selects the chip again,
    // unlike the combined transfer above.
    EXPECT_THAT(buses->log->events,
                ElementsAre("open i2c-5", "chip 55", "write 81 132 3 16 0 50 154", "open i2c-5", "chip 55", "read 11"));
}

// Each case puts one fault on the monitor's bus. A failure up to and including the write leaves
// the read untried, while a failed read still reports the write as successful.
TEST_F(LinuxI2CTransferTest, MapsBusFailuresToResultCodes) {
    auto i2c = platform();
    const struct {
        const char* label;
        // Edits the fake bus in place before the transfer; an error set per chip affects address
        // 0x37 only, while `openError` stops the bus from being opened.
        std::function<void(FakeI2CBus&)> fault;
        // Holds the write code, the read code and the reply bytes, in that order. The read code
        // stays 0 in the cases where no read was attempted.
        I2CTransferResult expected;
        bool readAttempted;
    } cases[] = {
        {"write not acknowledged", [](FakeI2CBus& b) { b.writeErrors[0x37] = ENXIO; }, {notAcknowledged, 0, {}}, false},
        {"remote I/O error", [](FakeI2CBus& b) { b.writeErrors[0x37] = EREMOTEIO; }, {notAcknowledged, 0, {}}, false},
        {"read fails", [](FakeI2CBus& b) { b.readErrors[0x37] = EIO; }, {ok, noReply, {}}, true},
        {"short reply",
         [](FakeI2CBus& b) {
             // Two bytes where 11 were requested: the partial data is discarded and the reply is
             // reported as empty.
             b.answers[0x37] = {0x6E, 0x80};
         },
         {ok, noReply, {}},
         true},
        {"address held by a driver",
         [](FakeI2CBus& b) { b.chipErrors[0x37] = EBUSY; },
         {platformFailure, 0, {}},
         false},
        {"no permission", [](FakeI2CBus& b) { b.openError = EACCES; }, {platformFailure, 0, {}}, false},
        {"bus vanished", [](FakeI2CBus& b) { b.openError = ENODEV; }, {noDevice, 0, {}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A copy of the unfaulted bus, put back at the end of the round so that faults do not pile
        // up across cases. The checks in between are non-fatal, so the restore is reached even
        // when one fails.
        FakeI2CBus saved = *monitor;
        c.fault(*monitor);
        buses->log->events.clear();
        EXPECT_EQ(i2c.transfer(connectorTarget(), getBrightness), c.expected);
        // The log was cleared for this case, so a matching entry can come only from this transfer.
        const bool read = std::count(buses->log->events.begin(), buses->log->events.end(), "read 11") > 0;
        EXPECT_EQ(read, c.readAttempted);
        *monitor = saved;
    }
}

TEST_F(LinuxI2CTransferTest, RefusesBadRequestsBeforeTouchingABus) {
    auto i2c = platform();
    // In order: neither a write nor a read, a chip address just above seven bits (0x80), 257 bytes
    // to write, zero bytes to read, 257 bytes to read, and a read from 0xF0.
    const I2CTransfer invalid[] = {
        {},
        {I2CWriteRequest{0x80, 0x51, {1}}, 0, std::nullopt},
        {I2CWriteRequest{0x37, 0x51, Bytes(257, 0)}, 0, std::nullopt},
        {std::nullopt, 0, I2CReadRequest{0x37, 0x51, 0}},
        {std::nullopt, 0, I2CReadRequest{0x37, 0x51, 257}},
        {std::nullopt, 0, I2CReadRequest{0xF0, 0x51, 11}},
    };
    for (const auto& transfer : invalid)
        EXPECT_EQ(i2c.transfer(connectorTarget(), transfer).writeCode, invalidArgument);
    // Not even an open is logged, so the arguments are checked before the target's bus is used.
    EXPECT_THAT(buses->log->events, IsEmpty());
}

// An identity is checked against the current tree on use. The right number with another name is
// refused, and so is an identity of one kind used as the other.
TEST_F(LinuxI2CTransferTest, RefusesIdsThatNoLongerNameTheirBus) {
    auto i2c = platform();
    const I2CTarget stale[] = {
        I2CBusAddress{LinuxI2CPlatform::connectorIdentity("card0-DP-1", 5), 1},  // only bus 0
        I2CBusAddress{LinuxI2CPlatform::connectorIdentity("card0-DP-2", 5), 0},  // other connector
        I2CBusAddress{LinuxI2CPlatform::busIdentity("i915 gmbus dpd", 9), 0},    // a monitorBus id
        I2CMonitorBusAddress{LinuxI2CPlatform::connectorIdentity("card0-DP-1", 5)}, // a connector id
        I2CMonitorBusAddress{LinuxI2CPlatform::busIdentity("i915 gmbus dpc", 9)},   // other adapter now
        I2CMonitorBusAddress{0},
        I2CMonitorBusAddress{~0ULL},
    };
    // `noDevice` is reported in the write code even though the target, not the write, is at fault.
    for (const auto& target : stale) EXPECT_EQ(i2c.transfer(target, getBrightness).writeCode, noDevice);

    // The monitor on the connector was unplugged.
    tree.write("sys/class/drm/card0-DP-1/status", "disconnected\n");
    // The platform was built while the connector still read as connected, so the refusal shows
    // that the status is read again for a transfer.
    EXPECT_EQ(i2c.transfer(connectorTarget(), getBrightness).writeCode, noDevice);
    // Covers the stale targets as well as the unplugged monitor: no bus was opened for either.
    EXPECT_THAT(buses->log->events, IsEmpty());
}

// A machine's buses and connectors in a fake /sys and /dev, for the access checks.
struct I2CAccessMachine {
    ulvo::platform::test::SysfsTree tree;
    std::shared_ptr<FakeI2CBusAccess> buses = std::make_shared<FakeI2CBusAccess>();
    const Bytes dell = EdidBuilder{.manufacturer = "DEL", .serial = 11}.bytes();

    // Gives the machine an existing but bus-free `dev`, the starting point for the case where the
    // module is not loaded.
    I2CAccessMachine() { tree.write("dev/README", "no buses yet\n"); }

    FakeI2CBus& bus(std::uint32_t number, const std::string& adapterName) {
        tree.write("dev/i2c-" + std::to_string(number), "");
        tree.write("sys/class/i2c-dev/i2c-" + std::to_string(number) + "/name", adapterName + "\n");
        return buses->buses["i2c-" + std::to_string(number)];
    }

    // A bus that i2c-dev knows (its sysfs entry) but whose /dev node is not there.
    void busWithoutDeviceFile(std::uint32_t number, const std::string& adapterName) {
        tree.write("sys/class/i2c-dev/i2c-" + std::to_string(number) + "/name", adapterName + "\n");
    }

    void connector(const std::string& name, bool connected, std::uint32_t ddcBus) {
        // A disconnected connector gets an empty EDID yet keeps its `ddc` bus, so the tests can
        // show that its bus is ignored because of the status.
        tree.connector(name, connected, connected ? dell : Bytes{}, static_cast<int>(ddcBus), "sys/class/drm");
    }

    // The access files and the group database live below the tree too, never the machine's own.
    LinuxI2CPlatform platform() {
        LinuxI2CPlatform::Folders folders{tree / "sys", tree / "dev"};
        // Folder order is precedence: the copy in `etc` is expected to win over the one in `lib`,
        // and the module folders below follow the same order.
        folders.udevRuleFolders = {tree / "etc/udev/rules.d", tree / "run/udev/rules.d", tree / "usr/lib/udev/rules.d",
                                   tree / "lib/udev/rules.d"};
        folders.modulesLoadFolders = {tree / "etc/modules-load.d", tree / "run/modules-load.d",
                                      tree / "usr/lib/modules-load.d", tree / "lib/modules-load.d"};
        folders.groupFile = tree / "etc/group";
        // Built without a display lookup or a sleeper, so it serves the access checks only; a test
        // that needs displays or timed transfers should use the fixture's platform.
        return LinuxI2CPlatform({}, buses, nullptr, folders);
    }
};

// When monitors cannot be reached, the platform says whether access is why: i2c-dev not loaded (no
// bus nodes and no i2c-dev class), a connected monitor's bus without its node, a display adapter's
// bus the user may not open, or a monitor address a kernel driver holds. The motherboard's SMBus,
// which stays root's under the shipped udev rule, is never the reason.
TEST(LinuxI2CAccessProblem, SaysWhichBusWhyAndWhatToDo) {
    const struct {
        const char* name;
        std::function<void(I2CAccessMachine&)> arrange;
        // `nullopt` means no problem is expected; `path` and `remedy` are then placeholders that
        // are not compared.
        std::optional<AccessProblemKind> kind;
        std::string path; // below the tree
        AccessRemedy remedy;
    } cases[] = {
        {"no /dev/i2c-* at all", [](I2CAccessMachine&) {}, AccessProblemKind::i2cModuleNotLoaded, "dev/i2c-*",
         AccessRemedy::loadI2CDevModule},
        {"the connector's ddc bus is root's",
         [](I2CAccessMachine& m) {
             m.bus(0, "SMBus I801 adapter");
             // The open itself is refused, and because a connected monitor's connector names bus
             // 5, the report names that exact node.
             m.bus(5, "i915 gmbus dpb").openError = EACCES;
             m.connector("card0-HDMI-A-1", true, 5);
         },
         AccessProblemKind::permissionDenied, "dev/i2c-5", AccessRemedy::applyUdevRuleOrJoinI2CGroup},
        {"the connector's ddc bus has no device file while others do",
         [](I2CAccessMachine& m) {
             m.bus(0, "SMBus I801 adapter");
             m.bus(3, "i915 gmbus dpb");
             // Buses 0 and 3 have nodes and open normally, but the connected monitor needs bus 5,
             // which has none.
             m.connector("card0-HDMI-A-1", true, 5);
         },
         AccessProblemKind::busNodeMissing, "dev/i2c-5", AccessRemedy::recreateBusNode},
        {"i2c-dev loaded, but no device file in this /dev",
         [](I2CAccessMachine& m) {
             m.busWithoutDeviceFile(5, "i915 gmbus dpb");
             m.connector("card0-HDMI-A-1", true, 5);
         },
         AccessProblemKind::busNodeMissing, "dev/i2c-5", AccessRemedy::recreateBusNode},
        {"i2c-dev loaded, no device file and no monitor to name its bus",
         [](I2CAccessMachine& m) { m.busWithoutDeviceFile(3, "i915 gmbus dpb"); }, AccessProblemKind::busNodeMissing,
         "dev/i2c-*", AccessRemedy::recreateBusNode},
        {"i2c-dev not loaded while a monitor's connector names its bus",
         [](I2CAccessMachine& m) { m.connector("card0-HDMI-A-1", true, 5); }, AccessProblemKind::i2cModuleNotLoaded,
         "dev/i2c-*", AccessRemedy::loadI2CDevModule},
        {"a disconnected connector's missing bus is not asked",
         [](I2CAccessMachine& m) {
             m.bus(3, "i915 gmbus dpb");
             m.connector("card0-DP-2", false, 7);
         },
         std::nullopt, "", AccessRemedy::applyUdevRuleOrJoinI2CGroup},
        {"without connectors, any graphics bus",
         [](I2CAccessMachine& m) {
             // The first graphics bus opens, so the check has to go on to the second to find the
             // refusal. `EPERM` counts as a permission problem just like `EACCES`.
             m.bus(1, "AMDGPU DM i2c hw bus 0");
             m.bus(2, "AMDGPU DM i2c hw bus 1").openError = EPERM;
         },
         AccessProblemKind::permissionDenied, "dev/i2c-2", AccessRemedy::applyUdevRuleOrJoinI2CGroup},
        {"a kernel driver holds the DDC/CI address",
         [](I2CAccessMachine& m) {
             // The bus opens normally here; the error arises only when the DDC/CI chip address is
             // selected, which is why the remedy differs from a refused open.
             m.bus(6, "i915 gmbus dpc").chipErrors[LinuxI2CPlatform::ddcChipAddress] = EBUSY;
             m.connector("card0-DP-1", true, 6);
         },
         AccessProblemKind::heldByKernelDriver, "dev/i2c-6", AccessRemedy::unloadKernelDriver},
        {"only the SMBus is root's",
         [](I2CAccessMachine& m) {
             m.bus(0, "SMBus I801 adapter").openError = EACCES;
             m.bus(3, "i915 gmbus dpb");
         },
         std::nullopt, "", AccessRemedy::applyUdevRuleOrJoinI2CGroup},
        {"a disconnected connector's bus is not asked",
         [](I2CAccessMachine& m) {
             // Bus 4 would be reported if all graphics buses were asked, as in the case without
             // connectors. Here a connected monitor names bus 5, so only that one matters.
             m.bus(4, "i915 gmbus dpd").openError = EACCES;
             m.bus(5, "i915 gmbus dpb");
             m.connector("card0-DP-2", false, 4);
             m.connector("card0-HDMI-A-1", true, 5);
         },
         std::nullopt, "", AccessRemedy::applyUdevRuleOrJoinI2CGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree and fresh buses for each case, so no node or error carries over.
        I2CAccessMachine machine;
        c.arrange(machine);
        const auto problem = machine.platform().accessProblem();
        if (!c.kind) {
            EXPECT_EQ(problem, std::nullopt);
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, *c.kind);
        // For paths such as `dev/i2c-*` the star is compared literally; it is a pattern shown to
        // the user, not expanded.
        EXPECT_EQ(problem->path, (machine.tree / c.path).string());
        EXPECT_EQ(problem->remedy, c.remedy);
    }
}

// What the advice needs to know of the way Ulvo was installed: where udev and systemd find its rule
// and module file (the administrator's /etc before the package's /usr/lib; an empty file or a link
// to /dev/null in /etc masks the package's), and whether an i2c group exists.
TEST(LinuxI2CAccessProblem, NamesTheInstalledAccessFilesAndTheI2CGroup) {
    const std::string rule = "# Ulvo: let the user at the seat talk DDC/CI\n";
    const std::string module = "i2c-dev\n";
    const struct {
        const char* name;
        // Pairs of a path below the tree and the text to write there. An empty text creates an
        // empty file, which is how the last case masks the rule.
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> masked;
        std::optional<std::string> installedRule;
        std::optional<std::string> installedModule;
        // Whether a group named exactly `i2c` exists: `i2c-admins` in the package case does not
        // count, while `i2c:x:121:` does.
        bool group;
    } cases[] = {
        {"nothing installed (a source build)",
         {{"etc/group", "root:x:0:\nvideo:x:44:me\n"}},
         {},
         std::nullopt,
         std::nullopt,
         false},
        {"the package",
         {{"usr/lib/udev/rules.d/60-ulvo-i2c.rules", rule},
          {"usr/lib/modules-load.d/ulvo-i2c-dev.conf", module},
          {"etc/group", "root:x:0:\ni2c-admins:x:990:\n"}},
         {},
         "usr/lib/udev/rules.d/60-ulvo-i2c.rules",
         "usr/lib/modules-load.d/ulvo-i2c-dev.conf",
         false},
        {"copies in /etc win, with i2c-tools' group",
         {{"etc/udev/rules.d/60-ulvo-i2c.rules", rule},
          {"lib/udev/rules.d/60-ulvo-i2c.rules", rule},
          {"etc/modules-load.d/ulvo-i2c-dev.conf", module},
          {"etc/group", "root:x:0:\ni2c:x:121:\n"}},
         {},
         "etc/udev/rules.d/60-ulvo-i2c.rules",
         "etc/modules-load.d/ulvo-i2c-dev.conf",
         true},
        {"masked in /etc",
         {{"etc/udev/rules.d/60-ulvo-i2c.rules", ""},
          {"usr/lib/udev/rules.d/60-ulvo-i2c.rules", rule},
          {"usr/lib/modules-load.d/ulvo-i2c-dev.conf", module}},
         {"etc/modules-load.d/ulvo-i2c-dev.conf"},
         std::nullopt,
         std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each installation is checked under two different problems, because the installed files
        // and the group must be reported the same whichever remedy applies.
        for (const bool moduleLoaded : {true, false}) {
            I2CAccessMachine machine;
            for (const auto& [path, text] : c.files) machine.tree.write(path, text);
            for (const auto& path : c.masked) {
                // The parent folder must exist before the link can be created in it.
                std::filesystem::create_directories((machine.tree / path).parent_path());
                std::filesystem::create_symlink("/dev/null", machine.tree / path);
            }
            // Without this block the machine has neither nodes nor an i2c-dev class, so the
            // problem becomes the unloaded module.
            if (moduleLoaded) {
                machine.bus(5, "i915 gmbus dpb").openError = EACCES;
                machine.connector("card0-HDMI-A-1", true, 5);
            }
            const auto problem = machine.platform().accessProblem();
            ASSERT_TRUE(problem);
            EXPECT_EQ(problem->remedy,
                      moduleLoaded ? AccessRemedy::applyUdevRuleOrJoinI2CGroup : AccessRemedy::loadI2CDevModule);
            // Turns an expected relative path into the full path the platform reports, and passes
            // `nullopt` through for a file that is masked or absent.
            const auto below = [&](const std::optional<std::string>& path) -> std::optional<std::string> {
                if (!path) return std::nullopt;
                return (machine.tree / *path).string();
            };
            EXPECT_EQ(problem->installedUdevRule, below(c.installedRule));
            EXPECT_EQ(problem->installedModuleFile, below(c.installedModule));
            EXPECT_EQ(problem->i2cGroupExists, c.group);
        }
    }
}

// The real device files: a bus node of mode 000 is refused for permission (not for the superuser,
// whom file modes do not bind).
TEST(LinuxI2CAccessProblem, AModeZeroBusNodeIsAPermissionProblem) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    ulvo::platform::test::SysfsTree tree;
    tree.write("dev/i2c-3", "");
    std::filesystem::permissions(tree / "dev/i2c-3", std::filesystem::perms::none);
    // Uses `DevI2CBusAccess`, so the refusal comes from the operating system. Only the two folders
    // are redirected and the rest keep their defaults, so the test checks kind and path but not
    // the installed files or the group.
    LinuxI2CPlatform real({}, std::make_shared<DevI2CBusAccess>(), nullptr, {tree / "sys", tree / "dev"});
    const auto problem = real.accessProblem();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, AccessProblemKind::permissionDenied);
    EXPECT_EQ(problem->path, (tree / "dev/i2c-3").string());
}

} // namespace
} // namespace ulvo::platform
