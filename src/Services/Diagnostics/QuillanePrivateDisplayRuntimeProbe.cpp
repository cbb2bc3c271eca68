#include "Services/Diagnostics/QuillanePrivateDisplayRuntimeProbe.h"

#include <dlfcn.h>

namespace ulvo {

std::vector<QuillanePrivateDisplayLabReport::FrameworkProbe> QuillanePrivateDisplayRuntimeProbe::frameworkProbes() {
    return {
        probe("CoreDisplay", "/System/Library/PrivateFrameworks/CoreDisplay.framework/CoreDisplay"),
        probe("DisplayServices", "/System/Library/PrivateFrameworks/DisplayServices.framework/DisplayServices"),
        probe("SkyLight", "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight"),
    };
}

QuillanePrivateDisplayLabReport::FrameworkProbe QuillanePrivateDisplayRuntimeProbe::probe(std::string name,
                                                                                          const std::string& path) {
    using Status = QuillanePrivateDisplayLabReport::FrameworkProbe::Status;
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        return {std::move(name), Status::unavailable, unavailableNote};
    }
    dlclose(handle);
    return {std::move(name), Status::available, availableNote};
}

} // namespace ulvo
