/*
 * Checks the simulated I2C platform against a world kept in a JSON file: which displays and
 * monitors it reports, which targets answer, and when it rewrites the file. Each test starts from
 * a freshly written world in a temporary directory, edits the JSON where it needs a fault or
 * another display state, then compares the platform's codes, reply bytes and stored values. Waits
 * go to a shared fake sleeper that records them. Several edits come after the platform is built
 * and must still show in its next answer.
 */
#include "Platform/Simulated/SimulatedI2CPlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shared/FileLock.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/SimulatedI2CWorld.h"
#include "Support/TempDir.h"

namespace ulvo::platform::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;
using ulvo::test::SimulatedI2CWorld;

// The platform answers with raw 32-bit codes, so a scripted fault such as 0x2C0 and these named
// results compare as the same type.
constexpr std::int32_t ok = rawValue(I2CResultCode::success);
constexpr std::int32_t noDevice = rawValue(I2CResultCode::noDevice);

// The last byte is the XOR of the destination address, the data address and the bytes before it:
// 0x6E ^ 0x51 ^ 0x82 ^ 0x01 ^ 0x10 = 0xAC. 0x6E is the 7-bit address 0x37 shifted left by one, so
// it counts in the checksum without appearing in the data.
const I2CWriteRequest getBrightness{0x37, 0x51, {0x82, 0x01, 0x10, 0xAC}};
const I2CReadRequest replyRead{0x37, 0x51, 11};

// 0xB8 is the XOR of the fixed bytes 0x6E, 0x51, 0x84 and 0x03, which leaves the code 0x10 and the
// value to fold in; 80 (0x50) ends in 0xF8. The high value byte is fixed at 0, so the helper
// covers 0 to 255.
I2CWriteRequest setBrightness(std::uint8_t value) {
    return {0x37, 0x51, {0x84, 0x03, 0x10, 0x00, value, static_cast<std::uint8_t>(0xB8 ^ 0x10 ^ value)}};
}

// The middle value is the pause in seconds between the write and the read; the sleeper records it
// like any other wait.
I2CTransfer getBrightnessTransfer() {
    return {getBrightness, 0.04, replyRead};
}

class SimulatedI2CPlatformTest : public ::testing::Test {
protected:
    void SetUp() override { SimulatedI2CWorld::write(worldPath, SimulatedI2CWorld::make()); }

    // Each call opens its own handle on the same file but passes the same sleeper, so two
    // platforms can stand for two processes while their waits land in one record.
    SimulatedI2CPlatform makePlatform() { return SimulatedI2CPlatform(SimulatedWorldFile(worldPath), sleeper); }

    // Reads through a fresh handle, so the result is what reached the file and not something a
    // platform still holds in memory.
    nlohmann::json storedMonitor(std::size_t index) const {
        return SimulatedWorldFile(worldPath).read().at("monitors").at(index);
    }

    void changeWorld(const std::function<void(nlohmann::json&)>& change) {
        SimulatedWorldFile(worldPath).modify(change);
    }

    ulvo::test::TempDir dir;
    // Must stay below dir: members are initialized in declaration order and this path is built
    // from it.
    std::filesystem::path worldPath = dir / "world.json";
    std::shared_ptr<ulvo::test::FakeSleeper> sleeper = std::make_shared<ulvo::test::FakeSleeper>();
};

TEST_F(SimulatedI2CPlatformTest, ReportsActiveDisplaysOnly) {
    auto platform = makePlatform();
    EXPECT_EQ(platform.displayIdentity(1), (I2CDisplayIdentityResult{ok, {1, true, 1552, 41234, 0}}));
    EXPECT_EQ(platform.displayIdentity(2), (I2CDisplayIdentityResult{ok, {2, false, 4268, 41200, 808464432}}));
    // Display 4 is in the world but offline, while 99 is not in it at all; both give the same
    // code.
    EXPECT_EQ(platform.displayIdentity(4).code, noDevice);
    EXPECT_EQ(platform.displayIdentity(99).code, noDevice);
}

