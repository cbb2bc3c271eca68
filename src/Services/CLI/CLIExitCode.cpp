#include "Services/CLI/CLIExitCode.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

std::optional<CLIExitCode> quillaneCLIExitCodeFromRawValue(std::int32_t rawValue) {
    return caseWithUnderlyingValue(quillaneCLIExitCodeAllCases, rawValue);
}

} // namespace ulvo
