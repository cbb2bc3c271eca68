/*
 * Exercises the C interface for monitor I2C against simulated monitors kept in a temporary world
 * file. The fixtures install a simulated platform for the whole process and remove it afterwards,
 * so a test's calls go through the C functions to whichever platform is installed at that moment.
 * Monitors are reached in two ways: by a request record sent to a display's connector, which
 * writes and reads in one call, or by a separate write and read on a monitor bus found through its
 * EDID. Other tests cover error codes, refused arguments, reconfiguration callbacks and the case
 * where no platform is installed.
 */
#include "Platform/ulvo_i2c.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/I2CPlatform.h"
#include "Platform/Simulated/SimulatedI2CPlatform.h"
#include "Support/Fakes/FakeSleeper.h"
#include "Support/SimulatedI2CWorld.h"
#include "Support/TempDir.h"

// Defined in a C source file, so this declaration has to match it by hand. It returns the first
// failing status, ULVO_I2C_NO_DEVICE for a connector without buses, and otherwise the result
// stored in the request.
extern "C" int32_t ulvo_i2c_test_get_vcp_from_c(uint32_t display_id, uint8_t code, uint8_t reply[11]);

namespace ulvo::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::Each;
using ::testing::ElementsAre;
using ulvo::test::SimulatedI2CWorld;

// Sets an environment variable for the life of the object.
class ScopedHelperEnvironment {
public:
    ScopedHelperEnvironment(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than left empty, since code can
    // tell the two apart.
    ~ScopedHelperEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// Reads the current and maximum value out of a VCP Feature reply.
std::pair<int, int> currentAndMaximum(const std::uint8_t* reply) {
    // Both values are big-endian pairs, and the maximum comes first in the reply: bytes 00 64 00
    // 32 from index 6 on give {50, 100}.
    return {(reply[8] << 8) | reply[9], (reply[6] << 8) | reply[7]};
}

// Gives every test its own world file and a fake sleeper, so reply delays are recorded in the
// sleeper and can be checked.
class I2CTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world has to be on disk before the platform is used, or the tests would not meet the
        // monitors they name.
        SimulatedI2CWorld::write(worldPath, SimulatedI2CWorld::make());
        installI2CPlatform(std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile(worldPath), sleeper));
    }

    // The installed platform is shared by the whole process; clearing it keeps later tests from
    // using this one's world.
    void TearDown() override { installI2CPlatform(nullptr); }

    // Edits the file through a separate SimulatedWorldFile; the installed platform is expected to
    // see the change on its next call.
    void changeWorld(const std::function<void(nlohmann::json&)>& change) {
        sim::SimulatedWorldFile(worldPath).modify(change);
    }

    ulvo::test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path worldPath = dir / "world.json";
    std::shared_ptr<ulvo::test::FakeSleeper> sleeper = std::make_shared<ulvo::test::FakeSleeper>();
};

TEST_F(I2CTest, GetVCPOverAConnectorBusFromC) {
    std::uint8_t reply[11] = {};
    ASSERT_EQ(ulvo_i2c_test_get_vcp_from_c(2, 0x10, reply), ULVO_I2C_SUCCESS);
    // Maximum 0x64 is 100 and current 0x32 is 50. The last byte is the XOR of 0x50 and the ten
    // bytes before it, which gives 0xF2.
    EXPECT_THAT(reply, ElementsAre(0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0xF2));
    // The 40000000 ns reply delay set by the C helper arrives as one sleep of 0.04 seconds.
    EXPECT_THAT(sleeper->sleeps(), ElementsAre(0.04));
}

