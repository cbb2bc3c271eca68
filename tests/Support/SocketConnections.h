#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Support/RunCommand.h"

namespace ulvo::test {

// A command run under strace, with the connections it made to one socket counted.
struct CountedConnections {
    CommandResult result;
    // How many times the command (its threads and children included) connected to the socket;
    // nothing, with the reason in `why`, where strace is missing or may not trace here.
    std::optional<std::size_t> connections;
    // Every address the command connected to, with how many times: each socket asked (0 where it
    // was not), by its path, and every other one it reached, a unix socket by its path ("@" before
    // an abstract one's name), any other address as strace prints it.
    std::map<std::string, std::size_t> bySocket;
    std::string why;
};

// Runs `argv` as runCommand does, under `strace -f -e trace=connect`, and counts its connect()
// calls that name `socketPath`.
CountedConnections countConnections(const std::string& socketPath, const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& environment);
// The same for every socket of `socketPaths` (`connections` counts the first).
CountedConnections countConnections(const std::vector<std::string>& socketPaths, const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& environment);

} // namespace ulvo::test
