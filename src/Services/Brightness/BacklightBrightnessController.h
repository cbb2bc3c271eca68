#pragma once

#include <memory>
#include <optional>

#include "Platform/BacklightPlatform.h"
#include "Services/Brightness/BacklightCache.h"
#include "Services/Brightness/BrightnessControlling.h"

namespace ulvo {

// Reads and writes the "brightness" parameter of a display's backlight device, borrowed from the
// shared backlight device cache. A failed read or write drops the cached backlight device so the next operation
// resolves it again; nothing is retried. A borrow that lost its device to a display event while it
// resolved it (no read or write was made yet) resolves once more. Safe from any thread.
class BacklightBrightnessController final : public BrightnessControlling {
public:
    BacklightBrightnessController(std::shared_ptr<BacklightCache> backlightCache,
                                  std::shared_ptr<platform::BacklightPlatform> backlight);

    // brightnessUnsupported when the display has no backlight device; backlightService(code) when the backlight device refuses.
    [[nodiscard]] std::optional<DisplayControlError> setBrightness(DisplayID displayID, double value) override;
    // The value as the backlight device reports it, not limited; nothing without a backlight device, when the read
    // fails or when the backlight device reports a value that is not finite.
    std::optional<double> brightness(DisplayID displayID) override;

    const std::shared_ptr<BacklightCache>& backlightCache() const { return backlightCache_; }

    // The level actually written for a requested value: limited to 0...1 (minus infinity gives 0,
    // plus infinity 1), and 1 (the neutral, full level) for a value that is not a number.
    static float limitedBrightness(double value);

private:
    std::optional<platform::BacklightHandle> borrowBacklight(DisplayID displayID);

    std::shared_ptr<BacklightCache> backlightCache_;
    std::shared_ptr<platform::BacklightPlatform> backlight_;
};

} // namespace ulvo
