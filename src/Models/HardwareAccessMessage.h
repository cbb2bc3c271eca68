#pragma once

#include <string>
#include <string_view>

#include "Platform/AccessProblem.h"

namespace ulvo {

// The words shown for hardware the user may not reach (Korean source text): which file, why, and
// the one thing to do. The same text serves the status line, the Support page and the diagnostic
// report, so that each says the same.
std::string hardwareAccessMessage(const platform::AccessProblem& problem);

// Its first sentence alone (Korean source text): which file and why, without what to do. For a
// surface that lays out the things to do as steps of its own.
std::string hardwareAccessCause(const platform::AccessProblem& problem);

// Whether `text` is such words: it ends with one of the things to do. They carry no value read
// from a monitor, only the file and the command, whose digits (i2c, the bus number, the rule's
// name) are what the user needs. Only for texts that travel without a mark of their own (the
// status line, a write's status); a check's failure is marked where it is found
// (`DDCSnapshot::hardwareAccessProblem`).
bool isHardwareAccessMessage(std::string_view text);

} // namespace ulvo
