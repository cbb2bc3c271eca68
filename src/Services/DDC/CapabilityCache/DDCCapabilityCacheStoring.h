#pragma once

#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"
#include "Platform/SettingsSuite.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheLoadResult.h"

namespace ulvo {

// Where the display store keeps the capability cache between runs. Synchronous; called on the
// main thread only.
class DDCCapabilityCacheStoring {
public:
    virtual ~DDCCapabilityCacheStoring() = default;

    // Never fails: every problem becomes the empty cache, with a message when something stored
    // could not be used.
    virtual DDCCapabilityCacheLoadResult loadResult() = 0;

    // `loadResult().cache`, for callers that have nowhere to show a message.
    virtual DDCCapabilityCache load() = 0;

    // Replaces the stored cache with `cache`. On failure the previous stored value stays; the
    // status says why, and the caller keeps its cache so the next successful save writes it all.
    virtual platform::SettingsSuiteStatus save(const DDCCapabilityCache& cache) = 0;
};

} // namespace ulvo
