/*
 * Calls the helper's request handler directly, in this process, against the simulated I2C world.
 * Tests that write also look at the value stored on the simulated monitors, since a status alone
 * would not show which one was reached. A request names a display and may pin it to a registry ID
 * resolved earlier; the answer has the same shape for each operation, with the numbers that do not
 * apply left at zero. The reconfiguration test sends its notices while a request is under way, so
 * that the answer is overtaken.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/DisplayTypes.h"
#include "Platform/Shared/DisplayReconfigurationRelay.h"
#include "DDCCI/DDCCI.h"
#include "Services/DDC/Transport/DDCTransportHelper.h"
#include "Services/DDC/Transport/SimulatedDDCWorldFixture.h"

namespace ulvo {
namespace {

using test::SimulatedI2CWorld;
using Operation = DDCTransportHelperOperation;

// Display 2 resolves to this monitor and display 3 to the next one; both start with 50 of 100 at
// code 0x10.
constexpr auto connectorMonitor = SimulatedI2CWorld::connectorMonitor;
constexpr auto edidMatchedMonitor = SimulatedI2CWorld::edidMatchedMonitor;

class DDCTransportHelperTest : public test::SimulatedDDCWorldFixture {};

TEST_F(DDCTransportHelperTest, AnswersEachOperationThroughTheLibrary) {
    struct Case {
        const char* name;
        DDCTransportHelperRequest request;
        DDCTransportHelperResponse expected;
    };
    // An expected answer lists status, bus count, current, maximum and registry ID. A successful
    // resolve fills in only the ID, availability only the bus count (2 through the connector, 1
    // through the service), and a read only current and maximum. -9 answers a request that lacks a
    // code or value it needs, or names a code outside the vocabulary such as 0x11.
    const Case cases[] = {
        {"resolve through the connector",
         {Operation::resolve, 2, std::nullopt, std::nullopt, std::nullopt},
         {0, 0, 0, 0, connectorMonitor}},
        {"resolve through the EDID-matched service",
         {Operation::resolve, 3, std::nullopt, std::nullopt, std::nullopt},
         {0, 0, 0, 0, edidMatchedMonitor}},
        // The library says -1 for a built-in display; a resolve failure is always -2 here.
        {"resolve of the built-in display",
         {Operation::resolve, 1, std::nullopt, std::nullopt, std::nullopt},
         {-2, 0, 0, 0, std::nullopt}},
        {"resolve of an unknown display",
         {Operation::resolve, 9, std::nullopt, std::nullopt, std::nullopt},
         {-2, 0, 0, 0, std::nullopt}},
        {"availability by display",
         {Operation::availability, 2, std::nullopt, std::nullopt, std::nullopt},
         {0, 2, 0, 0, std::nullopt}},
        {"availability of the built-in display",
         {Operation::availability, 1, std::nullopt, std::nullopt, std::nullopt},
         {-1, 0, 0, 0, std::nullopt}},
        {"availability of a resolved connection",
         {Operation::availability, 2, connectorMonitor, std::nullopt, std::nullopt},
         {0, 2, 0, 0, std::nullopt}},
        {"availability of a resolved service",
         {Operation::availability, 3, edidMatchedMonitor, std::nullopt, std::nullopt},
         {0, 1, 0, 0, std::nullopt}},
        {"read by display", {Operation::read, 2, std::nullopt, 0x10, std::nullopt}, {0, 0, 50, 100, std::nullopt}},
        {"read of a resolved connection",
         {Operation::read, 2, connectorMonitor, 0x12, std::nullopt},
         {0, 0, 75, 100, std::nullopt}},
        {"read of a resolved service",
         {Operation::read, 3, edidMatchedMonitor, 0x10, std::nullopt},
         {0, 0, 50, 100, std::nullopt}},
        {"read without a code",
         {Operation::read, 2, connectorMonitor, std::nullopt, std::nullopt},
         {-9, 0, 0, 0, std::nullopt}},
        {"read of a code outside the vocabulary",
         {Operation::read, 2, connectorMonitor, 0x11, std::nullopt},
         {-9, 0, 0, 0, std::nullopt}},
        {"write without a value",
         {Operation::write, 2, connectorMonitor, 0x10, std::nullopt},
         {-9, 0, 0, 0, std::nullopt}},
        {"write without a code",
         {Operation::write, 2, connectorMonitor, std::nullopt, 10},
         {-9, 0, 0, 0, std::nullopt}},
        {"write of a code outside the vocabulary",
         {Operation::write, 2, connectorMonitor, 0x11, 10},
         {-9, 0, 0, 0, std::nullopt}},
        {"write to the built-in display", {Operation::write, 1, std::nullopt, 0x10, 10}, {-1, 0, 0, 0, std::nullopt}},
    };
    for (const auto& c : cases) EXPECT_EQ(DDCTransportHelper::response(c.request), c.expected) << c.name;

    // Nothing that was refused or only read reached the monitors.
    EXPECT_EQ(storedValue(connectorMonitor, 0x10), 50);
    // The write aimed at the built-in display carries 10 for this code, so had it strayed to
    // either monitor, 10 would be stored in place of 50.
    EXPECT_EQ(storedValue(edidMatchedMonitor, 0x10), 50);
}

TEST_F(DDCTransportHelperTest, WritesLandOnTheMonitorTheRequestNames) {
    struct Case {
        const char* name;
        DDCTransportHelperRequest request;
        std::uint64_t monitor;
    };
    // Display 2 is pinned by registry ID, while display 3 comes without one, so its monitor has to
    // be found from the display ID alone.
    const Case cases[] = {
        {"resolved connector connection", {Operation::write, 2, connectorMonitor, 0x10, 70}, connectorMonitor},
        {"display without a resolved connection", {Operation::write, 3, std::nullopt, 0x10, 20}, edidMatchedMonitor},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DDCTransportHelper::response(c.request), (DDCTransportHelperResponse{0, 0, 0, 0, std::nullopt}))
            << c.name;
        // Each case must carry a value, because it is dereferenced here and serves as the expected
        // reading below.
        EXPECT_EQ(storedValue(c.monitor, 0x10), *c.request.value) << c.name;
        // Only the operation and the value change, so the read takes the same route as the write:
        // 70 written to display 2 must come back as 70 of 100.
        auto readBack = c.request;
        readBack.operation = Operation::read;
        readBack.value.reset();
        EXPECT_EQ(DDCTransportHelper::response(readBack),
                  (DDCTransportHelperResponse{0, 0, *c.request.value, 100, std::nullopt}))
            << c.name;
    }
}

TEST_F(DDCTransportHelperTest, PinnedRequestsReachOnlyThatConnection) {
    // Display 2's monitor is not behind the service that carries display 3.
    const DDCTransportHelperRequest write{Operation::write, 2, edidMatchedMonitor, 0x10, 90};
    // A pin is binding. Falling back to display 2's own connector would store 90 on the first
    // monitor, and ignoring the display would store it on the second; both must keep 50.
    EXPECT_NE(DDCTransportHelper::response(write).status, 0);
    EXPECT_EQ(storedValue(connectorMonitor, 0x10), 50);
    EXPECT_EQ(storedValue(edidMatchedMonitor, 0x10), 50);
}

TEST_F(DDCTransportHelperTest, UsesItsOwnEpochNotOneFromTheRequest) {
    // However far this process's epoch has moved, a pinned request is carried
    // out at the epoch current here and now.
    DDCCIAdvanceHotplugEpoch();
    DDCCIAdvanceHotplugEpoch();
    // The request has no field for an epoch. Were it measured against one noted before the two
    // advances, the answer would be -10 instead of a reading.
    const DDCTransportHelperRequest read{Operation::read, 2, connectorMonitor, 0x10, std::nullopt};
    EXPECT_EQ(DDCTransportHelper::response(read), (DDCTransportHelperResponse{0, 0, 50, 100, std::nullopt}));
}

TEST_F(DDCTransportHelperTest, AReconfigurationDuringTheRequestAnswersConnectionChanged) {
    // The notices reach the library the way the helper process passes them on.
    const auto sink = platform::ddcReconfigurationSink();
    // One whole reconfiguration, begun and then ended by the move. It concerns display 3, yet
    // requests for display 2 below are overtaken by it too, so a change on one display counts for
    // the others.
    const auto reconfigure = [&sink] {
        sink(3, platform::DisplayChange::beginConfiguration);
        sink(3, platform::DisplayChange::moved);
    };
    struct Case {
        const char* name;
        DDCTransportHelperRequest request;
        // Called by the handler while it carries out the request. The first case passes one that
        // does nothing, which shows that the call by itself does not cause -10.
        std::function<void()> pendingNotices;
        DDCTransportHelperResponse expected;
    };
    // -10 replaces the whole answer, so even a resolve returns no identifier and a read no values.
    // For the write only the answer is settled here, not whether 80 reached the monitor.
    const Case cases[] = {
        {"read, nothing happened",
         {Operation::read, 3, edidMatchedMonitor, 0x10, std::nullopt},
         [] {},
         {0, 0, 50, 100, std::nullopt}},
        {"read across a reconfiguration",
         {Operation::read, 3, edidMatchedMonitor, 0x10, std::nullopt},
         reconfigure,
         {-10, 0, 0, 0, std::nullopt}},
        {"read by display across a reconfiguration",
         {Operation::read, 2, std::nullopt, 0x10, std::nullopt},
         reconfigure,
         {-10, 0, 0, 0, std::nullopt}},
        {"resolve across a reconfiguration",
         {Operation::resolve, 2, std::nullopt, std::nullopt, std::nullopt},
         reconfigure,
         {-10, 0, 0, 0, std::nullopt}},
        {"write across a reconfiguration",
         {Operation::write, 2, connectorMonitor, 0x10, 80},
         reconfigure,
         {-10, 0, 0, 0, std::nullopt}},
        // A reconfiguration that has begun and not ended counts as well.
        {"availability while a reconfiguration begins",
         {Operation::availability, 2, connectorMonitor, std::nullopt, std::nullopt},
         [&sink] { sink(2, platform::DisplayChange::beginConfiguration); },
         {-10, 0, 0, 0, std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DDCTransportHelper::response(c.request, c.pendingNotices), c.expected) << c.name;
        // Whatever is still open ends before the next case.
        sink(2, platform::DisplayChange::moved);
    }
}

TEST_F(DDCTransportHelperTest, PassesMonitorFailuresThrough) {
    // Edits the simulated world before the request is made, and only the entry of the connector's
    // monitor, so that the refusal comes from the monitor being read.
    world().modify([](nlohmann::json& world) {
        for (auto& monitor : world.at("monitors"))
            if (monitor.at("registryID").get<std::uint64_t>() == connectorMonitor)
                monitor["unsupportedCodes"] = {0x62};
    });
    // Unlike 0x11, code 0x62 belongs to the vocabulary, so the request is carried out and the
    // answer is the monitor's -8 rather than the handler's own -9.
    const DDCTransportHelperRequest read{Operation::read, 2, connectorMonitor, 0x62, std::nullopt};
    EXPECT_EQ(DDCTransportHelper::response(read), (DDCTransportHelperResponse{-8, 0, 0, 0, std::nullopt}));
}

} // namespace
} // namespace ulvo
