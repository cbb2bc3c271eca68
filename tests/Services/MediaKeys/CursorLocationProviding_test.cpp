/*
 * Checks that the cursor provider returns the position the simulated pointer was moved to,
 * negative and fractional coordinates included, and that a provider built on a null platform
 * answers with no location.
 */
#include "Services/MediaKeys/CursorLocationProviding.h"

#include <memory>

#include <gtest/gtest.h>

#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

TEST(PlatformCursorLocationProviderTest, ReadsTheSimulatedPointer) {
    test::TempDir dir;
    auto displays = std::make_shared<platform::sim::SimulatedDisplayPlatform>(
        platform::sim::SimulatedWorldFile(dir / "world.json"));
    PlatformCursorLocationProvider provider(displays);
    ASSERT_TRUE(displays->moveCursor({-250.5, 300}));
    EXPECT_EQ(provider.cursorLocation(), (DisplayPoint{-250.5, 300}));
    EXPECT_EQ(PlatformCursorLocationProvider(nullptr).cursorLocation(), std::nullopt);
}

} // namespace
} // namespace ulvo
