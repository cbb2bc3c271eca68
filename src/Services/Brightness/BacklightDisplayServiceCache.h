#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "Models/DisplayID.h"
#include "Platform/BacklightPlatform.h"
#include "Platform/DisplayPlatform.h"

namespace ulvo {

// Keeps each display's backlight service, because finding it walks the whole registry. The cache
// owns one reference to every cached service and lends out references of their own to borrowers,
// who give them back through release(). An entry is dropped as soon as an operation on its service
// fails, so the next borrow resolves the service afresh.
//
// Safe from any thread. The lock guards only the two tables: the registry walk runs outside it, and
// a per-display invalidation generation, noted before the walk and compared after it, keeps a
// service resolved across an invalidation from being cached.
class BacklightDisplayServiceCache {
public:
    using ServiceHandle = platform::IOServiceHandle;
    using Resolver = std::function<std::optional<ServiceHandle>(DisplayID)>;
    // A reference operation (retain or release) answering with an BacklightResultCode.
    using ReferenceOperation = std::function<std::int32_t(ServiceHandle)>;

    // Resolves through the backlight registry and the display list; retains and releases through
    // the backlight registry.
    BacklightDisplayServiceCache(std::shared_ptr<platform::BacklightPlatform> backlight,
                                 std::shared_ptr<platform::DisplayPlatform> displays);
    BacklightDisplayServiceCache(Resolver resolver, ReferenceOperation retainer, ReferenceOperation releaser);
    BacklightDisplayServiceCache(const BacklightDisplayServiceCache&) = delete;
    BacklightDisplayServiceCache& operator=(const BacklightDisplayServiceCache&) = delete;
    // Releases the cache's reference to every cached service.
    ~BacklightDisplayServiceCache();

    // A service for the display carrying one reference that the borrower owns and must give back
    // through release(); nothing when the display has no usable service.
    std::optional<ServiceHandle> borrowService(DisplayID displayID);

    // Drops the display's cached service if it is `ifMatching` (one that was already replaced is
    // left alone, and nothing changes then), advances the display's invalidation generation and
    // releases the cache's reference.
    void invalidate(DisplayID displayID, ServiceHandle ifMatching);

    // The display's connection changed: advances its invalidation generation whether or not a
    // service is cached (so a service being resolved for the old connection right now is not
    // cached), then drops and releases the cached service, if any.
    void dropService(DisplayID displayID);

    // Gives a borrowed reference back.
    std::int32_t release(ServiceHandle service) const;

    // How often the display's entry was invalidated; 0 when never.
    std::uint64_t invalidationGeneration(DisplayID displayID) const;
    // The service cached for the display, if any.
    std::optional<ServiceHandle> cachedService(DisplayID displayID) const;

private:
    std::uint64_t generationLocked(DisplayID displayID) const;
    // Adds 1, wrapping at the maximum; the caller holds the lock.
    void advanceInvalidationGenerationLocked(DisplayID displayID);

    const Resolver resolver_;
    const ReferenceOperation retainer_;
    const ReferenceOperation releaser_;

    mutable std::mutex lock_;
    std::map<DisplayID, ServiceHandle> servicesByDisplayID_;
    std::map<DisplayID, std::uint64_t> invalidationGenerationsByDisplayID_;
};

} // namespace ulvo
