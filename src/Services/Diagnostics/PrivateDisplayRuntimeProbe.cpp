/*
 * Reports which of three display client libraries the dynamic loader can open here, with one
 * shared probe turning each attempt into a status and a note.
 */
#include "Services/Diagnostics/PrivateDisplayRuntimeProbe.h"

#include <dlfcn.h>

namespace ulvo {

std::vector<PrivateDisplayLabReport::FrameworkProbe> PrivateDisplayRuntimeProbe::frameworkProbes() {
    return {
        probe("libdrm", "libdrm.so.2"),
        probe("libXrandr", "libXrandr.so.2"),
        probe("libwayland-client", "libwayland-client.so.0"),
    };
}

PrivateDisplayLabReport::FrameworkProbe PrivateDisplayRuntimeProbe::probe(std::string name, const std::string& path) {
    using Status = PrivateDisplayLabReport::FrameworkProbe::Status;
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        return {std::move(name), Status::unavailable, unavailableNote};
    }
    // Balances the successful dlopen, so repeated probes do not pile up references to the library.
    dlclose(handle);
    return {std::move(name), Status::available, availableNote};
}

} // namespace ulvo
