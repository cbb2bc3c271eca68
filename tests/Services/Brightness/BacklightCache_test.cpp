/*
 * Checks a cache that keeps a backlight handle per display and lends it out with a separate
 * reference for each borrower. CountedBacklights stands in for the platform: it supplies the
 * resolve, retain and release callbacks and counts what they do, so a test scripts the answers,
 * borrows, and then compares counts. Other callers are imitated on one thread by a hook that runs
 * inside the resolver, between the start of a borrow and the moment its result would be stored.
 * The invalidation generation of a display is how such a borrow finds out that its result is
 * stale.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Services/Brightness/BacklightCache.h"

namespace ulvo::test {
namespace {

using Handle = platform::BacklightHandle;

// Reference counts of a device list, and a resolver scripted per call. Each resolved backlight device comes
// with the one reference that the resolver hands over.
struct CountedBacklights {
    // Net count per handle. A release too many makes it negative, so the checks for 0 catch that
    // as well as a leak.
    std::map<Handle, int> references;
    // Handles that refuse a further retain. Releasing them still works and is still counted.
    std::set<Handle> gone;
    // Answers in order of the calls, whichever display is asked for; calls past the end resolve to
    // nothing.
    std::vector<std::optional<Handle>> resolutions;
    // Runs once, inside the next resolution, after its reference was taken.
    std::function<void()> whileResolving;
    int resolveCount = 0;
    int releaseCount = 0;

    // The callbacks capture this, so the object must stay in place and outlive the cache made from
    // it.
    std::unique_ptr<BacklightCache> makeCache() {
        return std::make_unique<BacklightCache>(
            [this](DisplayID) -> std::optional<Handle> {
                // The index is taken before the hook runs, so a borrow made inside the hook gets
                // the next answer: with {41, 45} the outer borrow resolves 41 and the inner one
                // 45.
                const auto index = static_cast<std::size_t>(resolveCount++);
                const auto device = index < resolutions.size() ? resolutions[index] : std::nullopt;
                if (device && *device != 0) ++references[*device];
                // Empties the hook before calling it. A hook that borrows comes back to this line
                // and would otherwise call itself without end.
                if (whileResolving) std::exchange(whileResolving, nullptr)();
                return device;
            },
            [this](Handle device) {
                if (gone.count(device) != 0) return platform::BacklightResultCode::noDevice;
                ++references[device];
                return platform::BacklightResultCode::success;
            },
            [this](Handle device) {
                ++releaseCount;
                --references[device];
                return platform::BacklightResultCode::success;
            });
    }
};

class BacklightCacheTest : public ::testing::Test {
protected:
    // Must stay above the cache: members are destroyed in reverse order, and the cache's
    // destructor still releases through these counts.
    CountedBacklights devices;
    std::unique_ptr<BacklightCache> cache = devices.makeCache();
};

TEST_F(BacklightCacheTest, ResolvesOnceAndLendsReferencesOfTheirOwn) {
    devices.resolutions = {41};
    ASSERT_EQ(cache->borrowBacklight(1), 41u);
    EXPECT_EQ(devices.references[41], 2) << "the cache's reference and the borrower's";
    cache->release(41);
    ASSERT_EQ(cache->borrowBacklight(1), 41u);
    cache->release(41);
    EXPECT_EQ(devices.resolveCount, 1);
    EXPECT_EQ(devices.references[41], 1);

    cache.reset();
    EXPECT_EQ(devices.references[41], 0) << "destruction gives the cache's reference back";
}

TEST_F(BacklightCacheTest, NothingResolvedOrBacklightZeroGivesNothingAndCachesNothing) {
    // One answer for each of the three borrows. Handle 0 is treated like no answer, and no
    // reference is counted for it.
    devices.resolutions = {std::nullopt, 0u, 42u};
    EXPECT_EQ(cache->borrowBacklight(1), std::nullopt);
    EXPECT_EQ(cache->borrowBacklight(1), std::nullopt);
    EXPECT_EQ(cache->cachedBacklight(1), std::nullopt);
    EXPECT_EQ(cache->borrowBacklight(1), 42u) << "every borrow without a cached service resolves again";
}

TEST_F(BacklightCacheTest, InvalidatingTheCachedBacklightDropsItAndAdvancesTheGeneration) {
    devices.resolutions = {41, 43};
    ASSERT_EQ(cache->borrowBacklight(1), 41u);
    // Takes away only the cache's reference, 2 to 1. The borrower's stays valid until its own
    // release brings the count to 0.
    cache->invalidate(1, 41);
    cache->release(41);
    EXPECT_EQ(cache->cachedBacklight(1), std::nullopt);
    EXPECT_EQ(cache->invalidationGeneration(1), 1u) << "the first invalidation gives 1";
    EXPECT_EQ(cache->invalidationGeneration(2), 0u) << "other displays keep theirs";
    EXPECT_EQ(devices.references[41], 0);

    EXPECT_EQ(cache->borrowBacklight(1), 43u) << "the next borrow resolves afresh";
    EXPECT_EQ(devices.resolveCount, 2);
}

TEST_F(BacklightCacheTest, InvalidatingAnotherBacklightChangesNothing) {
    devices.resolutions = {41};
    ASSERT_EQ(cache->borrowBacklight(1), 41u);
    // Counted as calls, since a release balanced by a retain would not show in the references.
    const auto releasesBefore = devices.releaseCount;

    cache->invalidate(1, 99); // a backlight device that was already replaced
    cache->invalidate(2, 41); // a display with nothing cached

    EXPECT_EQ(cache->cachedBacklight(1), 41u);
    EXPECT_EQ(cache->invalidationGeneration(1), 0u);
    EXPECT_EQ(cache->invalidationGeneration(2), 0u);
    EXPECT_EQ(devices.releaseCount, releasesBefore);
    // The borrower has not released yet, so both references are still open.
    EXPECT_EQ(devices.references[41], 2);
}

TEST_F(BacklightCacheTest, DroppingADisplaysBacklightAlwaysAdvancesItsGeneration) {
    devices.resolutions = {41};
    ASSERT_EQ(cache->borrowBacklight(1), 41u);
    cache->release(41);

    cache->dropBacklight(1);
    EXPECT_EQ(cache->cachedBacklight(1), std::nullopt);
    EXPECT_EQ(devices.references[41], 0) << "the cache's reference is released";
    EXPECT_EQ(cache->invalidationGeneration(1), 1u);

    // Nothing cached any more (and never for display 2): the generation still moves.
    const auto releasesBefore = devices.releaseCount;
    // Unlike invalidate, this compares no handle and needs no entry. The move matters because a
    // resolution may be under way while nothing is cached.
    cache->dropBacklight(1);
    cache->dropBacklight(2);
    EXPECT_EQ(cache->invalidationGeneration(1), 2u);
    EXPECT_EQ(cache->invalidationGeneration(2), 1u);
    EXPECT_EQ(devices.releaseCount, releasesBefore) << "nothing else is released";
}

TEST_F(BacklightCacheTest, AServiceResolvedWhileItsDisplayWasDroppedIsNotCached) {
    // The display's connection changes while a borrow walks the device list, with nothing cached yet.
    devices.resolutions = {41, 47};
    devices.whileResolving = [&] { cache->dropBacklight(1); };
    // The borrow began at generation 0 and finds 1 when 41 arrives, so 41 is neither stored nor
    // lent.
    EXPECT_EQ(cache->borrowBacklight(1), std::nullopt);
    EXPECT_EQ(cache->cachedBacklight(1), std::nullopt);
    EXPECT_EQ(devices.references[41], 0) << "the stale resolution is released";
    EXPECT_EQ(cache->borrowBacklight(1), 47u) << "the next borrow resolves for the new connection";
}

TEST_F(BacklightCacheTest, ACachedBacklightThatWentAwayIsDroppedWithoutResolving) {
    devices.resolutions = {41, 44};
    ASSERT_EQ(cache->borrowBacklight(1), 41u);
    cache->release(41);
    // Marked after caching, so the failure comes from the retain for the next borrower, not from
    // resolving.
    devices.gone.insert(41);

    EXPECT_EQ(cache->borrowBacklight(1), std::nullopt);
    EXPECT_EQ(cache->cachedBacklight(1), std::nullopt);
    EXPECT_EQ(cache->invalidationGeneration(1), 1u);
    EXPECT_EQ(devices.references[41], 0);
    // The borrow that finds the device gone only clears the entry. Resolving is left to the next
    // borrow, which gets 44.
    EXPECT_EQ(devices.resolveCount, 1);

    EXPECT_EQ(cache->borrowBacklight(1), 44u);
}

TEST_F(BacklightCacheTest, AServiceResolvedAcrossAnInvalidationIsNotCached) {
    // While this borrow walks the device list, another caller caches backlight device 45 and then sees an
    // operation on it fail.
    devices.resolutions = {41, 45};
    devices.whileResolving = [&] {
        ASSERT_EQ(cache->borrowBacklight(1), 45u);
        cache->invalidate(1, 45);
        cache->release(45);
    };
    // The entry is empty again, just as when this borrow began; only the generation, now 1 instead
    // of 0, tells that something happened in between.
    EXPECT_EQ(cache->borrowBacklight(1), std::nullopt);
    EXPECT_EQ(cache->cachedBacklight(1), std::nullopt);
    EXPECT_EQ(devices.references[41], 0) << "the stale resolution is released";
    EXPECT_EQ(devices.references[45], 0);
}

TEST_F(BacklightCacheTest, AServiceCachedMeanwhileByAnotherCallerWins) {
    devices.resolutions = {41, 46};
    // Here the generation does not move, but the entry is filled by the time 41 arrives.
    devices.whileResolving = [&] {
        ASSERT_EQ(cache->borrowBacklight(1), 46u);
        cache->release(46);
    };
    EXPECT_EQ(cache->borrowBacklight(1), 46u);
    EXPECT_EQ(cache->cachedBacklight(1), 46u);
    EXPECT_EQ(devices.references[41], 0);
    // One reference for the cache and one for the outer borrow, which took 46 in place of its own
    // 41. The inner borrow returned its reference in the hook.
    EXPECT_EQ(devices.references[46], 2);
}

TEST_F(BacklightCacheTest, AServiceCachedMeanwhileThatWentAwayIsReplacedByTheFreshOne) {
    devices.resolutions = {41, 47};
    devices.whileResolving = [&] {
        ASSERT_EQ(cache->borrowBacklight(1), 47u);
        cache->release(47);
        // From here 47 is cached but can no longer be retained, so the outer borrow cannot lend it
        // and falls back on its own 41.
        devices.gone.insert(47);
    };
    EXPECT_EQ(cache->borrowBacklight(1), 41u);
    EXPECT_EQ(cache->cachedBacklight(1), 41u);
    EXPECT_EQ(devices.references[47], 0);
    EXPECT_EQ(devices.references[41], 2);
}

TEST_F(BacklightCacheTest, AFreshBacklightThatCannotBeRetainedIsDropped) {
    devices.resolutions = {48};
    // The resolver still hands over its reference to 48; what fails is the extra one for the
    // borrower. With nothing to lend, the new entry is removed again, its reference released and
    // the generation moved to 1.
    devices.gone.insert(48);
    EXPECT_EQ(cache->borrowBacklight(1), std::nullopt);
    EXPECT_EQ(cache->cachedBacklight(1), std::nullopt);
    EXPECT_EQ(cache->invalidationGeneration(1), 1u);
    EXPECT_EQ(devices.references[48], 0);
}

} // namespace
} // namespace ulvo::test
