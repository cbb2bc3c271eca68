/*
 * Declares the builder that answers both cheap refreshes from the display manager and the previous
 * snapshots passed to each call, keeping no snapshots itself.
 */
#pragma once

#include <memory>

#include "Services/Brightness/BrightnessControlling.h"
#include "Services/Displays/DisplayManaging.h"
#include "Services/Displays/DisplaySnapshotBuilding.h"

namespace ulvo {

class DisplaySnapshotBuilder final : public DisplaySnapshotBuilding {
public:
    // Neither pointer may be null: both snapshot methods dereference them without a check.
    DisplaySnapshotBuilder(std::shared_ptr<DisplayManaging> displayManager,
                           std::shared_ptr<BrightnessControlling> brightnessController);

    std::vector<DisplaySnapshot> passiveDisplaySnapshots(
        const std::vector<DisplaySnapshot>& previousDisplays,
        const std::map<DisplayID, std::string>& screenNamesByDisplayID) override;
    std::vector<DisplaySnapshot> lightweightDisplaySnapshots(
        const std::vector<DisplaySnapshot>& previousDisplays,
        const std::map<DisplayID, std::string>& screenNamesByDisplayID) override;

private:
    std::shared_ptr<DisplayManaging> displayManager_;
    // Not called by the builder itself, only handed to the manager's activeDisplays.
    std::shared_ptr<BrightnessControlling> brightnessController_;
};

} // namespace ulvo
