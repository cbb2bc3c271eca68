#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Linux/EdidBuilder.h"
#include "Platform/Linux/MeasuredEdids.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "e2e/InterfaceURLAutomation.h"
#include "Platform/Linux/X11/RandRDisplayBackend.h"
#include "Platform/Linux/X11/RandRConnection.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Support/XorgDummyServer.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using PlantedEdid = ulvo::platform::test::EdidBuilder;
using ::testing::HasSubstr;
using ::testing::Not;

// One display as `ulvo cli list displays --json` reports it, with the UUID the platform gives it.
struct ListedMonitor {
    std::string name;
    std::string identity;
    bool hasReliableSerial = false;
    std::string uuid;
};

// Two monitors a user might own, as the X server reports them when the kernel has read their
// EDIDs: a real Xorg (dummy video driver) with two connected outputs, DUMMY0 and DUMMY1, whose
// "EDID" properties the test sets. Ulvo reads them through its command line, as a user would.
class MonitorIdentityOnXorg : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new test::TempDir;
        server = test::XorgDummyServer::start(folder->path(), &problem, 2).release();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
        delete folder;
        folder = nullptr;
    }

    void SetUp() override {
        if (!server) GTEST_SKIP() << problem;
        ASSERT_TRUE(server->running()) << server->messages();
    }

    // Plants `first` on DUMMY0 and `second` on DUMMY1, runs the command line and returns what it
    // listed, by output name.
    std::map<std::string, ListedMonitor> listWith(const PlantedEdid& first, const PlantedEdid& second) const {
        return listWith(first.bytes(), second.bytes());
    }
    std::map<std::string, ListedMonitor> listWith(const std::vector<std::uint8_t>& first,
                                                  const std::vector<std::uint8_t>& second) const {
        std::map<std::string, ListedMonitor> listed;
        const std::map<std::string, std::vector<std::uint8_t>> planted = {{"DUMMY0", first}, {"DUMMY1", second}};
        std::map<std::uint32_t, std::string> outputs;
        for (const auto& [output, edid] : planted) {
            const auto id = server->outputID(output);
            EXPECT_TRUE(id && server->setEdid(output, edid)) << output;
            if (id) outputs[*id] = output;
        }
        const auto run = test::runCommand({ULVO_EXECUTABLE, "cli", "list", "displays", "--json"}, environment());
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        const auto json = nlohmann::json::parse(run.standardOutput, nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << run.standardOutput;
        if (json.is_discarded()) return listed;

        std::string error;
        const auto connection = platform::RandRConnection::open(server->display(), &error);
        EXPECT_TRUE(connection) << error;
        platform::RandRDisplayPlatform platform(connection);
        for (const auto& item : json.at("result").at("items")) {
            const auto id = item.at("id").get<std::uint32_t>();
            EXPECT_TRUE(outputs.count(id)) << "a display that is not one of the two outputs: " << item.dump();
            if (!outputs.count(id)) continue;
            listed[outputs[id]] = {item.at("name").get<std::string>(), item.at("identityRawValue").get<std::string>(),
                                   item.at("hasReliableSerial").get<bool>(),
                                   connection ? platform.displayUUID(id).value_or("") : ""};
        }
        EXPECT_EQ(listed.size(), 2u) << run.standardOutput;
        return listed;
    }

    std::map<std::string, std::string> environment() const {
        return {{"ULVO_PLATFORM", "linux"},
                {"DISPLAY", server->display()},
                {"WAYLAND_DISPLAY", ""},
                {"ULVO_INSTANCE_NAME", ""},
                {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                {"TMPDIR", dir.path().string()},
                {"XDG_RUNTIME_DIR", dir.path().string()},
                {"XDG_CONFIG_HOME", (dir / "config").string()},
                {"XDG_DATA_HOME", (dir / "data").string()},
                {"XDG_STATE_HOME", (dir / "state").string()}};
    }

    test::TempDir dir;
    static inline test::TempDir* folder = nullptr;
    static inline test::XorgDummyServer* server = nullptr;
    static inline std::string problem;
};

const PlantedEdid aocPlaceholderUnit{
    .manufacturer = "AOC", .product = 0x2369, .serial = 0x01010101, .name = "2369M", .serialText = "GGLF6HA004321"};

TEST_F(MonitorIdentityOnXorg, TwoUnitsWithAPlaceholderSerialAreToldApartByTheirSerialTexts) {
    auto twin = aocPlaceholderUnit;
    twin.serialText = "GGLF6HA004322";
    const auto listed = listWith(aocPlaceholderUnit, twin);
    ASSERT_EQ(listed.size(), 2u);
    const auto& first = listed.at("DUMMY0");
    const auto& second = listed.at("DUMMY1");
    // Two monitors of one name are listed apart by their connectors.
    EXPECT_EQ(first.name, "2369M (DUMMY0)");
    EXPECT_EQ(second.name, "2369M (DUMMY1)");
    for (const auto* monitor : {&first, &second}) {
        EXPECT_TRUE(monitor->hasReliableSerial) << monitor->identity;
        EXPECT_THAT(monitor->identity, Not(HasSubstr("serial-16843009"))) << "the placeholder 0x01010101 is no serial";
    }
    EXPECT_NE(first.identity, second.identity);
    EXPECT_NE(first.uuid, second.uuid);

    // Each identity is the unit's, not the connector's: swapped, they follow the monitors.
    const auto swapped = listWith(twin, aocPlaceholderUnit);
    ASSERT_EQ(swapped.size(), 2u);
    EXPECT_EQ(swapped.at("DUMMY1").identity, first.identity);
    EXPECT_EQ(swapped.at("DUMMY1").uuid, first.uuid);
    EXPECT_EQ(swapped.at("DUMMY0").identity, second.identity);
    EXPECT_EQ(swapped.at("DUMMY0").uuid, second.uuid);
}

TEST_F(MonitorIdentityOnXorg, APlaceholderSerialWithoutASerialTextIsNotReliable) {
    auto withoutText = aocPlaceholderUnit;
    withoutText.serialText.clear();
    const PlantedEdid hpPlaceholder{.manufacturer = "HWP", .product = 0x3031, .serial = 0x12345678, .name = "HP E24"};
    const auto listed = listWith(withoutText, hpPlaceholder);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.at("DUMMY0").name, "2369M");
    EXPECT_EQ(listed.at("DUMMY1").name, "HP E24");
    for (const auto& [output, monitor] : listed) {
        SCOPED_TRACE(output);
        EXPECT_FALSE(monitor.hasReliableSerial);
        EXPECT_THAT(monitor.identity, HasSubstr("-serial-missing-"));
    }

    // Byte-identical twins still look alike; the platform tells them apart by connector only.
    const auto twins = listWith(withoutText, withoutText);
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_FALSE(twins.at("DUMMY0").hasReliableSerial);
    EXPECT_FALSE(twins.at("DUMMY1").hasReliableSerial);
    EXPECT_EQ(twins.at("DUMMY0").identity, twins.at("DUMMY1").identity);
    EXPECT_NE(twins.at("DUMMY0").uuid, twins.at("DUMMY1").uuid);
}

