#pragma once

#include <string>
#include <string_view>

namespace ulvo {

// The operating system's human-readable version text for reports: the kernel's name, release
// and version as uname reports them, e.g. "Linux 6.1.0-18-amd64 (#1 SMP PREEMPT_DYNAMIC Debian
// 6.1.76-1)". "unknown" when uname fails.
std::string operatingSystemVersionString();

// The text for the given uname fields; empty fields are left out.
std::string operatingSystemVersionString(std::string_view systemName, std::string_view release,
                                         std::string_view version);

} // namespace ulvo
