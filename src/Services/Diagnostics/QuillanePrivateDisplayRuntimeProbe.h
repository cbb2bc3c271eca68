#pragma once

#include <string>
#include <vector>

#include "Models/Diagnostics/QuillanePrivateDisplayLabReport.h"

namespace ulvo {

// Whether the private display frameworks can be loaded at all. Each is opened with the dynamic
// loader (lazy binding, local symbols) and closed again at once; no symbol is looked up and
// nothing in it is called. Nothing is cached: every call tries again. Safe from any thread.
struct QuillanePrivateDisplayRuntimeProbe {
    static constexpr const char* availableNote = "직접 배포 실험 기능에서 런타임 로드 가능";
    static constexpr const char* unavailableNote = "현재 macOS에서 런타임 로드 불가";

    // CoreDisplay, DisplayServices and SkyLight, in this order.
    static std::vector<QuillanePrivateDisplayLabReport::FrameworkProbe> frameworkProbes();

    // One probe: `available` when `path` could be opened, else `unavailable`.
    static QuillanePrivateDisplayLabReport::FrameworkProbe probe(std::string name, const std::string& path);
};

} // namespace ulvo
