#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace ulvo {

// The closed set of statuses a command-line run ends with; every handler returns one of them.
enum class CLIExitCode : std::int32_t {
    // The command did what it was asked (also "help").
    success = 0,
    // No command, an unknown command, bad or missing arguments and options, a file that is too
    // large or not in the expected format, and the refusals of the apply commands.
    usageError = 1,
    // Something named on the command line does not exist: an unreadable settings file, a
    // preset, scene or display.
    notFound = 2,
    // The work was attempted and did not complete, the JSON output included.
    failure = 3,
};

inline constexpr std::array<CLIExitCode, 4> cLIExitCodeAllCases{
    CLIExitCode::success,
    CLIExitCode::usageError,
    CLIExitCode::notFound,
    CLIExitCode::failure,
};

constexpr std::int32_t rawValue(CLIExitCode code) {
    return static_cast<std::int32_t>(code);
}

// The exit code of a process status; nothing for a status outside the four.
std::optional<CLIExitCode> cLIExitCodeFromRawValue(std::int32_t rawValue);

} // namespace ulvo