TEST_F(I2CTest, SetVCPRequestRecordIsReadBackByTheNextGet) {
    // 0xB8 is 0x6E ^ 0x51 ^ 0x84 ^ 0x03, the constant part of the checksum. With code 0x12 and
    // value 0x21 the last byte becomes 0x8B.
    const std::uint8_t frame[] = {0x51, 0x84, 0x03, 0x12, 0x00, 0x21, 0xB8 ^ 0x12 ^ 0x21};
    ulvo_i2c_request request{};
    request.send_transaction_type = ULVO_I2C_SIMPLE_TRANSACTION;
    request.send_address = 0x6E;
    request.send_buffer = frame;
    request.send_bytes = sizeof frame;
    // A value other than success beforehand shows that the call itself fills in the result.
    request.result = 99;
    // The write goes over bus 1 while the C helper reads over bus 0, so the value has to belong to
    // the monitor and not to the bus.
    ASSERT_EQ(ulvo_i2c_send_request(SimulatedI2CWorld::connectorMonitor, 1, &request), ULVO_I2C_SUCCESS);
    EXPECT_EQ(request.result, ULVO_I2C_SUCCESS);

    std::uint8_t reply[11] = {};
    ASSERT_EQ(ulvo_i2c_test_get_vcp_from_c(2, 0x12, reply), ULVO_I2C_SUCCESS);
    EXPECT_EQ(currentAndMaximum(reply), std::make_pair(0x21, 100));
}

TEST_F(I2CTest, MonitorBusMatchedByEDIDAnswersWriteThenRead) {
    std::uint32_t count = 7;
    // With no array and a capacity of 0 the call only reports how many buses there are; the 7 must
    // be overwritten.
    ASSERT_EQ(ulvo_i2c_copy_monitor_buses(nullptr, 0, &count), ULVO_I2C_SUCCESS);
    ASSERT_EQ(count, 1u);
    std::vector<ulvo_i2c_monitor_bus> monitorBuses(3);
    // Three slots are offered but count comes back as 1: it gives the number of buses, not the
    // capacity.
    ASSERT_EQ(ulvo_i2c_copy_monitor_buses(monitorBuses.data(), 3, &count), ULVO_I2C_SUCCESS);
    ASSERT_EQ(count, 1u);
    const auto& monitorBus = monitorBuses[0];
    EXPECT_EQ(monitorBus.hardware_identity, SimulatedI2CWorld::edidMatchedMonitor);
    ASSERT_EQ(monitorBus.edid_length, 128u);

    ulvo_i2c_display_identity identity;
    ASSERT_EQ(ulvo_i2c_copy_display_identity(3, &identity), ULVO_I2C_SUCCESS);
    EXPECT_EQ(identity.builtin, 0);
    // EDID stores the vendor number high byte first but the model number low byte first, hence the
    // different shifts.
    EXPECT_EQ(identity.vendor_number, std::uint32_t((monitorBus.edid[8] << 8) | monitorBus.edid[9]));
    EXPECT_EQ(identity.model_number, std::uint32_t(monitorBus.edid[10] | (monitorBus.edid[11] << 8)));
    EXPECT_EQ(identity.serial_number, 0u);

    // The 0x51 is passed as an argument of its own and is not in the buffer, yet the checksum
    // still covers it: 0x6E ^ 0x51 ^ 0x82 ^ 0x01 is 0xBC, and with code 0x12 the byte is 0xAE.
    const std::uint8_t request[] = {0x82, 0x01, 0x12, 0x12 ^ 0xBC};
    ASSERT_EQ(ulvo_i2c_monitor_bus_write(monitorBus.hardware_identity, 0x37, 0x51, request, sizeof request), ULVO_I2C_SUCCESS);
    std::uint8_t reply[11];
    // The read carries no code; it fetches the answer to the write just before it, so the order
    // matters. The reply holds 0x4B, a current value of 75.
    ASSERT_EQ(ulvo_i2c_monitor_bus_read(monitorBus.hardware_identity, 0x37, 0x51, reply, sizeof reply), ULVO_I2C_SUCCESS);
    EXPECT_THAT(reply, ElementsAre(0x6E, 0x88, 0x02, 0x00, 0x12, 0x00, 0x00, 0x64, 0x00, 0x4B, 0x89));
}

