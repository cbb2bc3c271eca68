/*
 * Looks the display up in the platform's screen list and compares that screen's largest component
 * value with the threshold to choose the range.
 */
#include "Services/ColorOutput/DisplayPlatformDynamicRangeReader.h"

#include <utility>

namespace ulvo {

DisplayPlatformDynamicRangeReader::DisplayPlatformDynamicRangeReader(
    std::shared_ptr<platform::DisplayPlatform> displays)
    : displays_(std::move(displays)) {}

std::optional<DisplayDynamicRange> DisplayPlatformDynamicRangeReader::dynamicRange(DisplayID displayID) const {
    if (!displays_) {
        return std::nullopt;
    }
    for (const auto& screen : displays_->screens()) {
        // A screen without a number is passed over; that test must come first, since dereferencing
        // an empty optional is undefined.
        if (screen.screenNumber && *screen.screenNumber == displayID) {
            return screen.maximumExtendedDynamicRangeColorComponentValue > extendedRangeThreshold
                       ? DisplayDynamicRange::hdr
                       : DisplayDynamicRange::sdr;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
