/*
 * Checks the same lending rules for a cache of display services: resolve once, keep one reference,
 * give a further one to each borrower, and discard results that went stale. Registry plays the
 * platform, answering resolutions from a script and counting references, so ownership can be read
 * off as plain numbers. A borrow first tries the cached service and resolves only when there is
 * none; the later tests use a hook to change the cache between resolving and storing. What a
 * borrow then does depends on two things, the display's generation and whether another service was
 * stored meanwhile.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Services/Brightness/BacklightDisplayServiceCache.h"

namespace ulvo::test {
namespace {

using ServiceHandle = platform::IOServiceHandle;

// Reference counts of a registry, and a resolver scripted per call. Each resolved service comes
// with the one reference that the resolver hands over.
struct Registry {
    // Retains and resolutions add one and releases take one away, so 0 at the end of a test means
    // that nothing leaked and nothing was released twice.
    std::map<ServiceHandle, int> references;
    // Services for which retain reports noDevice and adds no reference.
    std::set<ServiceHandle> gone;
    // Consumed one per call without regard to the display; once used up, further calls find no
    // service.
    std::vector<std::optional<ServiceHandle>> resolutions;
    // Lets a test act as a second caller in the middle of a borrow, without threads.
    std::function<void()> whileResolving;
    int resolveCount = 0;
    int releaseCount = 0;

    // The cache keeps callbacks that point back to this object, so it must be destroyed before the
    // registry is.
    std::unique_ptr<BacklightDisplayServiceCache> makeCache() {
        return std::make_unique<BacklightDisplayServiceCache>(
            [this](DisplayID) -> std::optional<ServiceHandle> {
                // Advances the count before the hook is called, so a nested borrow reads the
                // following answer instead of the same one.
                const auto index = static_cast<std::size_t>(resolveCount++);
                const auto service = index < resolutions.size() ? resolutions[index] : std::nullopt;
                if (service && *service != 0) ++references[*service];
                // The exchange leaves the member empty before the call, so a nested resolution
                // skips the hook and the recursion ends after one level.
                if (whileResolving) std::exchange(whileResolving, nullptr)();
                return service;
            },
            [this](ServiceHandle service) {
                // Checked before counting, so a refused retain leaves nothing for the caller to
                // release.
                if (gone.count(service) != 0) return platform::BacklightResultCode::noDevice;
                ++references[service];
                return platform::BacklightResultCode::success;
            },
            [this](ServiceHandle service) {
                ++releaseCount;
                --references[service];
                return platform::BacklightResultCode::success;
            });
    }
};

class BacklightDisplayServiceCacheTest : public ::testing::Test {
protected:
    // Declared before the cache because the cache is built from it and, on destruction, returns
    // its last reference through it.
    Registry registry;
    std::unique_ptr<BacklightDisplayServiceCache> cache = registry.makeCache();
};

TEST_F(BacklightDisplayServiceCacheTest, ResolvesOnceAndLendsReferencesOfTheirOwn) {
    registry.resolutions = {41};
    ASSERT_EQ(cache->borrowService(1), 41u);
    EXPECT_EQ(registry.references[41], 2) << "the cache's reference and the borrower's";
    cache->release(41);
    // Served from the cache: one more retain, no second resolution.
    ASSERT_EQ(cache->borrowService(1), 41u);
    cache->release(41);
    EXPECT_EQ(registry.resolveCount, 1);
    EXPECT_EQ(registry.references[41], 1);

    cache.reset();
    EXPECT_EQ(registry.references[41], 0) << "destruction gives the cache's reference back";
}

TEST_F(BacklightDisplayServiceCacheTest, NothingResolvedOrServiceZeroGivesNothingAndCachesNothing) {
    registry.resolutions = {std::nullopt, 0u, 42u};
    EXPECT_EQ(cache->borrowService(1), std::nullopt);
    // Consumes the answer 0, which must not be stored: a cached 0 would keep the third borrow from
    // reaching 42.
    EXPECT_EQ(cache->borrowService(1), std::nullopt);
    EXPECT_EQ(cache->cachedService(1), std::nullopt);
    EXPECT_EQ(cache->borrowService(1), 42u) << "every borrow without a cached service resolves again";
}

TEST_F(BacklightDisplayServiceCacheTest, InvalidatingTheCachedServiceDropsItAndAdvancesTheGeneration) {
    registry.resolutions = {41, 43};
    ASSERT_EQ(cache->borrowService(1), 41u);
    // Called while the service is still borrowed, as after a failed operation. The cache gives up
    // its own reference at once, and the borrower remains responsible for the other.
    cache->invalidate(1, 41);
    cache->release(41);
    EXPECT_EQ(cache->cachedService(1), std::nullopt);
    EXPECT_EQ(cache->invalidationGeneration(1), 1u) << "the first invalidation gives 1";
    EXPECT_EQ(cache->invalidationGeneration(2), 0u) << "other displays keep theirs";
    EXPECT_EQ(registry.references[41], 0);

    EXPECT_EQ(cache->borrowService(1), 43u) << "the next borrow resolves afresh";
    EXPECT_EQ(registry.resolveCount, 2);
}

TEST_F(BacklightDisplayServiceCacheTest, InvalidatingAnotherServiceChangesNothing) {
    registry.resolutions = {41};
    ASSERT_EQ(cache->borrowService(1), 41u);
    const auto releasesBefore = registry.releaseCount;

    // Naming the service protects its successor: a late failure report about an old service must
    // not evict the one cached now.
    cache->invalidate(1, 99); // a service that was already replaced
    cache->invalidate(2, 41); // a display with nothing cached

    EXPECT_EQ(cache->cachedService(1), 41u);
    EXPECT_EQ(cache->invalidationGeneration(1), 0u);
    EXPECT_EQ(cache->invalidationGeneration(2), 0u);
    EXPECT_EQ(registry.releaseCount, releasesBefore);
    // The cache's reference and that of the borrow above, which is still open.
    EXPECT_EQ(registry.references[41], 2);
}

TEST_F(BacklightDisplayServiceCacheTest, DroppingADisplaysServiceAlwaysAdvancesItsGeneration) {
    registry.resolutions = {41};
    ASSERT_EQ(cache->borrowService(1), 41u);
    cache->release(41);

    cache->dropService(1);
    EXPECT_EQ(cache->cachedService(1), std::nullopt);
    EXPECT_EQ(registry.references[41], 0) << "the cache's reference is released";
    EXPECT_EQ(cache->invalidationGeneration(1), 1u);

    // Nothing cached any more (and never for display 2): the generation still moves.
    const auto releasesBefore = registry.releaseCount;
    cache->dropService(1);
    cache->dropService(2);
    // 2 after two drops, although only the first one found a service to release.
    EXPECT_EQ(cache->invalidationGeneration(1), 2u);
    EXPECT_EQ(cache->invalidationGeneration(2), 1u);
    EXPECT_EQ(registry.releaseCount, releasesBefore) << "nothing else is released";
}

TEST_F(BacklightDisplayServiceCacheTest, AServiceResolvedWhileItsDisplayWasDroppedIsNotCached) {
    // The display's connection changes while a borrow walks the registry, with nothing cached yet.
    registry.resolutions = {41, 47};
    // Moves the generation from 0 to 1 while 41 is being resolved and nothing is cached, which is
    // why a drop has to count even without an entry.
    registry.whileResolving = [&] { cache->dropService(1); };
    EXPECT_EQ(cache->borrowService(1), std::nullopt);
    EXPECT_EQ(cache->cachedService(1), std::nullopt);
    EXPECT_EQ(registry.references[41], 0) << "the stale resolution is released";
    // The hook was used up by the first borrow, so this one runs undisturbed and can cache 47.
    EXPECT_EQ(cache->borrowService(1), 47u) << "the next borrow resolves for the new connection";
}

TEST_F(BacklightDisplayServiceCacheTest, ACachedServiceThatWentAwayIsDroppedWithoutResolving) {
    registry.resolutions = {41, 44};
    ASSERT_EQ(cache->borrowService(1), 41u);
    cache->release(41);
    // The cache still holds its reference and cannot notice the loss until it tries to retain the
    // service for a borrower.
    registry.gone.insert(41);

    EXPECT_EQ(cache->borrowService(1), std::nullopt);
    EXPECT_EQ(cache->cachedService(1), std::nullopt);
    EXPECT_EQ(cache->invalidationGeneration(1), 1u);
    EXPECT_EQ(registry.references[41], 0);
    // Still 1: the failed borrow returned nothing instead of trying again. A caller that wants the
    // new service has to borrow once more.
    EXPECT_EQ(registry.resolveCount, 1);

    EXPECT_EQ(cache->borrowService(1), 44u);
}

TEST_F(BacklightDisplayServiceCacheTest, AServiceResolvedAcrossAnInvalidationIsNotCached) {
    // While this borrow walks the registry, another caller caches service 45 and then sees an
    // operation on it fail.
    registry.resolutions = {41, 45};
    // The inner borrow completes fully, storing 45 and removing it again, before the outer one
    // gets its answer 41.
    registry.whileResolving = [&] {
        ASSERT_EQ(cache->borrowService(1), 45u);
        cache->invalidate(1, 45);
        cache->release(45);
    };
    EXPECT_EQ(cache->borrowService(1), std::nullopt);
    EXPECT_EQ(cache->cachedService(1), std::nullopt);
    // The outer borrow must release what it resolved itself, since nobody else knows of that
    // reference.
    EXPECT_EQ(registry.references[41], 0) << "the stale resolution is released";
    EXPECT_EQ(registry.references[45], 0);
}

TEST_F(BacklightDisplayServiceCacheTest, AServiceCachedMeanwhileByAnotherCallerWins) {
    registry.resolutions = {41, 46};
    // Stores 46 without any invalidation, so the outer borrow finds an unchanged generation and a
    // filled entry.
    registry.whileResolving = [&] {
        ASSERT_EQ(cache->borrowService(1), 46u);
        cache->release(46);
    };
    EXPECT_EQ(cache->borrowService(1), 46u);
    EXPECT_EQ(cache->cachedService(1), 46u);
    // The outer borrow's own resolution lost, so its reference goes back and both callers share
    // 46.
    EXPECT_EQ(registry.references[41], 0);
    EXPECT_EQ(registry.references[46], 2);
}

TEST_F(BacklightDisplayServiceCacheTest, AServiceCachedMeanwhileThatWentAwayIsReplacedByTheFreshOne) {
    registry.resolutions = {41, 47};
    registry.whileResolving = [&] {
        ASSERT_EQ(cache->borrowService(1), 47u);
        cache->release(47);
        // Set after the inner release, so 47 was cached normally and fails only when the outer
        // borrow tries to retain it.
        registry.gone.insert(47);
    };
    EXPECT_EQ(cache->borrowService(1), 41u);
    EXPECT_EQ(cache->cachedService(1), 41u);
    // The lost service gives back the cache's reference as it is replaced; 41 then has one for the
    // cache and one for the borrower.
    EXPECT_EQ(registry.references[47], 0);
    EXPECT_EQ(registry.references[41], 2);
}

TEST_F(BacklightDisplayServiceCacheTest, AFreshServiceThatCannotBeRetainedIsDropped) {
    registry.resolutions = {48};
    // Marked before the first borrow, so resolving succeeds and the retain for the borrower fails
    // right after it.
    registry.gone.insert(48);
    EXPECT_EQ(cache->borrowService(1), std::nullopt);
    EXPECT_EQ(cache->cachedService(1), std::nullopt);
    // A failed first loan counts as an invalidation, as the loss of a service cached earlier does.
    EXPECT_EQ(cache->invalidationGeneration(1), 1u);
    EXPECT_EQ(registry.references[48], 0);
}

} // namespace
} // namespace ulvo::test
