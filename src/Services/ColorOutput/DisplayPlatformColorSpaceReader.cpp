/*
 * Asks the platform for a display's colour-space name and trims it, giving the same empty result
 * for a missing platform, a missing name and a blank one.
 */
#include "Services/ColorOutput/DisplayPlatformColorSpaceReader.h"

#include <utility>

#include "Models/UnicodeText.h"

namespace ulvo {

DisplayPlatformColorSpaceReader::DisplayPlatformColorSpaceReader(std::shared_ptr<platform::DisplayPlatform> displays)
    : displays_(std::move(displays)) {}

std::optional<std::string> DisplayPlatformColorSpaceReader::colorSpaceName(DisplayID displayID) const {
    if (!displays_) {
        return std::nullopt;
    }
    const auto name = displays_->colorSpaceName(displayID);
    if (!name) {
        return std::nullopt;
    }
    auto trimmed = unicode::trimmingWhitespaceAndNewlines(*name);
    // Tested after trimming, so a name of spaces alone counts as none.
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace ulvo
