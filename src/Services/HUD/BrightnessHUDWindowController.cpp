/*
 * Shows the card on each present() and hides it through a chain of delayed steps: wait, fade,
 * wait, order out. A new present() cancels the previous chain before it starts its own, and each
 * step checks that its task is still current before touching the panel. The panel, the view model
 * and the current task live together in one State.
 */
#include "Services/HUD/BrightnessHUDWindowController.h"

#include <utility>

#include "Services/HUD/BrightnessHUDLayout.h"

namespace ulvo {

// One run of the hide timeline. The flag is needed besides the wait because during the fade no
// queue wait is pending: the panel's completion then has only `cancelled` to tell it to stop.
struct BrightnessHUDWindowController::DismissalTask {
    bool cancelled = false;
    // The wait under way, if any.
    ScheduledTask wait;

    void cancel() {
        cancelled = true;
        wait.cancel();
    }
};

struct BrightnessHUDWindowController::State {
    std::shared_ptr<BrightnessHUDPanel> panel;
    std::shared_ptr<BrightnessHUDViewModel> viewModel;
    std::shared_ptr<DismissalTask> dismissalTask;
};

BrightnessHUDWindowController::BrightnessHUDWindowController(MainQueue& mainQueue,
                                                             BrightnessHUDScreenEnvironment screenProvider,
                                                             PanelFactory makePanel)
    : mainQueue_(mainQueue), screenProvider_(std::move(screenProvider)), makePanel_(std::move(makePanel)),
      state_(std::make_shared<State>()) {}

BrightnessHUDWindowController::~BrightnessHUDWindowController() {
    // Ends the timeline even if a step holds the task at this moment.
    if (state_->dismissalTask) {
        state_->dismissalTask->cancel();
    }
}

std::optional<BrightnessHUDScreen> BrightnessHUDWindowController::targetScreen(
    const std::optional<DisplayID>& displayID) const {
    // An unset function counts as no screens or no pointer, so the choice falls to the next rule.
    const auto screens = screenProvider_.screens ? screenProvider_.screens() : std::vector<BrightnessHUDScreen>{};
    const auto mouseLocation = screenProvider_.mouseLocation ? screenProvider_.mouseLocation() : std::nullopt;
    return BrightnessHUDLayout::targetScreen(screens, displayID, mouseLocation);
}

std::shared_ptr<BrightnessHUDPanel> BrightnessHUDWindowController::panel() const {
    return state_->panel;
}

std::shared_ptr<BrightnessHUDViewModel> BrightnessHUDWindowController::viewModel() const {
    return state_->viewModel;
}

bool BrightnessHUDWindowController::hasPendingDismissal() const {
    // The task is cleared only after ordering out, so this stays true through the fade and the
    // wait after it.
    return state_->dismissalTask != nullptr;
}

void BrightnessHUDWindowController::present(const BrightnessHotKeyFeedback& feedback) {
    if (!state_->panel || !state_->viewModel) {
        auto viewModel = std::make_shared<BrightnessHUDViewModel>(feedback);
        auto panel = makePanel_ ? makePanel_(viewModel) : nullptr;
        // Nothing is stored when no panel could be made, so the next feedback tries again with a
        // new view model.
        if (!panel) {
            return;
        }
        state_->viewModel = std::move(viewModel);
        state_->panel = std::move(panel);
    }
    const auto panel = state_->panel;
    state_->viewModel->update(feedback);

    // Without a screen the card stays where it was.
    if (const auto screen = targetScreen(feedback.displayID)) {
        if (const auto frame = BrightnessHUDLayout::frame(screen->visibleFrame)) {
            // A hidden panel is not asked to redraw at once.
            panel->setFrame(*frame, panel->isVisible());
        }
    }

    // Cancelled before the opacity is set, because setAlphaValue() ends a running fade; if that
    // runs the fade's completion, the cancelled task makes it do nothing.
    if (state_->dismissalTask) {
        state_->dismissalTask->cancel();
    }
    panel->setAlphaValue(1);
    panel->orderFrontRegardless();

    // The steps hold the task, the panel and the controller's state only weakly: only the
    // controller keeps the current task, so a replaced task is gone as well as cancelled, and
    // nothing here outlives the controller. A cancelled task stops at its next step and never
    // orders the panel out.
    auto task = std::make_shared<DismissalTask>();
    state_->dismissalTask = task;
    const std::weak_ptr<DismissalTask> weakTask = task;
    const std::weak_ptr<BrightnessHUDPanel> weakPanel = panel;
    const std::weak_ptr<State> weakState = state_;
    MainQueue* const mainQueue = &mainQueue_;

    // Yields the task only while it is alive and not cancelled; the returned pointer keeps it
    // alive for the rest of the step.
    auto current = [weakTask]() -> std::shared_ptr<DismissalTask> {
        auto task = weakTask.lock();
        return task && !task->cancelled ? task : nullptr;
    };
    auto orderOut = [current, weakPanel, weakState] {
        const auto task = current();
        if (!task) {
            return;
        }
        if (const auto panel = weakPanel.lock()) {
            panel->orderOut();
            // Opacity is restored only once the panel is hidden, so the card does not flash back
            // after its fade.
            panel->setAlphaValue(1);
        }
        // Clears the task only if it is still this one, so a successor stored in the meantime is
        // kept.
        if (const auto state = weakState.lock(); state && state->dismissalTask == task) {
            state->dismissalTask.reset();
        }
    };
    auto fade = [current, weakPanel, mainQueue, orderOut = std::move(orderOut)]() mutable {
        if (!current()) {
            return;
        }
        const auto panel = weakPanel.lock();
        if (!panel) {
            return;
        }
        panel->fadeOut(BrightnessHUDLayout::fadeDuration,
                       [current, mainQueue, orderOut = std::move(orderOut)]() mutable {
                           const auto task = current();
                           if (!task) {
                               return;
                           }
                           // Stored in the same field as the finished first wait, so cancel()
                           // reaches whichever wait is pending.
                           task->wait = mainQueue->postAfter(BrightnessHUDLayout::orderOutDelay, std::move(orderOut));
                       });
    };
    // Measured from the key: the fade starts at 1.25 s, ends at 1.43 s, and the panel is ordered
    // out at 1.63 s.
    task->wait = mainQueue_.postAfter(BrightnessHUDLayout::visibleDuration, std::move(fade));
}

} // namespace ulvo
