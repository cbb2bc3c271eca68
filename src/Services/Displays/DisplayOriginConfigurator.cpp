#include "Services/Displays/DisplayOriginConfigurator.h"

#include <utility>
#include <variant>

#include "Services/Displays/DisplayManager.h"

namespace ulvo {

DisplayOriginConfigurator::DisplayOriginConfigurator(std::shared_ptr<platform::DisplayPlatform> platform)
    : platform_(std::move(platform)) {}

std::optional<DisplayControlError> DisplayOriginConfigurator::moveDisplayOrigin(DisplayID displayID,
                                                                                DisplayLayoutPoint origin) {
    const auto validated = DisplayManager::validatedOriginCoordinates(platform::PlatformPoint{origin.x, origin.y});
    if (const auto* error = std::get_if<DisplayControlError>(&validated)) {
        return *error;
    }
    const auto coordinates = std::get<DisplayOriginCoordinates>(validated);
    platform::DisplayConfigurationRef configuration = 0;
    const auto begun = platform_->beginConfiguration(&configuration);
    if (begun != platform::DisplayErrorCode::success || configuration == 0) {
        return DisplayControlError::displayService(begun);
    }
    const auto configured = platform_->configureOrigin(configuration, displayID, coordinates.x, coordinates.y);
    if (configured != platform::DisplayErrorCode::success) {
        // A refused origin must not leave the transaction open for the next move to inherit.
        (void)platform_->cancelConfiguration(configuration);
        return DisplayControlError::displayService(configured);
    }
    const auto completed =
        platform_->completeConfiguration(configuration, platform::DisplayConfigureOption::forSession);
    if (completed != platform::DisplayErrorCode::success) {
        return DisplayControlError::displayService(completed, platform_->lastConfigurationProblem());
    }
    return std::nullopt;
}

} // namespace ulvo
