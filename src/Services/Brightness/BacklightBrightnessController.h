#pragma once

#include <memory>
#include <optional>

#include "Platform/BacklightPlatform.h"
#include "Services/Brightness/BacklightDisplayServiceCache.h"
#include "Services/Brightness/BrightnessControlling.h"

namespace ulvo {

// Reads and writes the "brightness" parameter of a display's backlight service, borrowed from the
// shared service cache. A failed read or write drops the cached service so the next operation
// resolves it again; nothing is retried. Safe from any thread.
class BacklightBrightnessController final : public BrightnessControlling {
public:
    BacklightBrightnessController(std::shared_ptr<BacklightDisplayServiceCache> serviceCache,
                                  std::shared_ptr<platform::BacklightPlatform> backlight);

    // brightnessUnsupported when the display has no service; backlightService(code) when the service refuses.
    [[nodiscard]] std::optional<DisplayControlError> setBrightness(DisplayID displayID, double value) override;
    // The value as the service reports it, not limited; nothing without a service, when the read
    // fails or when the service reports a value that is not finite.
    std::optional<double> brightness(DisplayID displayID) override;

    const std::shared_ptr<BacklightDisplayServiceCache>& serviceCache() const { return serviceCache_; }

    // The level actually written for a requested value: limited to 0...1, and 1 (the neutral,
    // full level, which never blanks the panel) for a value that is not finite.
    static float limitedBrightness(double value);

private:
    std::shared_ptr<BacklightDisplayServiceCache> serviceCache_;
    std::shared_ptr<platform::BacklightPlatform> backlight_;
};

} // namespace ulvo
