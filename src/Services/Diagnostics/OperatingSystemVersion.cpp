/*
 * Builds the system line of a report: the call without arguments reads the kernel's fields through
 * uname and passes three of them to the overload that joins whatever is not empty.
 */
#include "Services/Diagnostics/OperatingSystemVersion.h"

#include <sys/utsname.h>

namespace ulvo {

std::string operatingSystemVersionString() {
    struct utsname names {};
    if (uname(&names) != 0) {
        return "unknown";
    }
    return operatingSystemVersionString(names.sysname, names.release, names.version);
}

std::string operatingSystemVersionString(std::string_view systemName, std::string_view release,
                                         std::string_view version) {
    std::string text(systemName);
    if (!release.empty()) {
        text += text.empty() ? "" : " ";
        text += release;
    }
    if (!version.empty()) {
        // The separating space needs text before it, so a version "#1 SMP" alone gives "(#1 SMP)".
        text += text.empty() ? "(" : " (";
        text += version;
        text += ")";
    }
    return text.empty() ? std::string("unknown") : text;
}

} // namespace ulvo
