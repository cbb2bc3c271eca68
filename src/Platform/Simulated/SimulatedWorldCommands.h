#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ulvo::platform::sim {

struct SimulatedWorldCommandResult {
    int exitStatus = 0; // 0 success, 1 bad input or a world that cannot be used
    std::string standardOutput;
    std::string standardError;
    bool operator==(const SimulatedWorldCommandResult&) const = default;
};

// Runs one `ulvo-sim` command line (the arguments after the program name)
// against the world file named by --world, else SimulatedWorldFile::defaultPath().
// A command either changes the world completely or not at all.
SimulatedWorldCommandResult runSimulatedWorldCommand(const std::vector<std::string>& arguments);

// The usage text.
std::string simulatedWorldUsage();

// The world as readable text: displays, backlight, monitors and counters.
std::string describeWorld(const nlohmann::json& world);

} // namespace ulvo::platform::sim
