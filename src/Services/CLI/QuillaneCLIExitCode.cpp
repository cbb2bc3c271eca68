#include "Services/CLI/QuillaneCLIExitCode.h"

namespace ulvo {

std::optional<QuillaneCLIExitCode> quillaneCLIExitCodeFromRawValue(std::int32_t rawValue)
{
    for (const auto code : quillaneCLIExitCodeAllCases) {
        if (ulvo::rawValue(code) == rawValue) return code;
    }
    return std::nullopt;
}

} // namespace ulvo
