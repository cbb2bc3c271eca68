/*
 * Runs a full display read as a background task and delivers it through a pending result. The task
 * reads the display list first, then asks for a colour-profile state for each display found, and
 * resolves the result once at the end. If the executor refuses the task, it runs on the calling
 * thread instead.
 */
#include "Services/Displays/SystemDisplayRefreshCollector.h"

#include <utility>
#include <variant>

namespace ulvo {
namespace {

DisplayColorProfileState unavailableState(DisplayID displayID, const ColorProfileError& error) {
    DisplayColorProfileState state;
    state.displayID = displayID;
    state.availability = DisplayColorProfileState::Availability::unavailable;
    state.message = error.errorDescription();
    return state;
}

DisplayFullRefreshResult collect(DisplayManaging& displayManager, BrightnessControlling& brightnessController,
                                 const ColorProfileManaging& colorProfileManager,
                                 const std::map<DisplayID, std::string>& screenNamesByDisplayID) {
    DisplayFullRefreshResult result;
    result.displays = displayManager.activeDisplays(brightnessController, {true, true, screenNamesByDisplayID});
    // Every listed display gets an entry in colorProfileStates: an error from one becomes an
    // unavailable state and the loop goes on to the next.
    for (const auto& display : result.displays) {
        auto state = colorProfileManager.profileState(display);
        if (const auto* error = std::get_if<ColorProfileError>(&state)) {
            result.colorProfileStates.insert_or_assign(display.id, unavailableState(display.id, *error));
        } else {
            result.colorProfileStates.insert_or_assign(display.id,
                                                       std::move(std::get<DisplayColorProfileState>(state)));
        }
    }
    return result;
}

} // namespace

SystemDisplayRefreshCollector::SystemDisplayRefreshCollector(
    std::shared_ptr<DisplayManaging> displayManager, std::shared_ptr<BrightnessControlling> brightnessController,
    std::shared_ptr<ColorProfileManaging> colorProfileManager, std::shared_ptr<Executor> backgroundExecutor)
    : displayManager_(std::move(displayManager)), brightnessController_(std::move(brightnessController)),
      colorProfileManager_(std::move(colorProfileManager)), backgroundExecutor_(std::move(backgroundExecutor)) {}

PendingResult<DisplayFullRefreshResult> SystemDisplayRefreshCollector::collectFullRefresh(
    const std::map<DisplayID, std::string>& screenNamesByDisplayID) {
    // The task captures a copy of this object and resolves that copy, which has to reach the one
    // returned to the caller. The names are copied too, since the caller's map may be gone by the
    // time the task runs.
    PendingResult<DisplayFullRefreshResult> pending;
    // The collector is long-lived (the composition root keeps it), but the task holds its own
    // references so that a collection in flight never outlives what it reads.
    auto task = [displayManager = displayManager_, brightnessController = brightnessController_,
                 colorProfileManager = colorProfileManager_, names = screenNamesByDisplayID, pending] {
        pending.resolve(collect(*displayManager, *brightnessController, *colorProfileManager, names));
    };
    // Passed without std::move because the task is needed again if execute returns false. In that
    // case the caller waits for the whole read and receives a result that is already resolved.
    if (!backgroundExecutor_->execute(task)) {
        // A pool that is shutting down refuses work; the refresh still completes, here.
        task();
    }
    return pending;
}

} // namespace ulvo
