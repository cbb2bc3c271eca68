#pragma once

#include <string>

#include "Platform/AccessProblem.h"

namespace ulvo {

// The words shown for hardware the user may not reach (Korean source text): which file, why, and
// the one thing to do. The same text serves the status line, the Support page and the diagnostic
// report, so that each says the same.
std::string hardwareAccessMessage(const platform::AccessProblem& problem);

} // namespace ulvo
