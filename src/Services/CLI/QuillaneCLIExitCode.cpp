/*
 * Finds the exit code for a raw number by searching the table of all codes.
 */
#include "Services/CLI/QuillaneCLIExitCode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

std::optional<QuillaneCLIExitCode> quillaneCLIExitCodeFromRawValue(std::int32_t rawValue) {
    return caseWithUnderlyingValue(quillaneCLIExitCodeAllCases, rawValue);
}

} // namespace ulvo
