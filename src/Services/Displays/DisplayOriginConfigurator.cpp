/*
 * Reads where the active displays sit and moves displays within one platform configuration. A move
 * runs in two phases: every origin is first converted to integers in a local list, and only then
 * is a configuration begun, filled from that list and completed. One unusable origin therefore
 * ends the whole move before the platform is asked to change anything.
 */
#include "Services/Displays/DisplayOriginConfigurator.h"

#include <utility>
#include <variant>
#include <vector>

#include "Services/Displays/DisplayManager.h"

namespace ulvo {

DisplayOriginConfigurator::DisplayOriginConfigurator(std::shared_ptr<platform::DisplayPlatform> platform)
    : platform_(std::move(platform)) {}

DisplayOrigins DisplayOriginConfigurator::currentDisplayOrigins() {
    // Every display from one reading of the desktop: the arrangement as it stands at one moment.
    const auto oneReading = platform_->holdReadings();
    // The hold is a named local so that it lives until the function returns; as a discarded
    // temporary it would be gone before the list and the bounds are read.
    const auto list = platform_->activeDisplayList();
    DisplayOrigins origins;
    if (list.error != platform::DisplayErrorCode::success) {
        return origins;
    }
    for (const auto displayID : list.displays) {
        const auto bounds = platform_->bounds(displayID);
        origins.emplace_back(displayID, DisplayLayoutPoint{bounds.x, bounds.y});
    }
    return origins;
}

std::optional<DisplayControlError> DisplayOriginConfigurator::moveDisplayOrigins(const DisplayOrigins& origins) {
    std::vector<std::pair<DisplayID, DisplayOriginCoordinates>> moves;
    for (const auto& [displayID, origin] : origins) {
        const auto validated = DisplayManager::validatedOriginCoordinates(platform::PlatformPoint{origin.x, origin.y});
        if (const auto* error = std::get_if<DisplayControlError>(&validated)) {
            return *error;
        }
        moves.emplace_back(displayID, std::get<DisplayOriginCoordinates>(validated));
    }
    // An empty move counts as done and opens no configuration.
    if (moves.empty()) {
        return std::nullopt;
    }
    platform::DisplayConfigurationRef configuration = 0;
    const auto begun = platform_->beginConfiguration(&configuration);
    // The handle starts at 0, so a begin that reports success without setting it is still treated
    // as a failure.
    if (begun != platform::DisplayErrorCode::success || configuration == 0) {
        return DisplayControlError::displayService(begun);
    }
    for (const auto& [displayID, coordinates] : moves) {
        const auto configured = platform_->configureOrigin(configuration, displayID, coordinates.x, coordinates.y);
        if (configured != platform::DisplayErrorCode::success) {
            // A refused origin must not leave the transaction open for the next move to inherit.
            (void)platform_->cancelConfiguration(configuration);
            return DisplayControlError::displayService(configured);
        }
    }
    const auto completed =
        platform_->completeConfiguration(configuration, platform::DisplayConfigureOption::forSession);
    // Unlike the begin and configure errors, this one also carries lastConfigurationProblem, read
    // straight after the failed completion.
    if (completed != platform::DisplayErrorCode::success) {
        return DisplayControlError::displayService(completed, platform_->lastConfigurationProblem());
    }
    return std::nullopt;
}

} // namespace ulvo
