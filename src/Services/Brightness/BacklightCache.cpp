/*
 * Keeps one counted backlight handle per display and lends out further references, running the
 * resolver only on a miss. A borrow looks up under the lock and notes the display's generation,
 * resolves with the lock free, then locks again to compare generations and store. invalidate() and
 * dropBacklight() advance that generation, which is how they reach a resolve already under way.
 * Retaining and releasing go through injected functions, so the reference count stays right only
 * if a handle leaving the table is also released.
 */
#include "Services/Brightness/BacklightCache.h"

#include <utility>

#include "Services/Brightness/BacklightResolver.h"

namespace ulvo {

// The lambdas capture the shared pointers by value, so both platform objects live at least as long
// as the stored functions that dereference them.
BacklightCache::BacklightCache(std::shared_ptr<platform::BacklightPlatform> backlight,
                                                           std::shared_ptr<platform::DisplayPlatform> displays)
    : BacklightCache(
          [backlight, displays](DisplayID displayID) {
              return resolveBacklight(*backlight, *displays, displayID);
          },
          [backlight](Handle device) { return backlight->retain(device); },
          [backlight](Handle device) { return backlight->release(device); }) {}

BacklightCache::BacklightCache(Resolver resolver, ReferenceOperation retainer,
                                                           ReferenceOperation releaser)
    : resolver_(std::move(resolver)), retainer_(std::move(retainer)), releaser_(std::move(releaser)) {}

BacklightCache::~BacklightCache() {
    // Swapping the table out first lets the releaser run without the lock held.
    std::map<DisplayID, Handle> devices;
    {
        std::lock_guard guard(lock_);
        devices.swap(backlightsByDisplayID_);
    }
    for (const auto& [displayID, device] : devices) {
        releaser_(device);
    }
}

std::optional<BacklightCache::Handle> BacklightCache::borrowBacklight(
    DisplayID displayID) {
    std::uint64_t notedGeneration = 0;
    {
        std::lock_guard guard(lock_);
        if (const auto cached = backlightsByDisplayID_.find(displayID); cached != backlightsByDisplayID_.end()) {
            const auto device = cached->second;
            // Retaining under the lock keeps invalidate() or dropBacklight() from giving up the
            // cache's reference between the lookup and the retain.
            if (retainer_(device) == platform::BacklightResultCode::success) {
                return device;
            }
            // The backlight device went away: forget it as if it had been invalidated.
            backlightsByDisplayID_.erase(cached);
            advanceInvalidationGenerationLocked(displayID);
            releaser_(device);
            return std::nullopt;
        }
        notedGeneration = generationLocked(displayID);
    }

    const auto resolved = resolver_(displayID);
    // A zero handle counts as no device, so it is neither cached nor released.
    if (!resolved || *resolved == 0) {
        return std::nullopt;
    }
    const auto device = *resolved;

    std::lock_guard guard(lock_);
    // For example, a borrow that noted 2 finds 3 here if dropBacklight() ran during the resolve,
    // and gives its handle back uncached.
    if (generationLocked(displayID) != notedGeneration) {
        // Invalidated while resolving: what was found may already be stale. The caller tries again
        // on its next operation.
        releaser_(device);
        return std::nullopt;
    }
    // Two borrowers can miss at once and both resolve. The later one finds the earlier one's entry
    // here, lends that out and releases its own find; overwriting the entry would lose the
    // reference the cache owns.
    if (const auto cached = backlightsByDisplayID_.find(displayID); cached != backlightsByDisplayID_.end()) {
        const auto other = cached->second;
        if (retainer_(other) == platform::BacklightResultCode::success) {
            releaser_(device);
            return other;
        }
        backlightsByDisplayID_.erase(cached);
        releaser_(other);
    }
    // The resolver's reference becomes the cache's own and the retain below adds the borrower's,
    // so a successful miss accounts for two references.
    backlightsByDisplayID_[displayID] = device;
    if (retainer_(device) == platform::BacklightResultCode::success) {
        return device;
    }
    backlightsByDisplayID_.erase(displayID);
    advanceInvalidationGenerationLocked(displayID);
    releaser_(device);
    return std::nullopt;
}

// Only the cache's reference is given up here; the borrower whose operation failed still has to
// return its own through release().
void BacklightCache::invalidate(DisplayID displayID, Handle ifMatching) {
    std::lock_guard guard(lock_);
    const auto cached = backlightsByDisplayID_.find(displayID);
    if (cached == backlightsByDisplayID_.end() || cached->second != ifMatching) {
        // The failing backlight device is not the cached one (it was replaced or dropped already): the
        // current entry is not to blame.
        return;
    }
    backlightsByDisplayID_.erase(cached);
    advanceInvalidationGenerationLocked(displayID);
    releaser_(ifMatching);
}

void BacklightCache::dropBacklight(DisplayID displayID) {
    std::lock_guard guard(lock_);
    advanceInvalidationGenerationLocked(displayID);
    const auto cached = backlightsByDisplayID_.find(displayID);
    if (cached == backlightsByDisplayID_.end()) {
        return;
    }
    const auto device = cached->second;
    backlightsByDisplayID_.erase(cached);
    releaser_(device);
}

std::int32_t BacklightCache::release(Handle device) const {
    return releaser_(device);
}

std::uint64_t BacklightCache::invalidationGeneration(DisplayID displayID) const {
    std::lock_guard guard(lock_);
    return generationLocked(displayID);
}

std::optional<BacklightCache::Handle> BacklightCache::cachedBacklight(
    DisplayID displayID) const {
    std::lock_guard guard(lock_);
    const auto cached = backlightsByDisplayID_.find(displayID);
    if (cached == backlightsByDisplayID_.end()) {
        return std::nullopt;
    }
    // No retain happens here, so the handle carries no reference for the caller, unlike one from
    // borrowBacklight().
    return cached->second;
}

// The caller holds the lock. A display without an entry reads as 0, and the lookup adds none.
std::uint64_t BacklightCache::generationLocked(DisplayID displayID) const {
    const auto entry = invalidationGenerationsByDisplayID_.find(displayID);
    return entry == invalidationGenerationsByDisplayID_.end() ? 0 : entry->second;
}

void BacklightCache::advanceInvalidationGenerationLocked(DisplayID displayID) {
    // Unsigned arithmetic wraps at the maximum, as intended.
    ++invalidationGenerationsByDisplayID_[displayID];
}

} // namespace ulvo
