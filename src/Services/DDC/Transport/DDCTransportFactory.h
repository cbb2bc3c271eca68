#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Services/DDC/Transport/DDCTransportIsolation.h"
#include "Services/DDC/Transport/DDCTransporting.h"

namespace ulvo {

// Builds the transport the application talks to monitors through.
namespace DDCTransportFactory {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The environment variable that asks for in-process transactions, with the
// value "1" and no other.
inline constexpr const char* inProcessEnvironmentVariable = "ULVO_DDC_IN_PROCESS";

// Helper processes unless ULVO_DDC_IN_PROCESS is exactly "1". Nothing else is
// looked at: a process that cannot act as the helper (a test executable) says
// so explicitly.
DDCTransportIsolation isolation(const EnvironmentLookup& environment);

// The transport this process's environment asks for.
std::shared_ptr<DDCTransporting> production();

// The transport asked for: helper processes of this very executable
// (/proc/self/exe) with a 3 s limit each, or the C library in this process.
std::shared_ptr<DDCTransporting> production(DDCTransportIsolation isolation);

} // namespace DDCTransportFactory
} // namespace ulvo
