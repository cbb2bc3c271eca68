#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/BacklightPlatform.h"

namespace ulvo::platform {

// The references one platform object holds to backlight services, counted per service as a
// process holds them: listing the services takes one to each listed, a retain takes one more and
// a release gives one back. Thread-safe.
class BacklightServiceReferences {
public:
    void take(IOServiceHandle service);
    void takeEach(const std::vector<IOServiceHandle>& services);
    bool holds(IOServiceHandle service) const;
    int count(IOServiceHandle service) const;
    // BacklightResultCode::badArgument when no reference to `service` is held.
    std::int32_t release(IOServiceHandle service);

private:
    mutable std::mutex mutex_;
    std::map<IOServiceHandle, int> counts_;
};

} // namespace ulvo::platform
