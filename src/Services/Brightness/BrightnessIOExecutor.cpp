/*
 * Runs brightness writes on a separate executor per display, created on first use, and reports
 * each outcome through a PendingResult. With inline execution the write runs on the calling thread
 * and no lane is created.
 */
#include "Services/Brightness/BrightnessIOExecutor.h"

#include <utility>

namespace ulvo {

BrightnessIOExecutor::BrightnessIOExecutor(bool executesInline, std::string labelPrefix)
    : executesInline_(executesInline), labelPrefix_(std::move(labelPrefix)) {}

BrightnessIOExecutor::~BrightnessIOExecutor() {
    std::map<DisplayID, std::unique_ptr<SerialExecutor>> lanes;
    {
        std::lock_guard guard(lock_);
        // The lanes are taken out under the lock but shut down after it is freed, so a shutdown
        // does not hold up code that needs the lock.
        lanes.swap(lanes_);
    }
    for (auto& [displayID, lane] : lanes) {
        lane->shutdown();
    }
}

// For example, prefix "app" and display 5 give "app.brightness-io.5".
std::string BrightnessIOExecutor::laneLabel(std::string_view prefix, DisplayID displayID) {
    return std::string(prefix) + ".brightness-io." + std::to_string(displayID);
}

std::map<DisplayID, std::string> BrightnessIOExecutor::laneLabels() const {
    std::lock_guard guard(lock_);
    std::map<DisplayID, std::string> labels;
    for (const auto& [displayID, lane] : lanes_) {
        labels.emplace(displayID, lane->label());
    }
    return labels;
}

SerialExecutor& BrightnessIOExecutor::lane(DisplayID displayID) {
    std::lock_guard guard(lock_);
    auto& lane = lanes_[displayID];
    if (!lane) {
        lane = std::make_unique<SerialExecutor>(laneLabel(labelPrefix_, displayID));
    }
    // The reference outlives the lock because the map holds lanes by pointer and only the
    // destructor takes them out.
    return *lane;
}

PendingResult<std::optional<DisplayControlError>> BrightnessIOExecutor::setBrightness(
    std::shared_ptr<BrightnessControlling> controller, DisplayID displayID, double value) {
    PendingResult<std::optional<DisplayControlError>> outcome;
    // The closure shares ownership of the controller, keeping it alive until a queued write has
    // run.
    auto write = [controller = std::move(controller), displayID, value, outcome] {
        outcome.resolve(controller->setBrightness(displayID, value));
    };
    if (executesInline_) {
        write();
        return outcome;
    }
    // The closure is passed without a move so that it can still be called below if the lane
    // refuses it.
    if (!lane(displayID).execute(write)) {
        // Only a lane that is shutting down refuses work; the caller must still hear back, so the
        // write runs here instead.
        write();
    }
    return outcome;
}

} // namespace ulvo
