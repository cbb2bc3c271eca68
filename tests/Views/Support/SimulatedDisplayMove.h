#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "Models/DisplaySnapshot.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"

namespace ulvo::test {

// Moves `display` of the simulated world 100 points to the right from outside the application, as
// another program or the desktop's own settings would move it; the store learns of it with its
// next read. A move the world refuses fails the test.
inline ::testing::AssertionResult moveSimulatedDisplayFromOutside(const DisplaySnapshot& display) {
    platform::sim::SimulatedDisplayPlatform world;
    platform::DisplayConfigurationRef configuration = 0;
    if (world.beginConfiguration(&configuration) != 0 ||
        world.configureOrigin(configuration, display.id, static_cast<std::int32_t>(display.bounds.x) + 100,
                              static_cast<std::int32_t>(display.bounds.y)) != 0 ||
        world.completeConfiguration(configuration, platform::DisplayConfigureOption::forSession) != 0) {
        return ::testing::AssertionFailure() << "the simulated world refused to move display " << display.id;
    }
    return ::testing::AssertionSuccess();
}

} // namespace ulvo::test
