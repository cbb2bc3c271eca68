/*
 * Takes the colour profile registry through reading, setting and restoring a profile against a
 * simulated platform. The profile platform and the display platform share one world file, so a
 * display and its profiles come from the same state. Each change is checked by reading the state
 * again through the same manager, not by looking at recorded writes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedColorProfilePlatform.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Services/ColorProfiles/ColorProfileRegistry.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using platform::sim::SimulatedColorProfilePlatform;
using platform::sim::SimulatedDisplayPlatform;
using platform::sim::SimulatedWorldFile;

// The built-in panel of the default world.
constexpr DisplayID builtIn = 1;

class ColorSyncSimulatedWorldTest : public ::testing::Test {
protected:
    // ASSERT_ macros cannot be used in a function that returns a value. An error is therefore
    // recorded with EXPECT_TRUE and an empty state returned, where std::get alone would throw.
    DisplayColorProfileState read() {
        DisplaySnapshot display;
        display.id = builtIn;
        auto result = manager.profileState(display);
        EXPECT_TRUE(std::holds_alternative<DisplayColorProfileState>(result));
        return std::holds_alternative<DisplayColorProfileState>(result) ? std::get<DisplayColorProfileState>(result)
                                                                        : DisplayColorProfileState{};
    }

    static DisplaySnapshot panel() {
        DisplaySnapshot display;
        display.id = builtIn;
        return display;
    }

    // The reference points into the given state, so that state must outlive it. An unknown name
    // throws, which GoogleTest reports as a failure of the test.
    static const DisplayColorProfile& named(const DisplayColorProfileState& state, const std::string& name) {
        for (const auto& profile : state.profiles)
            if (profile.name == name) return profile;
        throw std::runtime_error("no profile named " + name);
    }

    test::TempDir dir;
    SimulatedWorldFile world{dir / "world.json"};
    std::shared_ptr<SimulatedColorProfilePlatform> registry = std::make_shared<SimulatedColorProfilePlatform>(world);
    ColorProfileRegistry manager{registry, std::make_shared<SimulatedDisplayPlatform>(world)};
};

TEST_F(ColorSyncSimulatedWorldTest, ReadsSetsAndRestoresTheBuiltInPanelsProfile) {
    const auto initial = read();
    ASSERT_EQ(initial.availability, DisplayColorProfileState::Availability::available);
    ASSERT_EQ(initial.profiles.size(), 3U);
    EXPECT_EQ(initial.currentProfile()->name, "Color LCD");
    EXPECT_EQ(initial.currentProfile()->statusBadges(),
              (std::vector<std::string>{"현재 사용 중", "기본값", "공장 제공"}));

    // The current profile leads the list, so after this change "Display P3" must be at its front.
    const DisplayColorProfile p3 = named(initial, "Display P3");
    ASSERT_EQ(manager.setDefaultProfile(p3, panel()), std::nullopt);
    const auto afterSet = read();
    EXPECT_EQ(afterSet.currentProfileID, p3.id);
    EXPECT_EQ(afterSet.profiles.front().name, "Display P3");

    // A guarded change made against the state read before the switch is refused.
    const DisplayColorProfile srgb = named(afterSet, "sRGB IEC61966-2.1");
    // The UUID still matches, but the expected current profile is "Color LCD" while "Display P3"
    // is in use. That difference alone refuses the change.
    EXPECT_EQ(manager.setDefaultProfile(srgb, panel(), *initial.displayUUID, *initial.currentProfile()),
              ColorProfileChangeError{ColorProfileExperimentError::targetConnectionChanged});
    EXPECT_EQ(read().currentProfileID, p3.id);

    ASSERT_EQ(manager.restoreFactoryProfile(panel()), std::nullopt);
    EXPECT_EQ(read().currentProfileID, initial.currentProfileID);
}

TEST_F(ColorSyncSimulatedWorldTest, RefusingRegistryLeavesTheProfileAsItWas) {
    const auto initial = read();
    // Asserted, because the expectations below mean something only once the device really refuses
    // writes.
    ASSERT_TRUE(registry->setDeviceFailsWrites(platform::ProfileRegistryUUID(*initial.displayUUID), true));

    const auto error = manager.setDefaultProfile(named(initial, "Display P3"), panel());

    EXPECT_EQ(error, ColorProfileChangeError{ColorProfileError::writeFailed("색상 프로파일을 적용하지 못했습니다.")});
    EXPECT_EQ(read(), initial);
}

} // namespace
} // namespace ulvo