TEST_F(I2CTest, FailuresArriveAsCodes) {
    changeWorld([](nlohmann::json& world) {
        // Monitor 0 is the one behind display 2's connector and monitor 1 the one matched by EDID,
        // so each route gets its own fault.
        world["monitors"][0]["faults"]["writeFailureCode"] = -536870185;
        world["monitors"][1]["faults"]["noReply"] = true;
    });

    std::uint8_t reply[11];
    // Filled with a non-zero pattern so that the zeros checked below can only come from the
    // failing call clearing the buffer.
    std::fill(std::begin(reply), std::end(reply), 0xAA);
    EXPECT_EQ(ulvo_i2c_test_get_vcp_from_c(2, 0x10, reply), -536870185);
    EXPECT_THAT(reply, Each(0));

    const std::uint8_t request[] = {0x82, 0x01, 0x10, 0xAC};
    ASSERT_EQ(ulvo_i2c_monitor_bus_write(SimulatedI2CWorld::edidMatchedMonitor, 0x37, 0x51, request, 4), ULVO_I2C_SUCCESS);
    std::fill(std::begin(reply), std::end(reply), 0xAA);
    EXPECT_EQ(ulvo_i2c_monitor_bus_read(SimulatedI2CWorld::edidMatchedMonitor, 0x37, 0x51, reply, 11), ULVO_I2C_NO_REPLY);
    EXPECT_THAT(reply, Each(0));

    // A connector request whose reply goes unanswered is sent, but fails.
    changeWorld([](nlohmann::json& world) {
        // The write fault has to be switched off first, or the request would fail before it got as
        // far as the missing reply.
        world["monitors"][0]["faults"]["writeFailureCode"] = 0;
        world["monitors"][0]["faults"]["noReply"] = true;
    });
    EXPECT_EQ(ulvo_i2c_test_get_vcp_from_c(2, 0x10, reply), ULVO_I2C_NO_REPLY);

    // Index 1 in the list is display 2.
    changeWorld([](nlohmann::json& world) { world["displays"][1]["online"] = false; });
    ulvo_i2c_connector connector;
    EXPECT_EQ(ulvo_i2c_display_connector(2, &connector), ULVO_I2C_NO_DEVICE);
    // The record was not initialised here, so this holds only if the failing call clears it.
    EXPECT_EQ(connector.hardware_identity, 0u);
    ulvo_i2c_display_identity identity;
    EXPECT_EQ(ulvo_i2c_copy_display_identity(2, &identity), ULVO_I2C_NO_DEVICE);
    EXPECT_EQ(ulvo_i2c_monitor_bus_write(SimulatedI2CWorld::connectorMonitor, 0x37, 0x51, request, 4),
              ULVO_I2C_NO_DEVICE);
}

struct ArgumentCase {
    std::string name;
    // Runs inside the test body, after SetUp has installed the platform, although the cases
    // themselves are built when the suite is registered.
    std::function<int32_t()> call;
    // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
    // of the object.
    friend void PrintTo(const ArgumentCase& value, std::ostream* os) { *os << value.name; }
};

class I2CArgumentTest : public I2CTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(I2CArgumentTest, IsRefusedWithoutTouchingTheMonitor) {
    const auto before = sim::SimulatedWorldFile(worldPath).read();
    EXPECT_EQ(GetParam().call(), ULVO_I2C_INVALID_ARGUMENT);
    // Compares the whole world, so a refused call that still changed a monitor's stored value
    // would show up here.
    EXPECT_EQ(sim::SimulatedWorldFile(worldPath).read(), before);
}

// A valid message that sets code 0x10 to 1. The test world starts with 50 there, so a request
// carried out by mistake would leave a difference.
std::uint8_t frame[] = {0x51, 0x84, 0x03, 0x10, 0x00, 0x01, 0xB8 ^ 0x10 ^ 0x01};
// Longer than the limit, so the cases with too many bytes still pass a real array of that length.
std::uint8_t buffer[ULVO_I2C_MAX_TRANSFER_LENGTH + 2];

// A valid Set VCP request record, changed by `edit`.
std::function<int32_t()> sendWith(std::function<void(ulvo_i2c_request&)> edit) {
    // The edit is captured by value because the returned function runs long after sendWith has
    // returned.
    return [edit] {
        ulvo_i2c_request request{};
        request.send_transaction_type = ULVO_I2C_SIMPLE_TRANSACTION;
        request.send_address = 0x6E;
        request.send_buffer = frame;
        request.send_bytes = sizeof frame;
        // The edit comes last so that it can override any field set above.
        edit(request);
        return ulvo_i2c_send_request(SimulatedI2CWorld::connectorMonitor, 0, &request);
    };
}

