#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/BacklightPlatform.h"

namespace ulvo::platform {

// The references one platform object holds to backlight devices, counted per device as a
// process holds them: listing the devices takes one to each listed, a retain takes one more
// and a release gives one back. Thread-safe.
class BacklightReferences {
public:
    void take(BacklightHandle backlight);
    void takeEach(const std::vector<BacklightHandle>& backlights);
    bool holds(BacklightHandle backlight) const;
    int count(BacklightHandle backlight) const;
    // BacklightResultCode::badArgument when no reference to `backlight` is held.
    std::int32_t release(BacklightHandle backlight);

private:
    mutable std::mutex mutex_;
    std::map<BacklightHandle, int> counts_;
};

} // namespace ulvo::platform
