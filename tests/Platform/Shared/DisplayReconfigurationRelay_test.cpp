/*
 * Checks how changes to the displays reach a sink through DisplayReconfigurationRelay. The
 * simulated displays live in a world file; the tests write to that file directly, as another
 * process would, and look at what the recorder received. A change gets there through a watcher in
 * the background or through catchUp on the calling thread, and a move of one display arrives as
 * two notices, beginConfiguration and then moved. Once a relay is destroyed its sink must hear
 * nothing more, which is why each recorder is declared so that it outlives its relay.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Shared/DisplayReconfigurationRelay.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

using RelayedNotice = std::pair<DisplayID, DisplayChangeFlags>;
using ::testing::ElementsAre;

// What reached the relay's sink, from whichever thread delivered it.
class RelaySinkRecorder {
public:
    // The callback holds a bare pointer to this recorder, so the recorder must live longer than
    // each relay it is given to. The lock is needed because a watcher may deliver on its own
    // thread while the test reads.
    ReconfigurationCallback sink() {
        return [this](DisplayID display, DisplayChangeFlags flags) {
            std::lock_guard lock(mutex_);
            notices_.emplace_back(display, flags);
            changed_.notify_all();
        };
    }
    // Returns a copy made under the lock, so the caller can inspect it while further notices come
    // in.
    std::vector<RelayedNotice> notices() {
        std::lock_guard lock(mutex_);
        return notices_;
    }
    // The watcher answers within moments; the limit only keeps a broken build from hanging.
    bool waitForCount(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before the first wait, so notices that arrived earlier count and
        // no wake-up is missed. The result is false if the count isn't reached within the limit.
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return notices_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RelayedNotice> notices_;
};

class DisplayReconfigurationRelayTest : public SimulatedWorldTest {
protected:
    // Built from the world the base fixture provides. The relay and the test use this same object,
    // so a test can stop its watcher or make it check for changes.
    std::shared_ptr<SimulatedDisplayPlatform> displays = std::make_shared<SimulatedDisplayPlatform>(world);
    RelaySinkRecorder recorder;

    // A change made by another process.
    void moveElsewhere(DisplayID display, std::int32_t x, std::int32_t y) {
        // Edits the world file without going through displays, so that object learns of the move
        // only by watching or by checking.
        SimulatedWorldFile(worldPath).modify([&](nlohmann::json& w) { moveDisplays(w, {{display, x, y}}); });
    }
};

// Runs the same steps for a watcher of the relay's own and for a shared one; the sink must not be
// able to tell the difference.
TEST_F(DisplayReconfigurationRelayTest, PassesOnWhatAnotherProcessChangesWithoutPolling) {
    for (const auto use :
         {DisplayReconfigurationRelay::WatcherUse::owned, DisplayReconfigurationRelay::WatcherUse::shared}) {
        RelaySinkRecorder seen;
        {
            DisplayReconfigurationRelay relay(displays, seen.sink(), use);
            ASSERT_TRUE(relay.isRelaying());
            ASSERT_TRUE(relay.isWatching());
            // Both rounds work on the same world, so y differs between them. Moving display 3 to
            // (-1000, 10) a second time would change nothing and the wait would run out.
            moveElsewhere(3, -1000, use == DisplayReconfigurationRelay::WatcherUse::owned ? 10 : 20);
            ASSERT_TRUE(seen.waitForCount(2));
            EXPECT_THAT(seen.notices(), ElementsAre(RelayedNotice{3, DisplayChange::beginConfiguration},
                                                    RelayedNotice{3, DisplayChange::moved}));
        }
        // Gone with the relay: nothing more reaches the sink, whoever delivers.
        moveElsewhere(2, 5000, 0);
        // Makes the platform look at the file now, so a sink that was still registered would be
        // called before the count is checked and no waiting is needed.
        displays->checkForReconfiguration();
        EXPECT_EQ(seen.notices().size(), 2u);
    }
}

TEST_F(DisplayReconfigurationRelayTest, CatchUpDeliversOnTheCallingThreadWhatTheWatcherHasNotYet) {
    // No watcher for this platform object: only catching up can tell.
    DisplayReconfigurationRelay relay(displays, recorder.sink(), DisplayReconfigurationRelay::WatcherUse::owned);
    // Stops the watcher after the relay has been set up. Otherwise it might deliver the move
    // first, and the test couldn't show that catchUp delivers anything.
    displays->stopReconfigurationWatcher();
    moveElsewhere(2, 4000, 0);
    relay.catchUp();
    EXPECT_THAT(recorder.notices(), ElementsAre(RelayedNotice{2, DisplayChange::beginConfiguration},
                                                RelayedNotice{2, DisplayChange::moved}));
    // A change is delivered once: with nothing new in the file, a second catchUp adds no notices.
    relay.catchUp();
    EXPECT_EQ(recorder.notices().size(), 2u);
}

// The threads of this process now.
std::size_t relayTestThreadCount() {
    // Linux lists one entry per thread of the calling process in this directory, so counting
    // entries counts threads.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST_F(DisplayReconfigurationRelayTest, WithoutAWatcherItStartsNoThreadAndDeliversWhatChangedWhenAsked) {
    moveElsewhere(2, 3000, 0); // before the relay: not its news
    // Taken before the relay exists, so the comparison below covers whatever its constructor
    // starts.
    const auto threadsBefore = relayTestThreadCount();
    {
        DisplayReconfigurationRelay relay(displays, recorder.sink(), DisplayReconfigurationRelay::WatcherUse::none);
        EXPECT_TRUE(relay.isRelaying());
        EXPECT_FALSE(relay.isWatching());
        EXPECT_EQ(relayTestThreadCount(), threadsBefore);
        moveElsewhere(3, -1000, 30);
        // The move is already in the file, but with no watcher nothing has looked at it. The
        // notices appear with the catchUp that follows.
        EXPECT_TRUE(recorder.notices().empty());
        relay.catchUp();
        EXPECT_THAT(recorder.notices(), ElementsAre(RelayedNotice{3, DisplayChange::beginConfiguration},
                                                    RelayedNotice{3, DisplayChange::moved}));
    }
    moveElsewhere(2, 5000, 0);
    displays->checkForReconfiguration();
    EXPECT_EQ(recorder.notices().size(), 2u);
}

// A relay missing either end can still be constructed and reports that it isn't relaying. catchUp
// on one without a platform must simply return.
TEST_F(DisplayReconfigurationRelayTest, WithoutAPlatformOrASinkItRelaysNothing) {
    DisplayReconfigurationRelay noPlatform(nullptr, recorder.sink(), DisplayReconfigurationRelay::WatcherUse::owned);
    EXPECT_FALSE(noPlatform.isRelaying());
    noPlatform.catchUp();
    DisplayReconfigurationRelay noSink(displays, nullptr, DisplayReconfigurationRelay::WatcherUse::owned);
    EXPECT_FALSE(noSink.isRelaying());
    EXPECT_FALSE(noSink.isWatching());
}

} // namespace
} // namespace ulvo::platform::sim::test
