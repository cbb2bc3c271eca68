/*
 * Checks that one binding over four published values turns a burst of assignments into a single
 * render. The fixture owns the hand-driven queue, the state and a list of frames; the render
 * callback appends a snapshot of the state, so the number of frames counts the renders and their
 * contents show what each one saw. A scheduled render runs when a test drains the queue with
 * runUntilIdle, while renderNow draws on the spot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/ManualMainQueue.h"
#include "Foundation/Published.h"
#include "Views/Bridge/StoreBinding.h"

namespace ulvo::test {
namespace {

// Four properties that one store operation assigns together.
struct BindingFixtureState {
    Published<std::string> statusMessage{std::string("ready")};
    Published<int> level{0};
    Published<bool> enabled{false};
    Published<double> scale{1.0};
};

struct RenderedFrame {
    std::string statusMessage;
    int level;
    bool enabled;
    double scale;
};

class StoreBindingTest : public ::testing::Test {
protected:
    ManualMainQueue queue;
    BindingFixtureState state;
    std::vector<RenderedFrame> frames;

    std::unique_ptr<StoreBinding> makeBinding() {
        // The callback reads the fixture through `this`, so the binding must not outlive it. Each
        // test keeps the binding in a local, which is destroyed before the fixture.
        auto binding = std::make_unique<StoreBinding>(queue, [this] {
            frames.push_back(
                {state.statusMessage.value(), state.level.value(), state.enabled.value(), state.scale.value()});
        });
        binding->watch(state.statusMessage);
        binding->watch(state.level);
        binding->watch(state.enabled);
        binding->watch(state.scale);
        return binding;
    }
};

TEST_F(StoreBindingTest, SeveralAssignmentsInOneTurnRenderOnceWithAllOfThem) {
    const auto binding = makeBinding();
    queue.runUntilIdle();
    EXPECT_TRUE(frames.empty()) << "subscribing alone schedules nothing";

    state.statusMessage = "applied";
    state.level = 70;
    state.enabled = true;
    state.scale = 1.18;
    EXPECT_TRUE(frames.empty()) << "nothing is drawn inside the operation";
    EXPECT_TRUE(binding->isDirty());

    queue.runUntilIdle();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].statusMessage, "applied");
    EXPECT_EQ(frames[0].level, 70);
    EXPECT_TRUE(frames[0].enabled);
    EXPECT_DOUBLE_EQ(frames[0].scale, 1.18);
    EXPECT_FALSE(binding->isDirty());

    // The next turn's change renders again, once.
    state.level = 71;
    state.level = 72;
    queue.runUntilIdle();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].level, 72);
    // Two renders for six assignments: four in the first turn and two in the second.
    EXPECT_EQ(binding->renderCount(), 2);
}

TEST_F(StoreBindingTest, RenderNowAbsorbsTheScheduledRender) {
    const auto binding = makeBinding();
    state.level = 5;
    binding->renderNow();
    ASSERT_EQ(frames.size(), 1u);
    queue.runUntilIdle();
    EXPECT_EQ(frames.size(), 1u) << "the pending turn finds nothing left to draw";
}

TEST_F(StoreBindingTest, DestroyedBindingNeitherRendersNorListens) {
    auto binding = makeBinding();
    state.level = 9;
    // The assignment above has already scheduled a render, so the first drain tests that pending
    // turn and the later assignment tests the subscriptions.
    binding.reset();
    queue.runUntilIdle();
    state.level = 10;
    queue.runUntilIdle();
    EXPECT_TRUE(frames.empty());
}

} // namespace
} // namespace ulvo::test
