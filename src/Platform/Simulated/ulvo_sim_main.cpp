/*
 * Hands the command-line arguments, without the program name, to the simulated world's command,
 * prints its output and returns its exit status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Simulated/SimulatedWorldCommands.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto result = ulvo::platform::sim::runSimulatedWorldCommand(arguments);
    std::fputs(result.standardOutput.c_str(), stdout);
    std::fputs(result.standardError.c_str(), stderr);
    // Output is buffered, so a failed write may show only here.
    if (std::fflush(stdout) != 0) return 1;
    return result.exitStatus;
}
