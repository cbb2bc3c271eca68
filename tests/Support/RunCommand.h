#pragma once

#include <map>
#include <string>
#include <vector>

namespace ulvo::test {

struct CommandResult {
    int exitStatus = -1; // -1 when the command did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// Runs a program to completion with extra (or, with an empty value, removed)
// environment variables, feeding `input` to its standard input.
CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment = {}, const std::string& input = {});

} // namespace ulvo::test
