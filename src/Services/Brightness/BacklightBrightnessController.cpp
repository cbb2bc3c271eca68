#include "Services/Brightness/BacklightBrightnessController.h"

#include <cmath>
#include <utility>

namespace ulvo {
namespace {

// Gives a borrowed service back to the cache on every path out.
class BorrowedService {
public:
    BorrowedService(BacklightDisplayServiceCache& cache, platform::IOServiceHandle service)
        : cache_(cache), service_(service) {}
    BorrowedService(const BorrowedService&) = delete;
    BorrowedService& operator=(const BorrowedService&) = delete;
    ~BorrowedService() { cache_.release(service_); }

    platform::IOServiceHandle handle() const { return service_; }

private:
    BacklightDisplayServiceCache& cache_;
    platform::IOServiceHandle service_;
};

} // namespace

BacklightBrightnessController::BacklightBrightnessController(std::shared_ptr<BacklightDisplayServiceCache> serviceCache,
                                                             std::shared_ptr<platform::BacklightPlatform> backlight)
    : serviceCache_(std::move(serviceCache)), backlight_(std::move(backlight)) {}

float BacklightBrightnessController::limitedBrightness(double value) {
    if (!std::isfinite(value)) {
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
    const auto borrowed = serviceCache_->borrowService(displayID);
    if (!borrowed) {
        return DisplayControlError::brightnessUnsupported();
    }
    const BorrowedService service(*serviceCache_, *borrowed);
    const auto result = backlight_->setFloatParameter(service.handle(), 0, platform::backlightBrightnessParameter,
                                                      limitedBrightness(value));
    if (result != platform::BacklightResultCode::success) {
        // Refused access is said in words: which file, why, what to do.
        auto problem = backlight_->accessProblem(service.handle());
        serviceCache_->invalidate(displayID, service.handle());
        if (problem) return DisplayControlError::hardwareAccess(std::move(*problem));
        return DisplayControlError::backlightService(result);
    }
    return std::nullopt;
}

std::optional<double> BacklightBrightnessController::brightness(DisplayID displayID) {
    const auto borrowed = serviceCache_->borrowService(displayID);
    if (!borrowed) {
        return std::nullopt;
    }
    const BorrowedService service(*serviceCache_, *borrowed);
    const auto result = backlight_->getFloatParameter(service.handle(), 0, platform::backlightBrightnessParameter);
    if (result.error != platform::BacklightResultCode::success) {
        serviceCache_->invalidate(displayID, service.handle());
        return std::nullopt;
    }
    // A level that is not a number would make every later snapshot differ from itself; the
    // service answered, so it stays cached.
    if (!std::isfinite(result.value)) {
        return std::nullopt;
    }
    return static_cast<double>(result.value);
}

} // namespace ulvo
