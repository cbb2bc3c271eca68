/*
 * Drives the window controller with a manual clock and a fake panel that records what happens to
 * it and when. Presenting a record creates the panel if there is none, updates the view model,
 * places the card, brings it to the front and starts the dismissal timeline. That timeline waits
 * 1250 ms, fades for 180 ms, pauses for 200 ms and then orders the panel out. A new key at any of
 * these stages starts it again. Time moves only through queue.advance, so the recorded times are
 * exact.
 */
#include "Services/HUD/BrightnessHUDWindowController.h"

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Support/Fakes/FakeBrightnessHUDPanel.h"

namespace ulvo {
namespace {

using test::FakeBrightnessHUDPanel;
using Event = FakeBrightnessHUDPanel::Event;

// Display 2 is the default because its visible frame differs from its full frame, which makes the
// placement tests sensitive to using the wrong one.
BrightnessHotKeyFeedback feedback(std::string percent, std::optional<DisplayID> display = 2) {
    BrightnessHotKeyFeedback record;
    record.id = UUID::random();
    record.title = BilingualText::same("밝기");
    record.displayName = BilingualText::same("Ulvo Reference 27");
    record.percentText = std::move(percent);
    record.detail = BilingualText::same("DDC");
    record.displayID = display;
    return record;
}

class BrightnessHUDWindowControllerTest : public ::testing::Test {
protected:
    // Declared first, and so destroyed last, because the controller and the panel both work on
    // this queue.
    ManualMainQueue queue;
    // Zero point for the event times, which the panel records in milliseconds.
    const Date start = queue.now();
    // The main screen (1) above a second screen (2) whose visible frame leaves out a top panel.
    std::vector<BrightnessHUDScreen> screens{
        {1, {0, 0, 1920, 1200}, {0, 0, 1920, 1200}, true},
        {2, {0, 1200, 2560, 1440}, {0, 1230, 2560, 1410}, false},
    };
    std::optional<DisplayPoint> mouse = DisplayPoint{100, 100};
    int panelsMade = 0;
    std::shared_ptr<FakeBrightnessHUDPanel> panel;
    std::shared_ptr<BrightnessHUDViewModel> hostedModel;
    // The environment reads the fixture's members when it is called, so a test can change screens
    // or mouse between two keys. The panel factory keeps the panel and the model it was given for
    // inspection, and counts its calls.
    std::unique_ptr<BrightnessHUDWindowController> controller = std::make_unique<BrightnessHUDWindowController>(
        queue, BrightnessHUDScreenEnvironment{[this] { return screens; }, [this] { return mouse; }},
        [this](std::shared_ptr<BrightnessHUDViewModel> model) -> std::shared_ptr<BrightnessHUDPanel> {
            ++panelsMade;
            hostedModel = model;
            panel = std::make_shared<FakeBrightnessHUDPanel>(queue, start);
            return panel;
        });