TEST_F(MonitorIdentityOnXorg, AMonitorWithoutANameKeepsItsNameAndIdentityOnTheOtherConnector) {
    // Without a name descriptor; one with a real serial number, one with none at all.
    const PlantedEdid withSerial{.manufacturer = "AOC", .product = 0x0236, .serial = 0x0000A3F1};
    const PlantedEdid withoutSerial{.manufacturer = "BNQ", .product = 0x7F2B, .serial = 0};
    const auto before = listWith(withSerial, withoutSerial);
    const auto moved = listWith(withoutSerial, withSerial);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(moved.size(), 2u);

    EXPECT_EQ(before.at("DUMMY0").name, "AOC 0236");
    EXPECT_EQ(moved.at("DUMMY1").name, "AOC 0236");
    EXPECT_EQ(moved.at("DUMMY1").identity, before.at("DUMMY0").identity);
    EXPECT_EQ(moved.at("DUMMY1").uuid, before.at("DUMMY0").uuid);
    EXPECT_TRUE(before.at("DUMMY0").hasReliableSerial);

    // Without a serial the name is the identity, so it must not be the connector's.
    EXPECT_EQ(before.at("DUMMY1").name, "BNQ 7F2B");
    EXPECT_EQ(moved.at("DUMMY0").name, "BNQ 7F2B");
    EXPECT_EQ(moved.at("DUMMY0").identity, before.at("DUMMY1").identity);
    EXPECT_FALSE(before.at("DUMMY1").hasReliableSerial);
    for (const auto* listing : {&before, &moved})
        for (const auto& [output, monitor] : *listing) {
            EXPECT_THAT(monitor.name, Not(HasSubstr("DUMMY")));
            EXPECT_THAT(monitor.identity, Not(HasSubstr("DUMMY")));
        }
}

