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

// Keeps each display's backlight device, because finding it walks every backlight device. The cache
// owns one reference to every cached backlight device and lends out references of their own to borrowers,
// who give them back through release(). An entry is dropped as soon as an operation on its backlight device
// fails, so the next borrow resolves the backlight device afresh.
//
// Safe from any thread. The lock guards only the two tables: the device list walk runs outside it, and
// a per-display invalidation generation, noted before the walk and compared after it, keeps a
// backlight device resolved across an invalidation from being cached.
class BacklightCache {
public:
    using Handle = platform::BacklightHandle;
    using Resolver = std::function<std::optional<Handle>(DisplayID)>;
    // A reference operation (retain or release) answering with an BacklightResultCode.
    using ReferenceOperation = std::function<std::int32_t(Handle)>;

    // Resolves through the backlight devices and the display list; retains and releases through
    // the backlight devices.
    BacklightCache(std::shared_ptr<platform::BacklightPlatform> backlight,
                                 std::shared_ptr<platform::DisplayPlatform> displays);
    BacklightCache(Resolver resolver, ReferenceOperation retainer, ReferenceOperation releaser);
    BacklightCache(const BacklightCache&) = delete;
    BacklightCache& operator=(const BacklightCache&) = delete;
    // Releases the cache's reference to every cached backlight device.
    ~BacklightCache();

    // A backlight device for the display carrying one reference that the borrower owns and must give back
    // through release(); nothing when the display has no usable backlight device.
    std::optional<Handle> borrowBacklight(DisplayID displayID);

    // Drops the display's cached backlight device if it is `ifMatching` (one that was already replaced is
    // left alone, and nothing changes then), advances the display's invalidation generation and
    // releases the cache's reference.
    void invalidate(DisplayID displayID, Handle ifMatching);

    // The display's connection changed: advances its invalidation generation whether or not a
    // backlight device is cached (so a backlight device being resolved for the old connection right now is not
    // cached), then drops and releases the cached backlight device, if any.
    void dropBacklight(DisplayID displayID);

    // Gives a borrowed reference back.
    std::int32_t release(Handle device) const;

    // How often the display's entry was invalidated; 0 when never.
    std::uint64_t invalidationGeneration(DisplayID displayID) const;
    // The backlight device cached for the display, if any.
    std::optional<Handle> cachedBacklight(DisplayID displayID) const;

private:
    std::uint64_t generationLocked(DisplayID displayID) const;
    // Adds 1, wrapping at the maximum; the caller holds the lock.
    void advanceInvalidationGenerationLocked(DisplayID displayID);

    const Resolver resolver_;
    const ReferenceOperation retainer_;
    const ReferenceOperation releaser_;

    mutable std::mutex lock_;
    std::map<DisplayID, Handle> backlightsByDisplayID_;
    std::map<DisplayID, std::uint64_t> invalidationGenerationsByDisplayID_;
};

} // namespace ulvo
