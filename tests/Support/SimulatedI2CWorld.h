#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Shared/FileLock.h"
#include "Platform/Simulated/SimulatedMonitors.h"

namespace ulvo::test {

// A small simulated world for I2C tests:
// - display 1, built in, no monitor;
// - display 2 whose monitor is reached through its connector's two buses;
// - display 3 whose monitor is an EDID-matched monitor bus (serial number 0);
// - display 4, offline, whose monitor is a monitor bus;
// - a monitor bus monitor of a display that is not in the world at all.
struct SimulatedI2CWorld {
    static constexpr std::uint64_t connectorMonitor = 0x1000002C1ULL;
    static constexpr std::uint64_t edidMatchedMonitor = 0x1000002C2ULL;
    static constexpr std::uint64_t offlineMonitor = 0x1000002C3ULL;
    static constexpr std::uint64_t orphanMonitor = 0x1000002C4ULL;

    static nlohmann::json display(std::uint32_t number, const std::string& uuid, bool builtin, std::uint32_t vendor,
                                  std::uint32_t model, std::uint32_t serial, bool online) {
        return {{"number", number}, {"uuid", uuid},     {"builtin", builtin}, {"vendor", vendor},
                {"model", model},   {"serial", serial}, {"online", online},   {"main", number == 1}};
    }

    static platform::sim::SimulatedMonitorEntry monitor(const std::string& uuid, std::uint64_t hardwareIdentity,
                                                        std::uint32_t busCount, std::uint16_t vendor,
                                                        std::uint16_t model, std::uint32_t serial) {
        platform::sim::SimulatedMonitorEntry entry;
        entry.displayUUID = uuid;
        entry.hardwareIdentity = hardwareIdentity;
        entry.connectorBusCount = busCount;
        entry.edid = platform::sim::makeSimulatedEDID(
            {.vendorNumber = vendor, .modelNumber = model, .serialNumber = serial, .monitorName = "Test " + uuid});
        entry.state.vcp = {{0x10, {50, 100}}, {0x12, {75, 100}}};
        return entry;
    }

    static nlohmann::json make() {
        return {{"version", 1},
                {"displays",
                 {display(1, "U1", true, 1552, 41234, 0, true), display(2, "U2", false, 4268, 41200, 808464432, true),
                  display(3, "U3", false, 7789, 23305, 0, true), display(4, "U4", false, 7789, 23306, 9, false)}},
                {"monitors",
                 {monitor("U2", connectorMonitor, 2, 4268, 41200, 808464432),
                  monitor("U3", edidMatchedMonitor, 0, 7789, 23305, 0), monitor("U4", offlineMonitor, 0, 7789, 23306, 9),
                  monitor("GONE", orphanMonitor, 0, 7789, 23307, 0)}}};
    }

    static void write(const std::filesystem::path& path, const nlohmann::json& world) {
        std::string error;
        if (!platform::writeFileAtomically(path, world.dump(2), &error)) throw std::runtime_error(error);
    }
};

} // namespace ulvo::test
