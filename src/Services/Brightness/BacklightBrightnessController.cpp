#include "Services/Brightness/BacklightBrightnessController.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace ulvo {
namespace {

// Gives a borrowed backlight device back to the cache on every path out.
class BorrowedBacklight {
public:
    BorrowedBacklight(BacklightCache& cache, platform::BacklightHandle device)
        : cache_(cache), service_(device) {}
    BorrowedBacklight(const BorrowedBacklight&) = delete;
    BorrowedBacklight& operator=(const BorrowedBacklight&) = delete;
    ~BorrowedBacklight() { cache_.release(service_); }

    platform::BacklightHandle handle() const { return service_; }

private:
    BacklightCache& cache_;
    platform::BacklightHandle service_;
};

// The level as the backlight reports it: the device holds a float, and 0.52F widened as it is
// reads 0.5199999809265137, a number the user never set and that no later write compares equal
// to. The float's shortest decimal text, read as a double, is the level it stands for.
double reportedLevel(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double level = value;
    if (written.ec == std::errc()) std::from_chars(text, written.ptr, level);
    return level;
}

} // namespace

std::optional<platform::BacklightHandle> BacklightBrightnessController::borrowBacklight(DisplayID displayID) {
    // A display event (every mode switch makes one) drops the display's backlight and may do so
    // while this borrow resolves it: the borrow then gives nothing rather than a device found for
    // the connection before. Nothing failed on the device, so it is resolved once more for the
    // display as it is now; otherwise a panel with a backlight would read as having none, and its
    // brightness control would vanish until the next refresh.
    const auto generation = backlightCache_->invalidationGeneration(displayID);
    if (auto borrowed = backlightCache_->borrowBacklight(displayID)) return borrowed;
    if (backlightCache_->invalidationGeneration(displayID) == generation) return std::nullopt;
    return backlightCache_->borrowBacklight(displayID);
}

BacklightBrightnessController::BacklightBrightnessController(std::shared_ptr<BacklightCache> backlightCache,
                                                             std::shared_ptr<platform::BacklightPlatform> backlight)
    : backlightCache_(std::move(backlightCache)), backlight_(std::move(backlight)) {}

float BacklightBrightnessController::limitedBrightness(double value) {
    // Not a number at all: the neutral, full level. Minus infinity is at most 0 like any other
    // value, and plus infinity above 1.
    if (std::isnan(value)) {
        return 1.0F;
    }
    if (value <= 0) {
        return 0.0F;
    }
    if (value > 1) {
        return 1.0F;
    }
    return static_cast<float>(value);
}

std::optional<DisplayControlError> BacklightBrightnessController::setBrightness(DisplayID displayID, double value) {
    const auto borrowed = borrowBacklight(displayID);
    if (!borrowed) {
        return DisplayControlError::brightnessUnsupported();
    }
    const BorrowedBacklight device(*backlightCache_, *borrowed);
    const auto result = backlight_->setFloatParameter(device.handle(), 0, platform::backlightBrightnessParameter,
                                                      limitedBrightness(value));
    if (result != platform::BacklightResultCode::success) {
        // Refused access is said in words: which file, why, what to do.
        auto problem = backlight_->accessProblem(device.handle());
        backlightCache_->invalidate(displayID, device.handle());
        if (problem) return DisplayControlError::hardwareAccess(std::move(*problem));
        return DisplayControlError::backlightService(result);
    }
    return std::nullopt;
}

std::optional<double> BacklightBrightnessController::brightness(DisplayID displayID) {
    const auto borrowed = borrowBacklight(displayID);
    if (!borrowed) {
        return std::nullopt;
    }
    const BorrowedBacklight device(*backlightCache_, *borrowed);
    const auto result = backlight_->getFloatParameter(device.handle(), 0, platform::backlightBrightnessParameter);
    if (result.error != platform::BacklightResultCode::success) {
        backlightCache_->invalidate(displayID, device.handle());
        return std::nullopt;
    }
    // A level that is not a number would make every later snapshot differ from itself; the
    // backlight device answered, so it stays cached.
    if (!std::isfinite(result.value)) {
        return std::nullopt;
    }
    return reportedLevel(result.value);
}

} // namespace ulvo
