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
    // The same for each socket asked, by its path (several sockets: one run counts them all).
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