// Two byte-identical monitors without a serial number: what Ulvo saves for one is kept under
// the port it is plugged into, so the other one cannot take it by standing in its place.
TEST_F(MonitorIdentityOnXorg, TwinsWithoutASerialKeepTheirColourUnderTheirPorts) {
    auto twin = aocPlaceholderUnit;
    twin.serialText.clear();
    const auto listed = listWith(twin, twin);
    ASSERT_EQ(listed.size(), 2u);
    ASSERT_EQ(listed.at("DUMMY0").identity, listed.at("DUMMY1").identity);
    const auto dummy0 = server->outputID("DUMMY0");
    ASSERT_TRUE(dummy0);
    // The command line applies saved colour only where the user allowed automation.
    ASSERT_NO_FATAL_FAILURE(test::enableInterfaceURLAutomation(dir / "defaults"));

    const auto run = test::runCommand(
        {ULVO_EXECUTABLE, "cli", "apply-safe-preset", "night", "--display", std::to_string(*dummy0)}, environment());
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput << run.standardError;

    auto opened = platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName),
                                                        dir / "defaults");
    ASSERT_TRUE(opened.defaults);
    SettingsSuitePreferencesStore::Configuration configuration;
    configuration.defaults = std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults));
    configuration.storageKey = std::string(SettingsSuitePreferencesStore::productionStorageKey);
    configuration.temporaryDirectory = dir.path();
    const auto saved = SettingsSuitePreferencesStore(configuration).loadResult().preferences.displayAdjustments;
    std::vector<std::string> keys;
    for (const auto& [key, value] : saved) keys.push_back(key);
    EXPECT_EQ(keys,
              std::vector<std::string>{listed.at("DUMMY0").identity + "#connector-DUMMY0#manual-color-adjustment"});
}

// EDIDs as some monitors write them, and the name each must show.
struct WrittenNameCase {
    const char* label;
    std::vector<std::uint8_t> edid;
    std::string name;
};

TEST_F(MonitorIdentityOnXorg, NamesAreShownAsTheMonitorWroteThemEvenInOddOrDamagedEdids) {
    const WrittenNameCase cases[] = {
        {"padded with 0xFF, not a line feed",
         PlantedEdid{.manufacturer = "ACR",
                     .product = 0x0750,
                     .serial = 0x9270A1C3,
                     .name = "VG27A\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"}
             .bytes(),
         "VG27A"},
        {"reserved bytes not zero",
         PlantedEdid{.manufacturer = "HWP",
                     .product = 0x3324,
                     .serial = 0x01010101,
                     .name = "HP Z27",
                     .serialText = "CN4Z1234",
                     .descriptorReservedByte = 0x01}
             .bytes(),
         "HP Z27"},
        {"wrong checksum",
         PlantedEdid{.manufacturer = "AOC", .product = 0x2369, .serial = 0x4D2, .name = "2369M", .breakChecksum = true}
             .bytes(),
         "2369M"},
        {"name over two descriptors",
         PlantedEdid{.manufacturer = "SAM",
                     .product = 0x0F2D,
                     .serial = 0x4A4C3331,
                     .name = "SAMSUNG SYNCM",
                     .secondName = "ASTER"}
             .bytes(),
         "SAMSUNG SYNCMASTER"},
        {"bit 7 set in the name's space and last digit", platform::test::acerAL1714Edid(), "Acer AL1714"},
        {"named only in a CTA extension", platform::test::lcm17NameInExtensionEdid(), "LCM17BT35H"},
        {"named and serial text in a CTA extension", platform::test::lcm17NameInExtensionEdid(true), "LCM17BT35H"},
        {"a manufacturer letter of value 0, no name", PlantedEdid{.manufacturer = "KK@", .product = 0x4B4B}.bytes(),
         "KK@ 4B4B"},
    };
    static_assert(std::size(cases) % 2 == 0, "planted two at a time");
    std::map<std::string, ListedMonitor> found;
    for (std::size_t index = 0; index < std::size(cases); index += 2) {
        const auto listed = listWith(cases[index].edid, cases[index + 1].edid);
        ASSERT_EQ(listed.size(), 2u);
        found[cases[index].label] = listed.at("DUMMY0");
        found[cases[index + 1].label] = listed.at("DUMMY1");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(found.at(c.label).name, c.name);
    }
    // The damaged EDID still identifies the monitor by what it carries.
    EXPECT_EQ(found.at("wrong checksum").identity, "vendor-1507-model-9065-serial-1234-external");
    EXPECT_TRUE(found.at("reserved bytes not zero").hasReliableSerial) << "its serial text is read too";
    EXPECT_EQ(found.at("bit 7 set in the name's space and last digit").identity,
              "vendor-1138-model-44358-serial-1147157055-external");
    // Without a serial the name is the identity.
    EXPECT_EQ(found.at("named only in a CTA extension").identity,
              "vendor-11616-model-19275-serial-missing-name-LCM17BT35H-external");
    EXPECT_TRUE(found.at("named and serial text in a CTA extension").hasReliableSerial);
    // The same key as when the letter showed as '?': what was saved for the monitor is found.
    EXPECT_EQ(found.at("a manufacturer letter of value 0, no name").identity,
              "vendor-11616-model-19275-serial-missing-name-KK--4B4B-external");
}

} // namespace
} // namespace ulvo
