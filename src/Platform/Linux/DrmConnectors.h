#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo::platform {

// One connector of a graphics card as the kernel lists it under
// /sys/class/drm ("card0-eDP-1", "card1-HDMI-A-2").
struct DrmConnector {
    // The folder name, e.g. "card0-DP-1".
    std::string name;
    // The connector's kind and number without the card, e.g. "DP-1".
    std::string connectorName;
    // From the "status" file.
    bool connected = false;
    // The monitor's EDID from the "edid" file; empty when there is none.
    std::vector<std::uint8_t> edid;
    // The number N of the I2C bus /dev/i2c-N that the "ddc" link points to.
    std::optional<std::uint32_t> ddcBus;

    bool operator==(const DrmConnector&) const = default;
};

// Every connector folder below `drmClassFolder` (normally /sys/class/drm),
// sorted by name. Card folders, render nodes and other entries are skipped;
// an unreadable file leaves its field at its empty value.
std::vector<DrmConnector> readDrmConnectors(const std::filesystem::path& drmClassFolder);

// True for the connector kinds of panels built into the machine: eDP, LVDS
// and DSI. Accepts kernel connector names ("eDP-1") as well as the output
// names X drivers give ("eDP1", "LVDS-1", "DSI-1").
bool isBuiltinConnectorName(std::string_view name);

// The N of a name "i2c-N"; nothing for any other name.
std::optional<std::uint32_t> i2cBusNumber(std::string_view name);

// Reads a whole small sysfs or device file; nothing when it cannot be read.
std::optional<std::string> readSmallFile(const std::filesystem::path& path, std::size_t limit = 65536);

// A sysfs value without its trailing line feed and spaces.
std::string trimmedLine(std::string text);

} // namespace ulvo::platform
