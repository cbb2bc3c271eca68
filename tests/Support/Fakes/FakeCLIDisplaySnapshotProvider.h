#pragma once

#include <vector>

#include "Models/DisplaySnapshot.h"
#include "Services/CLI/CLIDisplaySnapshotProviding.h"

namespace ulvo::test {

// Hands out the displays it is given; records whether each request asked for brightness.
class FakeCLIDisplaySnapshotProvider final : public CLIDisplaySnapshotProviding {
public:
    std::vector<DisplaySnapshot> displays;
    std::vector<bool> brightnessRequests;

    std::vector<DisplaySnapshot> activeCLIDisplays(BrightnessControlling&, bool includeHardwareBrightness) override {
        brightnessRequests.push_back(includeHardwareBrightness);
        return displays;
    }
};

} // namespace ulvo::test
