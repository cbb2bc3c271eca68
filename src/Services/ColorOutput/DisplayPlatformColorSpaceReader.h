#pragma once

#include <memory>

#include "Platform/DisplayPlatform.h"
#include "Services/ColorOutput/DisplayColorSpaceReading.h"

namespace ulvo {

// Reads a display's colour-space name from the display platform. Holds nothing but the platform;
// may be called from any thread.
class DisplayPlatformColorSpaceReader final : public DisplayColorSpaceReading {
public:
    explicit DisplayPlatformColorSpaceReader(std::shared_ptr<platform::DisplayPlatform> displays);

    std::optional<std::string> colorSpaceName(DisplayID displayID) const override;

private:
    std::shared_ptr<platform::DisplayPlatform> displays_;
};

} // namespace ulvo