// Adds a valid reply part to a request. Cases call it first and then spoil one field, so that
// field alone explains the refusal. 0x6F is 0x6E with the read bit set.
void readReply(ulvo_i2c_request& request) {
    request.reply_transaction_type = ULVO_I2C_DDC_CI_REPLY_TRANSACTION;
    request.reply_address = 0x6F;
    request.reply_sub_address = 0x51;
    request.reply_buffer = buffer;
    request.reply_bytes = 11;
}

constexpr std::uint64_t monitorBus = SimulatedI2CWorld::edidMatchedMonitor;

// Each case is a call with something in it that must be refused. The send address 0x16E has 0x6E
// as its low byte, so cutting it to eight bits would wrongly make it valid. The monitor bus case
// with address 0xA0 passes frame + 1 because the leading 0x51 is a separate argument there. The
// names become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, I2CArgumentTest,
    ::testing::Values(
        ArgumentCase{"identityWithoutRecord", [] { return ulvo_i2c_copy_display_identity(2, nullptr); }},
        ArgumentCase{"connectorWithoutRecord", [] { return ulvo_i2c_display_connector(2, nullptr); }},
        ArgumentCase{"monitorBusesWithoutCount", [] { return ulvo_i2c_copy_monitor_buses(nullptr, 0, nullptr); }},
        ArgumentCase{"monitorBusesWithCapacityButNoArray",
                     [] {
                         // The count is valid here, so only the missing array for a capacity of 2
                         // can be the reason.
                         std::uint32_t count = 0;
                         return ulvo_i2c_copy_monitor_buses(nullptr, 2, &count);
                     }},
        ArgumentCase{"requestMissing",
                     [] { return ulvo_i2c_send_request(SimulatedI2CWorld::connectorMonitor, 0, nullptr); }},
        ArgumentCase{"requestDoingNothing",
                     sendWith([](auto& r) { r.send_transaction_type = ULVO_I2C_NO_TRANSACTION; })},
        ArgumentCase{"sendTypeUnknown", sendWith([](auto& r) { r.send_transaction_type = 3; })},
        ArgumentCase{"sendAsDDCReply",
                     sendWith([](auto& r) { r.send_transaction_type = ULVO_I2C_DDC_CI_REPLY_TRANSACTION; })},
        ArgumentCase{"sendToReadAddress", sendWith([](auto& r) { r.send_address = 0x6F; })},
        ArgumentCase{"sendAddressTooWide", sendWith([](auto& r) { r.send_address = 0x16E; })},
        ArgumentCase{"sendWithoutBuffer", sendWith([](auto& r) { r.send_buffer = nullptr; })},
        ArgumentCase{"sendWithoutBytes", sendWith([](auto& r) { r.send_bytes = 0; })},
        ArgumentCase{"sendTooLong", sendWith([](auto& r) {
                         r.send_buffer = buffer;
                         // Two past the limit, exactly the size of buffer.
                         r.send_bytes = ULVO_I2C_MAX_TRANSFER_LENGTH + 2;
                     })},
        ArgumentCase{"replyFromWriteAddress", sendWith([](auto& r) {
                         readReply(r);
                         r.reply_address = 0x6E;
                     })},
        ArgumentCase{"replyWithoutBuffer", sendWith([](auto& r) {
                         readReply(r);
                         r.reply_buffer = nullptr;
                     })},
        ArgumentCase{"replyOfNoBytes", sendWith([](auto& r) {
                         readReply(r);
                         r.reply_bytes = 0;
                     })},
        ArgumentCase{"replyTooLong", sendWith([](auto& r) {
                         readReply(r);
                         // One past the limit is enough here, and buffer still has room for it.
                         r.reply_bytes = ULVO_I2C_MAX_TRANSFER_LENGTH + 1;
                     })},
        ArgumentCase{"monitorBusWriteWithoutBytes",
                     [] { return ulvo_i2c_monitor_bus_write(monitorBus, 0x37, 0x51, nullptr, 4); }},
        ArgumentCase{
            "monitorBusWriteTooLong",
            [] { return ulvo_i2c_monitor_bus_write(monitorBus, 0x37, 0x51, buffer, ULVO_I2C_MAX_TRANSFER_LENGTH + 1); }},
        ArgumentCase{"monitorBusWriteToAddressWiderThanSevenBits",
                     [] { return ulvo_i2c_monitor_bus_write(monitorBus, 0xA0, 0x51, frame + 1, sizeof frame - 1); }},
        ArgumentCase{"monitorBusReadWithoutBuffer",
                     [] { return ulvo_i2c_monitor_bus_read(monitorBus, 0x37, 0x51, nullptr, 11); }},
        ArgumentCase{"monitorBusReadOfNoBytes", [] { return ulvo_i2c_monitor_bus_read(monitorBus, 0x37, 0x51, buffer, 0); }},
        ArgumentCase{"callbackMissing", [] { return ulvo_i2c_register_reconfiguration_callback(nullptr, nullptr); }}),
    [](const auto& info) { return info.param.name; });

