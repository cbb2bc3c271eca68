#pragma once

#include <functional>
#include <string_view>

namespace ulvo {

// Receives one whole text for one output stream and says whether all of it was delivered. The
// command line never adds anything to a text on the way: what a command hands over is exactly
// what the stream gets.
using CLIOutputWriter = std::function<bool(std::string_view text)>;

// Writes the text's bytes to the file descriptor unbuffered, in one write where the system
// allows (a short write or an interruption continues with the rest), so that the order of
// texts on the streams is the order of the calls. False when the text could not be written
// whole (a full disk, a closed pipe); nothing is retried then.
bool writeWholeText(int fileDescriptor, std::string_view text);

// Writers for the process's standard output and standard error.
CLIOutputWriter standardOutputWriter();
CLIOutputWriter standardErrorWriter();

} // namespace ulvo