TEST_F(SimulatedI2CPlatformTest, GivesAConnectorOnlyToAConnectedConnectorMonitor) {
    auto platform = makePlatform();
    // The 2 at the end is the bus count, which agrees with the target cases below: buses 0 and 1
    // answer, bus 2 does not.
    EXPECT_EQ(platform.connector(2), (I2CConnectorResult{ok, {SimulatedI2CWorld::connectorMonitor, 2}}));
    EXPECT_EQ(platform.connector(1).code, noDevice);
    EXPECT_EQ(platform.connector(3).code, noDevice);
    EXPECT_EQ(platform.connector(4).code, noDevice);

    // Display numbers start at 1 and array indexes at 0, so index 1 is display 2. The platform
    // already exists, and its changed answer shows that it looks at the world again.
    changeWorld([](nlohmann::json& world) { world["displays"][1]["online"] = false; });
    EXPECT_EQ(platform.connector(2).code, noDevice);
}

TEST_F(SimulatedI2CPlatformTest, ListsMonitorBusesOfConnectedMonitorsOnly) {
    auto platform = makePlatform();
    auto result = platform.monitorBuses();
    ASSERT_EQ(result.code, ok);
    ASSERT_EQ(result.monitorBuses.size(), 1u);
    EXPECT_EQ(result.monitorBuses[0].hardwareIdentity, SimulatedI2CWorld::edidMatchedMonitor);
    EXPECT_EQ(result.monitorBuses[0].edid,
              makeSimulatedEDID({.vendorNumber = 7789, .modelNumber = 23305, .monitorName = "Test U3"}));

    changeWorld([](nlohmann::json& world) { world["displays"][3]["online"] = true; });
    EXPECT_EQ(platform.monitorBuses().monitorBuses.size(), 2u);
}

struct TargetCase {
    std::string name;
    I2CTarget target;
    std::int32_t code;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in failures
    // instead of a dump of the struct's bytes.
    friend void PrintTo(const TargetCase& value, std::ostream* os) { *os << value.name; }
};

class SimulatedI2CPlatformTargetTest : public SimulatedI2CPlatformTest,
                                       public ::testing::WithParamInterface<TargetCase> {};

// A target that answers returns the full reply, with maximum 0x0064 (100) and current 0x0032 (50);
// a refused write must leave no bytes behind.
TEST_P(SimulatedI2CPlatformTargetTest, AnswersOnlyWhereTheMonitorIsConnected) {
    auto platform = makePlatform();
    auto result = platform.transfer(GetParam().target, getBrightnessTransfer());
    EXPECT_EQ(result.writeCode, GetParam().code);
    if (GetParam().code == ok)
        EXPECT_THAT(result.bytes, ElementsAre(0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0xF2));
    else
        EXPECT_TRUE(result.bytes.empty());
}

// A monitor answers only to the kind of address that fits it. The two swapped cases use IDs that
// exist in the world, so they fail because of the address kind and not because the ID is unknown.
INSTANTIATE_TEST_SUITE_P(
    Targets, SimulatedI2CPlatformTargetTest,
    ::testing::Values(TargetCase{"firstBus", I2CBusAddress{SimulatedI2CWorld::connectorMonitor, 0}, ok},
                      TargetCase{"lastBus", I2CBusAddress{SimulatedI2CWorld::connectorMonitor, 1}, ok},
                      TargetCase{"busBeyondCount", I2CBusAddress{SimulatedI2CWorld::connectorMonitor, 2}, noDevice},
                      TargetCase{"monitorBus", I2CMonitorBusAddress{SimulatedI2CWorld::edidMatchedMonitor}, ok},
                      TargetCase{"connectorAsMonitorBus", I2CMonitorBusAddress{SimulatedI2CWorld::connectorMonitor},
                                 noDevice},
                      TargetCase{"monitorBusAsBus", I2CBusAddress{SimulatedI2CWorld::edidMatchedMonitor, 0}, noDevice},
                      TargetCase{"offlineDisplay", I2CMonitorBusAddress{SimulatedI2CWorld::offlineMonitor}, noDevice},
                      TargetCase{"missingDisplay", I2CMonitorBusAddress{SimulatedI2CWorld::orphanMonitor}, noDevice},
                      TargetCase{"unknownRegistryID", I2CMonitorBusAddress{42}, noDevice}),
    [](const auto& info) { return info.param.name; });