TEST(I2CReconfigurationTest, NoticesReachEveryRegisteredCallback) {
    struct Notice {
        int who;
        std::uint32_t display;
        std::uint32_t flags;
        bool operator==(const Notice&) const = default;
    };
    // Static because the callback below captures nothing, which lets it convert to a plain C
    // function pointer.
    static std::vector<Notice> notices;
    notices.clear();
    // Their addresses are handed over as callback context, so they have to live as long as the
    // callbacks stay registered.
    static int first = 1;
    static int second = 2;
    auto record = [](std::uint32_t display, std::uint32_t flags, void* who) {
        notices.push_back({*static_cast<int*>(who), display, flags});
    };
    ASSERT_EQ(ulvo_i2c_register_reconfiguration_callback(record, &first), ULVO_I2C_SUCCESS);
    ASSERT_EQ(ulvo_i2c_register_reconfiguration_callback(record, &second), ULVO_I2C_SUCCESS);

    ulvo_i2c_post_reconfiguration(3, ULVO_I2C_BEGIN_CONFIGURATION_FLAG);
    ulvo_i2c_post_reconfiguration(3, 0x10);
    // A notice reaches both callbacks, in the order they were registered, before the next one is
    // delivered.
    EXPECT_THAT(notices, ElementsAre(Notice{1, 3, 1}, Notice{2, 3, 1}, Notice{1, 3, 0x10}, Notice{2, 3, 0x10}));
}

class I2CDefaultTest : public ::testing::Test {
protected:
    // Starts from no installed platform, whatever ran earlier in the same process.
    void SetUp() override { installI2CPlatform(nullptr); }
    void TearDown() override { installI2CPlatform(nullptr); }
    ulvo::test::TempDir dir;
};

// A process that installed no platform reaches no monitor, whatever world the environment names:
// the simulated monitors would take a write meant for a real one and answer it.
TEST_F(I2CDefaultTest, NothingInstalledReachesNoMonitorEvenWithAWorldNamed) {
    // The named file is a complete world, so the failures below cannot come from a missing or
    // unreadable one.
    SimulatedI2CWorld::write(dir / "chosen.json", SimulatedI2CWorld::make());
    const auto written = std::filesystem::last_write_time(dir / "chosen.json");
    ScopedHelperEnvironment simulation("ULVO_SIMULATION", (dir / "chosen.json").string());
    std::uint8_t reply[11] = {0xEE};
    EXPECT_EQ(ulvo_i2c_test_get_vcp_from_c(2, 0x12, reply), ULVO_I2C_PLATFORM_FAILURE);
    ulvo_i2c_display_identity identity;
    EXPECT_EQ(ulvo_i2c_copy_display_identity(2, &identity), ULVO_I2C_PLATFORM_FAILURE);
    ulvo_i2c_connector connector;
    EXPECT_EQ(ulvo_i2c_display_connector(2, &connector), ULVO_I2C_PLATFORM_FAILURE);
    std::vector<ulvo_i2c_monitor_bus> monitorBuses(4);
    std::uint32_t count = 7;
    EXPECT_EQ(ulvo_i2c_copy_monitor_buses(monitorBuses.data(), 4, &count), ULVO_I2C_PLATFORM_FAILURE);
    // A failed listing sets the count to 0, so a caller that loops over it does not read unfilled
    // entries.
    EXPECT_EQ(count, 0u);
    const std::uint8_t request[] = {0x82, 0x01, 0x10, 0xAC};
    EXPECT_EQ(ulvo_i2c_monitor_bus_write(4294968001ULL, 0x37, 0x51, request, 4), ULVO_I2C_PLATFORM_FAILURE);
    EXPECT_EQ(ulvo_i2c_monitor_bus_read(4294968001ULL, 0x37, 0x51, reply, 11), ULVO_I2C_PLATFORM_FAILURE);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "chosen.json"), written) << "the named world was not opened";
}

