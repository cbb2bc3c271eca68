#pragma once

#include <string>
#include <vector>

#include "Models/Diagnostics/PrivateDisplayLabReport.h"

namespace ulvo {

// Whether the low-level display libraries (the kernel's DRM interface, X RandR and the Wayland
// client) can be loaded at all. Each is opened with the dynamic
// loader (lazy binding, local symbols) and closed again at once; no symbol is looked up and
// nothing in it is called. Nothing is cached: every call tries again. Safe from any thread.
struct PrivateDisplayRuntimeProbe {
    static constexpr const char* availableNote = "런타임 로드 가능";
    static constexpr const char* unavailableNote = "이 시스템에서 런타임 로드 불가";

    // libdrm, libXrandr and libwayland-client, in this order.
    static std::vector<PrivateDisplayLabReport::FrameworkProbe> frameworkProbes();

    // One probe: `available` when `path` could be opened, else `unavailable`.
    static PrivateDisplayLabReport::FrameworkProbe probe(std::string name, const std::string& path);
};

} // namespace ulvo
