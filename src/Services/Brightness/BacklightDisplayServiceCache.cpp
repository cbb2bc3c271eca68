/*
 * Lends out counted service handles per display from a table that owns one reference per entry. A
 * hit is retained and returned under the lock; a miss notes the display's generation, resolves
 * unlocked and stores the result only if the generation is unchanged. Invalidation and dropping
 * work on the same two tables, so they affect both the stored entry and a resolve still running.
 * The resolver, retainer and releaser are passed in, and the platform constructor merely builds
 * them from the two platform objects.
 */
#include "Services/Brightness/BacklightDisplayServiceCache.h"

#include <utility>

#include "Services/Brightness/DisplayServiceResolver.h"

namespace ulvo {

BacklightDisplayServiceCache::BacklightDisplayServiceCache(std::shared_ptr<platform::BacklightPlatform> backlight,
                                                           std::shared_ptr<platform::DisplayPlatform> displays)
    : BacklightDisplayServiceCache(
          [backlight, displays](DisplayID displayID) {
              return resolveDisplayService(*backlight, *displays, displayID);
          },
          [backlight](ServiceHandle service) { return backlight->retain(service); },
          [backlight](ServiceHandle service) { return backlight->release(service); }) {}

// The three functions are called without a check, and calling an empty std::function throws, so
// callers must supply all of them.
BacklightDisplayServiceCache::BacklightDisplayServiceCache(Resolver resolver, ReferenceOperation retainer,
                                                           ReferenceOperation releaser)
    : resolver_(std::move(resolver)), retainer_(std::move(retainer)), releaser_(std::move(releaser)) {}

BacklightDisplayServiceCache::~BacklightDisplayServiceCache() {
    std::map<DisplayID, ServiceHandle> services;
    {
        std::lock_guard guard(lock_);
        // After the swap the member table is empty and the local one holds the references, which
        // are then released outside the lock.
        services.swap(servicesByDisplayID_);
    }
    for (const auto& [displayID, service] : services) {
        releaser_(service);
    }
}

std::optional<BacklightDisplayServiceCache::ServiceHandle> BacklightDisplayServiceCache::borrowService(
    DisplayID displayID) {
    std::uint64_t notedGeneration = 0;
    {
        std::lock_guard guard(lock_);
        if (const auto cached = servicesByDisplayID_.find(displayID); cached != servicesByDisplayID_.end()) {
            const auto service = cached->second;
            // The retain doubles as a check that the service still exists: on failure the entry is
            // dropped and this borrow ends empty, leaving the resolve to the next one.
            if (retainer_(service) == platform::BacklightResultCode::success) {
                return service;
            }
            // The service went away: forget it as if it had been invalidated.
            servicesByDisplayID_.erase(cached);
            // Advancing also turns away a resolve still running from before: one that noted 0 now
            // reads 1 and is not stored.
            advanceInvalidationGenerationLocked(displayID);
            releaser_(service);
            return std::nullopt;
        }
        // This must be read in the same locked section as the miss; read later, it could already
        // include an invalidation that the resolve ought to notice.
        notedGeneration = generationLocked(displayID);
    }

    const auto resolved = resolver_(displayID);
    if (!resolved || *resolved == 0) {
        return std::nullopt;
    }
    const auto service = *resolved;

    std::lock_guard guard(lock_);
    if (generationLocked(displayID) != notedGeneration) {
        // Invalidated while resolving: what was found may already be stale. The caller tries again
        // on its next operation.
        releaser_(service);
        return std::nullopt;
    }
    if (const auto cached = servicesByDisplayID_.find(displayID); cached != servicesByDisplayID_.end()) {
        const auto other = cached->second;
        // Another borrower stored a service in the meantime. If it can still be retained it wins
        // and the service found here is released; otherwise it makes way for the new one.
        if (retainer_(other) == platform::BacklightResultCode::success) {
            releaser_(service);
            return other;
        }
        servicesByDisplayID_.erase(cached);
        releaser_(other);
    }
    servicesByDisplayID_[displayID] = service;
    // The table now owns the reference that came from the resolver, so the borrower needs one of
    // its own. If that fails, the entry is taken out again and the resolver's reference released.
    if (retainer_(service) == platform::BacklightResultCode::success) {
        return service;
    }
    servicesByDisplayID_.erase(displayID);
    advanceInvalidationGenerationLocked(displayID);
    releaser_(service);
    return std::nullopt;
}

void BacklightDisplayServiceCache::invalidate(DisplayID displayID, ServiceHandle ifMatching) {
    std::lock_guard guard(lock_);
    const auto cached = servicesByDisplayID_.find(displayID);
    // Comparing handles matters when a failure is reported late: if service 7 failed but 9 is
    // cached by now, 9 stays and the generation does not move.
    if (cached == servicesByDisplayID_.end() || cached->second != ifMatching) {
        // The failing service is not the cached one (it was replaced or dropped already): the
        // current entry is not to blame.
        return;
    }
    servicesByDisplayID_.erase(cached);
    advanceInvalidationGenerationLocked(displayID);
    releaser_(ifMatching);
}

void BacklightDisplayServiceCache::dropService(DisplayID displayID) {
    std::lock_guard guard(lock_);
    // Advancing comes before the lookup because the early return below must not skip it.
    advanceInvalidationGenerationLocked(displayID);
    const auto cached = servicesByDisplayID_.find(displayID);
    if (cached == servicesByDisplayID_.end()) {
        return;
    }
    const auto service = cached->second;
    servicesByDisplayID_.erase(cached);
    releaser_(service);
}

// Takes no lock, since a borrowed reference is separate from the tables.
std::int32_t BacklightDisplayServiceCache::release(ServiceHandle service) const {
    return releaser_(service);
}

std::uint64_t BacklightDisplayServiceCache::invalidationGeneration(DisplayID displayID) const {
    std::lock_guard guard(lock_);
    return generationLocked(displayID);
}

std::optional<BacklightDisplayServiceCache::ServiceHandle> BacklightDisplayServiceCache::cachedService(
    DisplayID displayID) const {
    std::lock_guard guard(lock_);
    const auto cached = servicesByDisplayID_.find(displayID);
    if (cached == servicesByDisplayID_.end()) {
        return std::nullopt;
    }
    // This is a plain look at the table without a retain; a caller that wants to use the service
    // needs borrowService().
    return cached->second;
}

std::uint64_t BacklightDisplayServiceCache::generationLocked(DisplayID displayID) const {
    const auto entry = invalidationGenerationsByDisplayID_.find(displayID);
    return entry == invalidationGenerationsByDisplayID_.end() ? 0 : entry->second;
}

// A display's first invalidation creates its entry at 0 and raises it to 1. Entries are not
// removed when a service is dropped, so the count carries over to the next one.
void BacklightDisplayServiceCache::advanceInvalidationGenerationLocked(DisplayID displayID) {
    // Unsigned arithmetic wraps at the maximum, as intended.
    ++invalidationGenerationsByDisplayID_[displayID];
}

} // namespace ulvo
