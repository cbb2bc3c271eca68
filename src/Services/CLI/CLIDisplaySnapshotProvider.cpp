#include "Services/CLI/CLIDisplaySnapshotProvider.h"

#include <utility>

#include "Services/Displays/DisplayManager.h"
#include "Services/Displays/DisplaySnapshotRequest.h"

namespace ulvo {

CLIDisplaySnapshotProvider::CLIDisplaySnapshotProvider(std::shared_ptr<platform::DisplayPlatform> displays)
    : displays_(std::move(displays)) {}

std::vector<DisplaySnapshot> CLIDisplaySnapshotProvider::activeCLIDisplays(BrightnessControlling& brightnessController,
                                                                           bool includeHardwareBrightness) {
    // The display manager reads exactly what the command line needs when asked for no modes:
    // the facts of each active display in list order, the screen name or the fallback name, and
    // the brightness through the controller, which drops a cached service whose read failed.
    // The names and the facts come from one reading of the desktop.
    const auto oneReading = displays_->holdReadings();
    DisplayManager manager(displays_);
    DisplaySnapshotRequest request;
    request.includeModes = false;
    request.includeHardwareBrightness = includeHardwareBrightness;
    request.screenNamesByDisplayID = manager.screenNamesByDisplayID();
    return manager.activeDisplays(brightnessController, request);
}

} // namespace ulvo
