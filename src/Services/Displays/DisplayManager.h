#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Platform/DisplayPlatform.h"
#include "Services/Displays/DisplayManaging.h"
#include "Services/Displays/DisplayOriginCoordinates.h"

namespace ulvo {

// Reads the active displays, their modes and names from the display platform and turns them into
// snapshots; displays without an EDID that would share an identity are told apart by the
// desktop's serial text, else their connector (DisplaySnapshot::twinDistinction). Holds nothing but the platform; safe from any thread (the screen names are read on
// the main thread by convention of the callers).
class DisplayManager final : public DisplayManaging {
public:
    explicit DisplayManager(std::shared_ptr<platform::DisplayPlatform> platform);

    std::vector<DisplaySnapshot> activeDisplays(BrightnessControlling& brightnessController,
                                                const DisplaySnapshotRequest& request) override;
    std::map<DisplayID, std::string> screenNamesByDisplayID() override;
    [[nodiscard]] std::optional<DisplayControlError> setMode(const DisplayModeSnapshot& mode,
                                                             DisplayID displayID) override;
    [[nodiscard]] std::optional<DisplayControlError> keepAppliedConfiguration() override;

    // Every mode of the display, low-resolution duplicates of HiDPI modes included, as snapshots:
    // the first of several modes with the same id is kept, the one matching `currentMode` is
    // marked current, and the list is sorted by pixel width, pixel height and refresh rate, largest
    // first (ties keep the platform's order). Empty when the list cannot be read.
    std::vector<DisplayModeSnapshot> displayModes(DisplayID displayID,
                                                  const std::optional<platform::DisplayMode>& currentMode);

    // The first platform mode (in platform order) that the snapshot describes; refresh rates match
    // within 0.01 Hz.
    std::optional<platform::DisplayMode> findMode(const DisplayModeSnapshot& mode, DisplayID displayID);

    // The origin to hand to the display configuration: x and y rounded half away from zero, or
    // layoutUnsupported when either is not finite or does not fit a signed 32-bit number.
    static std::variant<DisplayOriginCoordinates, DisplayControlError> validatedOriginCoordinates(
        platform::PlatformPoint point);

private:
    std::shared_ptr<platform::DisplayPlatform> platform_;
};

} // namespace ulvo
