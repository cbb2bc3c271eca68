/*
 * Turns a process status back into an exit code by searching cLIExitCodeAllCases.
 */
#include "Services/CLI/CLIExitCode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

std::optional<CLIExitCode> cLIExitCodeFromRawValue(std::int32_t rawValue) {
    return caseWithUnderlyingValue(cLIExitCodeAllCases, rawValue);
}

} // namespace ulvo
