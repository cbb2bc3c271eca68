#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ulvo {

using CLIRunner = std::function<int(const std::vector<std::string>& arguments)>;
using ModeRunner = std::function<int()>;

// Chooses what this process is: the interface, the command line or the DDC
// helper. Pure: it only looks at the arguments and calls exactly one runner, or none for
// `--version` and `--help`, which the executable answers itself (0).
namespace QuillaneBootstrap {

// `arguments` is the process's argument vector, executable path first.
int dispatch(std::vector<std::string> arguments, const CLIRunner& cliRunner, const ModeRunner& ddcHelperRunner,
             const ModeRunner& appRunner);

} // namespace QuillaneBootstrap
} // namespace ulvo
