#pragma once

#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/Preferences/Preferences.h"

namespace ulvo::test {

// Connected displays for import tests: one monitor with a serial number, one without serial
// whose name is its own, and two look-alike monitors that share an identity.
struct ImportDesk {
    DisplaySnapshot serialMonitor = externalDisplay(2, "Left", 11, {-2560, 0, 2560, 1440});
    DisplaySnapshot soloMonitor = externalDisplay(3, "Solo", 0, {1512, 0, 1920, 1080});
    DisplaySnapshot twinA = externalDisplay(4, "Twin", 0, {0, -1080, 1920, 1080});
    DisplaySnapshot twinB = externalDisplay(5, "Twin", 0, {1920, -1080, 1920, 1080});

    std::string serial() const { return DisplayIdentity::of(serialMonitor).rawValue; }
    std::string solo() const { return DisplayIdentity::of(soloMonitor).rawValue; }
    std::string twin() const { return DisplayIdentity::of(twinA).rawValue; }
    std::string soloAliasKey() const { return DisplayIdentityDescriptorBuilder::aliasKey(soloMonitor); }

    std::vector<DisplaySnapshot> displays() const { return {serialMonitor, soloMonitor, twinA, twinB}; }
};

inline ColorAdjustment warmAdjustment(double warmth) {
    ColorAdjustment adjustment;
    adjustment.warmth = warmth;
    return adjustment;
}

} // namespace ulvo::test
