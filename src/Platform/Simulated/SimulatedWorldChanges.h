#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/DisplayTypes.h"

namespace ulvo::platform::sim {

// Raised when a change to the world cannot be made. Thrown inside
// SimulatedWorldFile::modify it leaves the world file as it was.
class SimulatedWorldChangeError : public std::runtime_error {
public:
    SimulatedWorldChangeError(std::int32_t code, const std::string& message)
        : std::runtime_error(message), code_(code) {}
    // The platform error code the change failure stands for.
    std::int32_t code() const { return code_; }

private:
    std::int32_t code_;
};

// Changes of the simulated hardware, applied to a world document. Each one
// that rearranges the displays records one reconfiguration; one that changes
// nothing records none and returns false.

bool connectDisplay(nlohmann::json& world, DisplayID display);
bool disconnectDisplay(nlohmann::json& world, DisplayID display);

// Moves online displays together, as one reconfiguration.
bool moveDisplays(nlohmann::json& world, const std::vector<ConfiguredOrigin>& moves);

// Switches to the listed mode equal to `mode` in every field.
bool switchMode(nlohmann::json& world, DisplayID display, const DisplayMode& mode);
// Switches to the first listed mode with this identifier.
bool switchModeByID(nlohmann::json& world, DisplayID display, std::int32_t modeNumber);

bool setHDR(nlohmann::json& world, DisplayID display, bool enabled);

// The name a display shows, and its serial number (0 for none), connected or
// not. Neither rearranges anything, so neither records a reconfiguration.
bool renameDisplay(nlohmann::json& world, DisplayID display, const std::string& name);
bool setDisplaySerial(nlohmann::json& world, DisplayID display, std::uint32_t serial);

// Sets the level of the first backlight service (0 to 1).
void setBacklightLevel(nlohmann::json& world, double level);

// The scripted faults of the external monitor shown on a display.
void setMonitorFault(nlohmann::json& world, DisplayID display, std::string_view name, const nlohmann::json& value);
void clearMonitorFaults(nlohmann::json& world, DisplayID display);

// The monitor fault names and their cleared values.
nlohmann::json clearedMonitorFaults();

// Moves the cursor (finite coordinates only).
void setCursorLocation(nlohmann::json& world, double x, double y);

} // namespace ulvo::platform::sim