    // The panel does not exist until the first key, so an empty list stands for that state.
    std::vector<Event> events() const { return panel ? panel->events : std::vector<Event>{}; }
};

TEST_F(BrightnessHUDWindowControllerTest, OneKeyShowsTheCardThenFadesAndHidesIt) {
    controller->present(feedback("40%"));
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(panel->alpha, 1);
    EXPECT_TRUE(controller->hasPendingDismissal());

    // Stops 50 ms before the fade is due, so the card must still be fully opaque.
    queue.advance(1.2);
    EXPECT_EQ(panel->alpha, 1);
    queue.advance(10);

    // The times add up from the key: 1250, then 1250 + 180 = 1430, then 1430 + 200 = 1630.
    EXPECT_EQ(events(), (std::vector<Event>{{"front", 0}, {"fade", 1250}, {"faded", 1430}, {"out", 1630}}));
    EXPECT_FALSE(panel->visible);
    // Ready for the next key at full opacity.
    EXPECT_EQ(panel->alpha, 1);
    EXPECT_FALSE(controller->hasPendingDismissal());
    // Nothing may stay queued once the card is hidden, or a leftover task could act on the next
    // card.
    EXPECT_EQ(queue.pendingTaskCount(), 0U);
}

TEST_F(BrightnessHUDWindowControllerTest, KeysEverySecondKeepTheCardUp) {
    for (int key = 0; key < 4; ++key) {
        controller->present(feedback(std::to_string(40 + key) + "%"));
        // One second is shorter than the 1250 ms wait, so each key replaces the pending dismissal
        // before it fires. The single fade counts from the last key: 3000 + 1250 = 4250.
        queue.advance(1);
    }
    queue.advance(10);
    EXPECT_EQ(events(), (std::vector<Event>{{"front", 0},
                                            {"front", 1000},
                                            {"front", 2000},
                                            {"front", 3000},
                                            {"fade", 4250},
                                            {"faded", 4430},
                                            {"out", 4630}}));
}

TEST_F(BrightnessHUDWindowControllerTest, KeyDuringTheFadeMakesTheCardOpaqueAndRestartsTheTimeline) {
    controller->present(feedback("40%"));
    // 50 ms into the fade, which began at 1250 and would end at 1430.
    queue.advance(1.3);
    ASSERT_TRUE(panel->fading);

    controller->present(feedback("45%"));
    EXPECT_EQ(panel->alpha, 1);
    EXPECT_FALSE(panel->fading);

    // The old fade's end and its pause pass without hiding the card.
    queue.advance(0.5);
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(panel->alpha, 1);

    queue.advance(10);
    // The interruption is recorded before the panel comes to the front, and the new wait runs from
    // the second key: 1300 + 1250 = 2550.
    EXPECT_EQ(events(), (std::vector<Event>{{"front", 0},
                                            {"fade", 1250},
                                            {"fade interrupted", 1300},
                                            {"front", 1300},
                                            {"fade", 2550},
                                            {"faded", 2730},
                                            {"out", 2930}}));
}

TEST_F(BrightnessHUDWindowControllerTest, KeyAfterTheFadeButBeforeHidingKeepsTheCard) {
    controller->present(feedback("40%"));
    queue.advance(1.5); // faded at 1.43, would be ordered out at 1.63
    ASSERT_EQ(panel->alpha, 0);

    controller->present(feedback("45%"));
    EXPECT_EQ(panel->alpha, 1);
    queue.advance(10);
    // The fade had already ended, so there is no interruption here, but the pending ordering out
    // at 1630 must be dropped. The next fade is due at 1500 + 1250 = 2750.
    EXPECT_EQ(events(), (std::vector<Event>{{"front", 0},
                                            {"fade", 1250},
                                            {"faded", 1430},
                                            {"front", 1500},
                                            {"fade", 2750},
                                            {"faded", 2930},
                                            {"out", 3130}}));
}

TEST_F(BrightnessHUDWindowControllerTest, OnePanelAndViewModelAreReusedForEveryKey) {
    const auto first = feedback("40%");
    const auto second = feedback("45%");
    controller->present(first);
    ASSERT_NE(hostedModel, nullptr);
    EXPECT_EQ(hostedModel->feedback.value(), first);

    std::vector<BrightnessHotKeyFeedback> seen;
    // Subscribing delivers the current value at once, which is why the first record is already in
    // the list before the second key.
    auto subscription = hostedModel->feedback.subscribe([&](const auto& value) { seen.push_back(value); });
    controller->present(second);
    // Lets the card fade and hide, so the third key also proves that a hidden panel is reused
    // instead of being made again.
    queue.advance(10);
    controller->present(first);

    EXPECT_EQ(panelsMade, 1);
    EXPECT_EQ(controller->panel(), panel);
    EXPECT_EQ(controller->viewModel(), hostedModel);
    EXPECT_EQ(seen, (std::vector<BrightnessHotKeyFeedback>{first, second, first}));
}

TEST_F(BrightnessHUDWindowControllerTest, CardIsPlacedOnTheScreenOfTheDisplay) {
    controller->present(feedback("40%", 2));
    // Visible frame 0,1230 2560x1410: lift 117.5, bottom 2522.5, made integral outwards.
    EXPECT_EQ(panel->frame, (DisplayRect{1140, 2390, 280, 133}));

    controller->present(feedback("41%", 1));
    EXPECT_EQ(panel->frame, (DisplayRect{820, 968, 280, 132}));
    // Redrawn at once only while the card is already up.
    EXPECT_EQ(panel->frameRedraws, (std::vector<bool>{false, true}));
}

TEST_F(BrightnessHUDWindowControllerTest, FeedbackWithoutDisplayGoesToTheScreenUnderThePointerElseMain) {
    // Lies within the second screen, which covers y from 1200 to 2640.
    mouse = DisplayPoint{50, 2000};
    controller->present(feedback("40%", std::nullopt));
    EXPECT_EQ(panel->frame, (DisplayRect{1140, 2390, 280, 133}));

    mouse = DisplayPoint{-500, -500};
    controller->present(feedback("41%", std::nullopt));
    EXPECT_EQ(panel->frame, (DisplayRect{820, 968, 280, 132}));

    mouse.reset();
    // No screen has number 7 and there is no pointer, so both earlier choices fail and the main
    // screen is used.
    controller->present(feedback("42%", 7));
    EXPECT_EQ(panel->frame, (DisplayRect{820, 968, 280, 132}));
}

TEST_F(BrightnessHUDWindowControllerTest, WithoutScreensTheCardKeepsItsFrame) {
    controller->present(feedback("40%", 2));
    screens.clear();
    controller->present(feedback("41%", 1));
    EXPECT_EQ(panel->frame, (DisplayRect{1140, 2390, 280, 133}));
    // The second key did not set a frame at all, but it still shows the card where it was.
    EXPECT_EQ(panel->frameRedraws.size(), 1U);
    EXPECT_TRUE(panel->visible);
}

TEST_F(BrightnessHUDWindowControllerTest, ReleasedControllerLeavesNothingBehind) {
    controller->present(feedback("40%"));
    // Holds the panel so that its events can be read after the controller is gone.
    const auto keptPanel = panel;
    controller.reset();

    queue.advance(10);
    // The pending dismissal was cancelled: no fade, no ordering out.
    EXPECT_EQ(keptPanel->events, (std::vector<Event>{{"front", 0}}));
    EXPECT_EQ(queue.pendingTaskCount(), 0U);
}

TEST_F(BrightnessHUDWindowControllerTest, ReleasedControllerDuringTheFadeDoesNotHideTheCardLater) {
    controller->present(feedback("40%"));
    queue.advance(1.3);
    const auto keptPanel = panel;
    controller.reset();
    queue.advance(10);
    // The fade had already begun, so it runs to its end on the queue. The step after it belongs to
    // the controller and no longer happens.
    EXPECT_EQ(keptPanel->events, (std::vector<Event>{{"front", 0}, {"fade", 1250}, {"faded", 1430}}));
}

TEST_F(BrightnessHUDWindowControllerTest, PanelThatCannotBeMadeShowsNothingAndIsTriedAgain) {
    int attempts = 0;
    // A second controller on the same queue; the one from the fixture presents nothing here, so
    // the task count below reflects this one.
    BrightnessHUDWindowController failing(
        queue, BrightnessHUDScreenEnvironment{[this] { return screens; }, [this] { return mouse; }},
        [&](std::shared_ptr<BrightnessHUDViewModel>) -> std::shared_ptr<BrightnessHUDPanel> {
            ++attempts;
            return nullptr;
        });
    failing.present(feedback("40%"));
    failing.present(feedback("41%"));
    // A failed attempt is not remembered, so each key asks the factory again. No view model is
    // kept and no dismissal is scheduled for a panel that does not exist.
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(failing.panel(), nullptr);
    EXPECT_EQ(failing.viewModel(), nullptr);
    EXPECT_FALSE(failing.hasPendingDismissal());
    EXPECT_EQ(queue.pendingTaskCount(), 0U);
}

} // namespace
} // namespace ulvo
