#pragma once

#include <memory>

#include "Platform/DisplayPlatform.h"
#include "Services/CLI/CLIDisplaySnapshotProviding.h"

namespace ulvo {

// The command line's display reader over the display platform. A display the screen list does
// not name is called "Built-in Display" when it is built in and "Display <number>" otherwise.
class CLIDisplaySnapshotProvider final : public CLIDisplaySnapshotProviding {
public:
    explicit CLIDisplaySnapshotProvider(std::shared_ptr<platform::DisplayPlatform> displays);

    std::vector<DisplaySnapshot> activeCLIDisplays(BrightnessControlling& brightnessController,
                                                   bool includeHardwareBrightness) override;

private:
    std::shared_ptr<platform::DisplayPlatform> displays_;
};

} // namespace ulvo
