/*
 * Fills the framework probes of its own report type by trying to load three display client
 * libraries, one after the other, through a shared probe.
 */
#include "Services/Diagnostics/QuillanePrivateDisplayRuntimeProbe.h"

#include <dlfcn.h>

namespace ulvo {

std::vector<QuillanePrivateDisplayLabReport::FrameworkProbe> QuillanePrivateDisplayRuntimeProbe::frameworkProbes() {
    return {
        probe("libdrm", "libdrm.so.2"),
        probe("libXrandr", "libXrandr.so.2"),
        probe("libwayland-client", "libwayland-client.so.0"),
    };
}

QuillanePrivateDisplayLabReport::FrameworkProbe QuillanePrivateDisplayRuntimeProbe::probe(std::string name,
                                                                                          const std::string& path) {
    using Status = QuillanePrivateDisplayLabReport::FrameworkProbe::Status;
    // A name without a slash makes the loader search its usual library directories, so no install
    // path is assumed.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        return {std::move(name), Status::unavailable, unavailableNote};
    }
    // Gives back the reference taken above; the result needs only the fact that loading worked.
    dlclose(handle);
    return {std::move(name), Status::available, availableNote};
}

} // namespace ulvo
