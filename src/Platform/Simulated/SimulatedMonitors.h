#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Simulated/SimulatedMonitor.h"

namespace ulvo::platform::sim {

// One external monitor of the simulated world that answers on I2C, linked to
// its display by the display's UUID. A monitor with connector buses is
// reached through its display's connector; one without is reached as a
// service matched to its display by EDID.
struct SimulatedMonitorEntry {
    std::string displayUUID;
    std::uint64_t hardwareIdentity = 0;
    std::vector<std::uint8_t> edid;
    std::uint32_t connectorBusCount = 0;
    SimulatedMonitorState state;
    bool operator==(const SimulatedMonitorEntry&) const = default;
};

// JSON form of an entry: "displayUUID", "hardwareIdentity" (exact 64-bit), "edid"
// (hex digits), "framebufferBusCount", "vcp" (keyed by the VCP code in
// decimal), "unsupportedCodes", "faults" and, while a reply waits to be read,
// "pendingReply" (hex digits). Decoding is strict about the identifying keys
// and every value's range; "unsupportedCodes", "faults", each fault field and
// "pendingReply" may be left out. Decoding failures throw std::exception.
void to_json(nlohmann::json& json, const SimulatedMonitorEntry& entry);
void from_json(const nlohmann::json& json, SimulatedMonitorEntry& entry);
void to_json(nlohmann::json& json, const SimulatedVCPFeature& feature);
void from_json(const nlohmann::json& json, SimulatedVCPFeature& feature);
void to_json(nlohmann::json& json, const SimulatedMonitorFaults& faults);
void from_json(const nlohmann::json& json, SimulatedMonitorFaults& faults);

// What goes into a generated EDID.
struct SimulatedEDIDDescription {
    // As the display list reports them: the packed manufacturer identifier,
    // the product code and the serial number.
    std::uint16_t vendorNumber = 0;
    std::uint16_t modelNumber = 0;
    std::uint32_t serialNumber = 0;
    // At most 13 characters of printable ASCII; longer names are cut.
    std::string monitorName;
    std::uint16_t widthMillimetres = 0;
    std::uint16_t heightMillimetres = 0;
    // The preferred timing.
    std::uint16_t horizontalActive = 0;
    std::uint16_t horizontalBlanking = 0;
    std::uint16_t horizontalFrontPorch = 0;
    std::uint16_t horizontalSyncWidth = 0;
    std::uint16_t verticalActive = 0;
    std::uint16_t verticalBlanking = 0;
    std::uint16_t verticalFrontPorch = 0;
    std::uint16_t verticalSyncWidth = 0;
    std::uint32_t pixelClockKHz = 0;
    std::uint8_t minimumRefreshHz = 0;
    std::uint8_t maximumRefreshHz = 0;
    bool operator==(const SimulatedEDIDDescription&) const = default;
};

// A 128-byte EDID 1.3 base block with a correct checksum, a preferred
// detailed timing, a monitor name, range limits and, for a non-zero serial
// number, a serial number text.
std::vector<std::uint8_t> makeSimulatedEDID(const SimulatedEDIDDescription& description);

// The built-in default world's external monitors, one entry per monitor that
// answers on I2C, ready to be put under the world's "monitors" key.
nlohmann::json makeDefaultMonitors();

} // namespace ulvo::platform::sim
