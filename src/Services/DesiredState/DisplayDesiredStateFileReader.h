#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

#include "Foundation/TerminalText.h"
#include "Services/DesiredState/DisplayDesiredStateParserError.h"

namespace ulvo {

// Why a desired-state file could not be read: the path and the system's reason.
struct DisplayDesiredStateFileReadError {
    std::string path;
    std::string reason;

    // "<path>: <reason>", the path echoed for `target`.
    std::string description(EchoTarget target = EchoTarget::terminal) const {
        return echoedText(path, target) + ": " + reason;
    }

    bool operator==(const DisplayDesiredStateFileReadError&) const = default;
};

// The file's bytes; why it could not be read; or, for a file larger than
// displayDesiredStateMaximumFileBytes, the parser's oversizedFile error with the count read (the
// limit and one byte).
using DisplayDesiredStateFileReadResult =
    std::variant<std::string, DisplayDesiredStateFileReadError, DisplayDesiredStateParserError>;

// Reads at most displayDesiredStateMaximumFileBytes + 1 bytes of the file at `path`, whatever
// the file is (a pipe or an endless device included), so that a larger file is never read whole.
// Such a file is refused as too large, carrying 65537 bytes whatever its real size. The path is taken as given (relative
// to the working directory, no tilde expansion). A file that gives no data in time (a named
// pipe whose writer writes nothing) fails once the platform's file read time-out (10 s) has
// passed, saying so, so that no command waits for it for ever.
DisplayDesiredStateFileReadResult readDisplayDesiredStateFile(const std::filesystem::path& path);
// The same, waiting at most `timeout` in all for the file's data.
DisplayDesiredStateFileReadResult readDisplayDesiredStateFile(const std::filesystem::path& path,
                                                              std::chrono::milliseconds timeout);

} // namespace ulvo
