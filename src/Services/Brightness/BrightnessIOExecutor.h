#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Models/DisplayControlError.h"
#include "Models/DisplayID.h"
#include "Services/Brightness/BrightnessControlling.h"
#include "Foundation/PendingResult.h"
#include "Foundation/SerialExecutor.h"

namespace ulvo {

// Runs brightness writes off the main thread on one serial lane per display, so that a slow
// backlight call never blocks the interface or another display: writes to one display run one at
// a time in submission order, writes to different displays in parallel. Lanes are created on
// first use and kept for the life of the executor.
class BrightnessIOExecutor {
public:
    // The application's reverse-DNS prefix that starts every lane label.
    static constexpr std::string_view applicationLabelPrefix = "com.pelloran.ulvo";

    // `executesInline` runs each write on the caller's thread instead of a lane; the system's own
    // executor never does.
    explicit BrightnessIOExecutor(bool executesInline = false,
                                  std::string labelPrefix = std::string(applicationLabelPrefix));
    BrightnessIOExecutor(const BrightnessIOExecutor&) = delete;
    BrightnessIOExecutor& operator=(const BrightnessIOExecutor&) = delete;
    // Lets the queued writes finish, then ends the lanes.
    ~BrightnessIOExecutor();

    // Runs controller->setBrightness(displayID, value) on the display's lane. The result is
    // resolved exactly once, on the lane, with the controller's outcome (nothing when written).
    PendingResult<std::optional<DisplayControlError>> setBrightness(std::shared_ptr<BrightnessControlling> controller,
                                                                    DisplayID displayID, double value);

    // "<prefix>.brightness-io.<display number>".
    static std::string laneLabel(std::string_view prefix, DisplayID displayID);

    // The labels of the lanes created so far, by display number.
    std::map<DisplayID, std::string> laneLabels() const;

private:
    SerialExecutor& lane(DisplayID displayID);

    const bool executesInline_;
    const std::string labelPrefix_;
    mutable std::mutex lock_;
    std::map<DisplayID, std::unique_ptr<SerialExecutor>> lanes_;
};

} // namespace ulvo