TEST_F(SimulatedI2CPlatformTest, TwoWorldHandlesSeeEachOthersWrites) {
    auto first = makePlatform();
    auto second = makePlatform();
    const I2CMonitorBusAddress monitorBus{SimulatedI2CWorld::edidMatchedMonitor};

    ASSERT_EQ(first.write(monitorBus, setBrightness(80)), ok);
    // The second platform was built before the write, so 80 can reach it only through the file.
    // Index 9 is the low byte of the current value.
    auto readBack = second.transfer(monitorBus, getBrightnessTransfer());
    ASSERT_EQ(readBack.readCode, ok);
    EXPECT_EQ(readBack.bytes.at(9), 80);

    // The reply waits in the monitor, so a read by another process gets it.
    ASSERT_EQ(second.write(monitorBus, getBrightness), ok);
    auto handedOver = first.read(monitorBus, replyRead);
    ASSERT_EQ(handedOver.code, ok);
    EXPECT_EQ(handedOver.bytes.at(9), 80);
    // Index 2 tells the two answers apart: a real reply has 0x02 there, the null message its
    // checksum 0xBE.
    EXPECT_EQ(first.read(monitorBus, replyRead).bytes.at(2), 0xBE) << "a reply is read once";
}

TEST_F(SimulatedI2CPlatformTest, KeepsKeysOfTheEntryItDoesNotKnow) {
    changeWorld([](nlohmann::json& world) { world["monitors"][1]["note"] = "kept"; });
    auto platform = makePlatform();
    ASSERT_EQ(platform.write(I2CMonitorBusAddress{SimulatedI2CWorld::edidMatchedMonitor}, setBrightness(12)), ok);
    auto stored = storedMonitor(1);
    EXPECT_EQ(stored.at("note"), "kept");
    // JSON object keys are strings and the world writes feature codes in decimal, so code 0x10 is
    // stored under "16".
    EXPECT_EQ(stored.at("vcp").at("16").at("current"), 12);
}

