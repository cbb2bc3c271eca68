/*
 * Tests how the display store turns the two saved media key switches into a running or stopped key
 * interception. Each test sets the saved preferences, makes a store, then drains the queue to let
 * the reconciliation finish. The store's state, the status line and the requests recorded by the
 * interceptor are compared before and after that drain. One test swaps the background executor for
 * one that holds its tasks, so that reconciliations can finish in either order.
 */
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Models/DisplayFixtures.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/MediaKeys.h"

namespace ulvo::test {
namespace {

using InterceptionStatus = MediaKeyInterceptionStatus;

// Holds the work handed to it; the test runs it newest first or oldest first.
class ReconciliationReorderingExecutor final : public Executor {
public:
    // Only stores the task and reports it as accepted; nothing runs until the test calls one of
    // the two run methods.
    bool execute(std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        return true;
    }
    std::size_t heldCount() const {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    void runNewestFirst() { runAll(true); }
    void runOldestFirst() { runAll(false); }

private:
    void runAll(bool newestFirst) {
        while (true) {
            std::function<void()> task;
            {
                std::lock_guard lock(mutex_);
                // The queue is looked at again after each task, so work that a task adds is run in
                // the same call. Newest first with A and B held: B runs, and if B adds C, C runs
                // before A.
                if (tasks_.empty()) return;
                if (newestFirst) {
                    task = std::move(tasks_.back());
                    tasks_.pop_back();
                } else {
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                }
            }
            // Runs outside the lock: a task may call execute, which takes the same non-recursive
            // mutex and would otherwise deadlock.
            task();
        }
    }

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

class MediaKeyInterceptionTest : public DisplayStoreFixture {
protected:
    // A display, so that the start-up refresh has nothing to say in the status line.
    void SetUp() override { displayManager->displays = {builtInDisplay(1)}; }
    void useLanguage(Language language) { preferencesStore->stored.language = language; }
    // Changes the stored preferences, not a running store, so the tests call it before they make
    // one.
    void useSwitches(bool brightness, bool volume) {
        preferencesStore->stored.mediaKeyBrightnessEnabled = brightness;
        preferencesStore->stored.mediaKeyVolumeEnabled = volume;
    }
};

TEST_F(MediaKeyInterceptionTest, ConstructionStartsInterceptionWithoutAStatusMessage) {
    useLanguage(Language::korean);
    useSwitches(true, false);
    const auto store = makeStore();
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), InterceptionStatus::starting);
    queue->runUntilIdle();
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), InterceptionStatus::ready);
    // One switch is enough to ask for interception, and start-up asks exactly once.
    EXPECT_EQ(mediaKeyInterceptor->reconcileRequests(), (std::vector<bool>{true}));
    EXPECT_EQ(store->state().statusMessage.value(), "준비됨");
}

TEST_F(MediaKeyInterceptionTest, BothSwitchesOffLeaveInterceptionDisabled) {
    useSwitches(false, false);
    const auto store = makeStore();
    queue->runUntilIdle();
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), InterceptionStatus::disabled);
    // With both switches off a request is still made, carrying false.
    EXPECT_EQ(mediaKeyInterceptor->reconcileRequests(), (std::vector<bool>{false}));
    EXPECT_FALSE(mediaKeyInterceptor->press(BrightnessHotKeyDirection::up));
}

TEST_F(MediaKeyInterceptionTest, SwitchingOnWithoutAccessibilityShowsWhatToAllow) {
    useLanguage(Language::english);
    useSwitches(false, false);
    mediaKeyInterceptor->setStatusWhenEnabled(InterceptionStatus::accessibilityPermissionRequired);
    const auto store = makeStore();
    queue->runUntilIdle();

    store->mediaKeys().setMediaKeyBrightnessEnabled(true);
    // The switch shows its interim status and text at once, before the queue has run; the outcome
    // replaces both after the drain.
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), InterceptionStatus::starting);
    EXPECT_EQ(store->state().statusMessage.value(), "Preparing display media keys…");
    queue->runUntilIdle();
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), InterceptionStatus::accessibilityPermissionRequired);
    EXPECT_EQ(store->state().statusMessage.value(),
              "Another program holds the brightness and volume keys, so display media keys cannot be used. Turn "
              "off that program's key handling to use them.");
    EXPECT_TRUE(preferencesStore->stored.mediaKeyBrightnessEnabled) << "the switch is saved";
}

// The older request wants interception on, the newer one off. Run newest first, the older one
// finishes last and must not bring interception back.
TEST_F(MediaKeyInterceptionTest, TheNewestReconciliationWinsWhicheverFinishesFirst) {
    for (const bool newestFirst : {true, false}) {
        auto executor = std::make_shared<ReconciliationReorderingExecutor>();
        auto storeDependencies = dependencies();
        storeDependencies.backgroundExecutor = executor;
        // Set again in each pass, because switching brightness off below changes the saved
        // preference.
        useSwitches(true, false);
        const auto store = DisplayStore::make(storeDependencies);
        store->mediaKeys().setMediaKeyBrightnessEnabled(false); // a second reconciliation, not wanted
        // With fewer than two tasks held there would be no order to swap.
        ASSERT_GE(executor->heldCount(), 2u);
        newestFirst ? executor->runNewestFirst() : executor->runOldestFirst();
        queue->runUntilIdle();
        EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), InterceptionStatus::disabled) << newestFirst;
        // Checked besides the status, since a late older request could start the interceptor while
        // the store still says disabled.
        EXPECT_FALSE(mediaKeyInterceptor->isIntercepting()) << newestFirst;
    }
}

TEST_F(MediaKeyInterceptionTest, KeysAreTakenOnlyWhileReadyAndTheSwitchIsOn) {
    useSwitches(true, false);
    const auto store = makeStore();
    EXPECT_FALSE(mediaKeyInterceptor->press(BrightnessHotKeyDirection::up)) << "not yet ready";
    queue->runUntilIdle();
    // Interception runs but the sound switch is off: sound keys stay the system's.
    EXPECT_FALSE(mediaKeyInterceptor->press(VolumeMediaKeyAction::up));
}

TEST_F(MediaKeyInterceptionTest, EachSwitchAsksForItsOwnKeysAndSwitchingOffGivesThemBackAtOnce) {
    useSwitches(true, false);
    const auto store = makeStore();
    queue->runUntilIdle();
    store->mediaKeys().setMediaKeyVolumeEnabled(true);
    // Drained after each change, so that each gets its own request: start {true, false}, volume on
    // {true, true}, volume off {true, false}, brightness off {false, false}.
    queue->runUntilIdle();
    store->mediaKeys().setMediaKeyVolumeEnabled(false);
    queue->runUntilIdle();
    store->mediaKeys().setMediaKeyBrightnessEnabled(false);
    queue->runUntilIdle();
    // With the default switches only the brightness keys are asked for; every switch is followed
    // at once by a reconciliation that asks for what is on now.
    EXPECT_EQ(mediaKeyInterceptor->featureRequests(),
              (std::vector<MediaKeyFeatures>{{true, false}, {true, true}, {true, false}, {false, false}}));
    EXPECT_EQ(store->state().mediaKeyInterceptionStatus.value(), InterceptionStatus::disabled);
}

} // namespace
} // namespace ulvo::test