// The built-in world as a whole: the reference monitor through its display's
// connector, the office monitor as a monitor bus that only an EDID match with a
// serial number of 0 finds.
TEST_F(I2CDefaultTest, DefaultWorldReachesBothMonitors) {
    // The file does not exist yet, so the platform has to start from the built-in world.
    installI2CPlatform(
        std::make_shared<sim::SimulatedI2CPlatform>(sim::SimulatedWorldFile(dir / "fresh" / "world.json")));

    ulvo_i2c_display_identity builtIn;
    ASSERT_EQ(ulvo_i2c_copy_display_identity(1, &builtIn), ULVO_I2C_SUCCESS);
    EXPECT_EQ(builtIn.builtin, 1);

    ulvo_i2c_connector connector;
    ASSERT_EQ(ulvo_i2c_display_connector(2, &connector), ULVO_I2C_SUCCESS);
    // This is 2^32 + 705, so an identity cut to 32 bits anywhere on the way would fail here.
    EXPECT_EQ(connector.hardware_identity, 4294968001ULL);
    EXPECT_EQ(connector.bus_count, 1u);
    std::uint8_t reply[11] = {};
    ASSERT_EQ(ulvo_i2c_test_get_vcp_from_c(2, 0x10, reply), ULVO_I2C_SUCCESS);
    EXPECT_EQ(currentAndMaximum(reply), std::make_pair(50, 100));

    ulvo_i2c_display_identity office;
    ASSERT_EQ(ulvo_i2c_copy_display_identity(3, &office), ULVO_I2C_SUCCESS);
    // Display 3 has an identity but no connector, which leaves the monitor bus as the way to reach
    // its monitor.
    EXPECT_EQ(ulvo_i2c_display_connector(3, &connector), ULVO_I2C_NO_DEVICE);
    std::vector<ulvo_i2c_monitor_bus> monitorBuses(4);
    std::uint32_t count = 0;
    ASSERT_EQ(ulvo_i2c_copy_monitor_buses(monitorBuses.data(), 4, &count), ULVO_I2C_SUCCESS);
    ASSERT_EQ(count, 1u);
    const auto& edid = monitorBuses[0].edid;
    // Vendor and model from the EDID must equal the display's own numbers; with a serial number of
    // 0 they are what ties the bus to the display.
    EXPECT_EQ(office.vendor_number, std::uint32_t((edid[8] << 8) | edid[9]));
    EXPECT_EQ(office.model_number, std::uint32_t(edid[10] | (edid[11] << 8)));
    EXPECT_EQ(office.serial_number, 0u);

    // The last byte is 0xBC ^ 0x10, the checksum for code 0x10.
    const std::uint8_t request[] = {0x82, 0x01, 0x10, 0xAC};
    ASSERT_EQ(ulvo_i2c_monitor_bus_write(monitorBuses[0].hardware_identity, 0x37, 0x51, request, 4), ULVO_I2C_SUCCESS);
    ASSERT_EQ(ulvo_i2c_monitor_bus_read(monitorBuses[0].hardware_identity, 0x37, 0x51, reply, 11), ULVO_I2C_SUCCESS);
    EXPECT_EQ(currentAndMaximum(reply), std::make_pair(70, 100));
}

} // namespace
} // namespace ulvo::platform