TEST_F(SimulatedI2CPlatformTest, WaitsAfterGivingTheWorldBack) {
    changeWorld([](nlohmann::json& world) {
        world["monitors"][0]["faults"]["replyDelayMs"] = 300;
        world["monitors"][0]["faults"]["hangMs"] = 2000;
    });
    const auto lockPath = worldPath.string() + ".lock";
    std::vector<bool> lockWasFree;
    // Runs inside each wait. A flock lock belongs to an open file description, so this second open
    // conflicts with a lock held elsewhere in the same process, and LOCK_NB turns that conflict
    // into a recorded false instead of a deadlock. Closing the descriptor gives the lock back
    // before the platform goes on.
    sleeper->onSleep([&](double) {
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        lockWasFree.push_back(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
        if (fd >= 0) ::close(fd);
    });
    SimulatedI2CPlatform platform(SimulatedWorldFile(worldPath), sleeper);

    auto result = platform.transfer(I2CBusAddress{SimulatedI2CWorld::connectorMonitor, 0}, getBrightnessTransfer());
    EXPECT_EQ(result.readCode, ok);
    // The hang is taken first, by the write; then comes the transfer's own pause, then the reply
    // delay on the read.
    EXPECT_THAT(sleeper->sleeps(), ElementsAre(2.0, 0.04, 0.3));
    EXPECT_THAT(lockWasFree, ElementsAre(true, true, true));
    EXPECT_EQ(storedMonitor(0).at("faults").at("hangMs"), 0) << "the hang clears itself in the world";
}

// Every rewrite of the world wakes whoever watches it.
TEST_F(SimulatedI2CPlatformTest, RewritesTheWorldOnlyWhenTheMonitorChanged) {
    changeWorld([](nlohmann::json& world) { world["monitors"][0]["faults"]["writeFailureCode"] = 0x2C0; });
    // Replacing the file changes its inode and rewriting it in place moves its modification time,
    // so the pair notices either kind of rewrite.
    auto fileIdentity = [this] {
        struct stat status {};
        EXPECT_EQ(::stat(worldPath.c_str(), &status), 0);
        return std::make_pair(status.st_ino, status.st_mtim.tv_nsec);
    };
    const auto original = fileIdentity();
    auto platform = makePlatform();
    EXPECT_EQ(platform.write(I2CMonitorBusAddress{42}, setBrightness(1)), noDevice);
    EXPECT_EQ(platform.write(I2CMonitorBusAddress{SimulatedI2CWorld::offlineMonitor}, setBrightness(1)), noDevice);
    // This write does reach a connected monitor, but the scripted fault refuses it, so there is no
    // new state to store.
    EXPECT_EQ(platform.write(I2CBusAddress{SimulatedI2CWorld::connectorMonitor, 0}, setBrightness(1)), 0x2C0);
    EXPECT_EQ(fileIdentity(), original);

    ASSERT_EQ(platform.write(I2CMonitorBusAddress{SimulatedI2CWorld::edidMatchedMonitor}, setBrightness(1)), ok);
    EXPECT_NE(fileIdentity(), original);
}

TEST_F(SimulatedI2CPlatformTest, AFailedWriteSkipsTheRead) {
    changeWorld([](nlohmann::json& world) { world["monitors"][0]["faults"]["writeFailureCode"] = 0x2C0; });
    auto platform = makePlatform();
    auto result = platform.transfer(I2CBusAddress{SimulatedI2CWorld::connectorMonitor, 0}, getBrightnessTransfer());
    // The write's code is passed on unchanged, and the empty sleep record shows that the transfer
    // stops before its 0.04 second pause.
    EXPECT_EQ(result, (I2CTransferResult{0x2C0, 0, {}}));
    EXPECT_TRUE(sleeper->sleeps().empty());
}

TEST_F(SimulatedI2CPlatformTest, RefusesTransfersOutsideTheLimits) {
    auto platform = makePlatform();
    const I2CMonitorBusAddress monitorBus{SimulatedI2CWorld::edidMatchedMonitor};
    const std::int32_t invalid = rawValue(I2CResultCode::invalidArgument);
    // Zero and one above the maximum are the nearest read lengths outside the accepted range.
    EXPECT_EQ(platform.read(monitorBus, {0x37, 0x51, 0}).code, invalid);
    EXPECT_EQ(platform.read(monitorBus, {0x37, 0x51, maximumI2CTransferLength + 1}).code, invalid);
    EXPECT_EQ(platform.write(monitorBus, {0x37, 0x51, Bytes(maximumI2CTransferLength + 1, 0)}), invalid);
}

TEST_F(SimulatedI2CPlatformTest, AMalformedWorldIsAPlatformFailureAndStaysUntouched) {
    // Only the third monitor entry is broken, yet the calls below fail for other monitors too: the
    // world is not used in part.
    changeWorld([](nlohmann::json& world) { world["monitors"][2]["edid"] = "XYZ"; });
    const auto before = readWholeFile(worldPath);
    auto platform = makePlatform();
    const std::int32_t failure = rawValue(I2CResultCode::platformFailure);
    EXPECT_EQ(platform.monitorBuses().code, failure);
    EXPECT_EQ(platform.connector(2).code, failure);
    EXPECT_EQ(platform.write(I2CMonitorBusAddress{SimulatedI2CWorld::edidMatchedMonitor}, setBrightness(1)), failure);
    EXPECT_EQ(readWholeFile(worldPath), before);

    // This world is valid JSON with a value of the wrong type, so the failure has to come from
    // reading the fields, not from parsing.
    SimulatedI2CWorld::write(worldPath, nlohmann::json::parse(R"({"displays": [{"number": "one"}]})"));
    EXPECT_EQ(platform.displayIdentity(1).code, failure);
}

} // namespace
} // namespace ulvo::platform::sim
