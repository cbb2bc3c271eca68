#pragma once

#include <memory>

#include "Services/Brightness/BrightnessControlling.h"
#include "Services/ColorProfiles/ColorProfileManaging.h"
#include "Services/Displays/DisplayManaging.h"
#include "Services/Displays/DisplayRefreshCollecting.h"
#include "Foundation/Executor.h"

namespace ulvo {

// The full refresh: reads the displays with modes and brightness and asks the colour-profile
// manager for each display's state, all on the shared background executor. A display whose state
// cannot be read gets an unavailable state carrying the error's text.
class SystemDisplayRefreshCollector final : public DisplayRefreshCollecting {
public:
    SystemDisplayRefreshCollector(std::shared_ptr<DisplayManaging> displayManager,
                                  std::shared_ptr<BrightnessControlling> brightnessController,
                                  std::shared_ptr<ColorProfileManaging> colorProfileManager,
                                  std::shared_ptr<Executor> backgroundExecutor);

    PendingResult<DisplayFullRefreshResult> collectFullRefresh(
        const std::map<DisplayID, std::string>& screenNamesByDisplayID) override;

private:
    std::shared_ptr<DisplayManaging> displayManager_;
    std::shared_ptr<BrightnessControlling> brightnessController_;
    std::shared_ptr<ColorProfileManaging> colorProfileManager_;
    std::shared_ptr<Executor> backgroundExecutor_;
};

} // namespace ulvo
