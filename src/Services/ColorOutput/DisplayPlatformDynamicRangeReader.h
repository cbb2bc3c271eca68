#pragma once

#include <memory>

#include "Platform/DisplayPlatform.h"
#include "Services/ColorOutput/DisplayDynamicRangeReading.h"

namespace ulvo {

// Reads the dynamic range from the platform's screen list: the first screen that carries the
// display number decides, `hdr` when its largest colour component value is above 1.01 (a screen
// at exactly 1.01 still shows standard range). Holds nothing but the platform.
class DisplayPlatformDynamicRangeReader final : public DisplayDynamicRangeReading {
public:
    static constexpr double extendedRangeThreshold = 1.01;

    explicit DisplayPlatformDynamicRangeReader(std::shared_ptr<platform::DisplayPlatform> displays);

    std::optional<DisplayDynamicRange> dynamicRange(DisplayID displayID) const override;

private:
    std::shared_ptr<platform::DisplayPlatform> displays_;
};

} // namespace ulvo
