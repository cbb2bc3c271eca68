/*
 * Exercises the simulated backlight service: listing devices, counting references, reading and
 * writing brightness, and scripted failures. Device state lives in a world file, so a second
 * platform object opened on the same path plays another process. References belong to one platform
 * object, so a test lists the devices before it uses the panel's handle. Refusals are checked by
 * their result code, and where it matters by the world's bytes staying the same.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedBacklightPlatform.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

constexpr BacklightHandle panel = 4101;

class SimulatedBacklightPlatformTest : public SimulatedWorldTest {
protected:
    // Built on the base fixture's world, so edits through world.modify are seen by its next call.
    SimulatedBacklightPlatform backlight{world};

    // Lists the backlight devices and keeps the panel's reference.
    void takePanel() {
        // Listing is what gives this platform object its reference. A failed ASSERT here returns
        // from the helper, not from the test that called it.
        const auto list = backlight.listBacklights();
        ASSERT_EQ(list.error, 0);
        ASSERT_EQ(list.backlights, std::vector<BacklightHandle>{panel});
    }
};

TEST_F(SimulatedBacklightPlatformTest, ListsThePanelBacklightWithItsDisplayInfo) {
    takePanel();
    EXPECT_EQ(backlight.referenceCount(panel), 1);
    const auto info = backlight.displayInfo(panel, displayInfoOnlyPreferredName);
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)[std::string(displayVendorIDKey)], 1552);
    EXPECT_EQ((*info)[std::string(displayProductIDKey)], 41234);
    EXPECT_EQ((*info)[std::string(displaySerialNumberKey)], 0);
    // 0.75 is exact in binary floating point, so comparing for equality is sound.
    EXPECT_EQ(backlight.getFloatParameter(panel, 0, backlightBrightnessParameter), (FloatParameterResult{0, 0.75f}));
}

TEST_F(SimulatedBacklightPlatformTest, WritesAreSeenByAnotherProcessAndKeptWithinRange) {
    takePanel();
    SimulatedBacklightPlatform otherProcess{SimulatedWorldFile(worldPath)};
    // The other process needs a reference of its own before it can read through the handle.
    ASSERT_EQ(otherProcess.listBacklights().backlights.size(), 1u);

    struct Case {
        float written;
        float readBack;
    };
    // Out-of-range values are accepted and clamped, not refused: 1.4 reads back as 1.0 and -0.2 as
    // 0.0.
    for (const auto& c : {Case{0.3f, 0.3f}, Case{1.4f, 1.0f}, Case{-0.2f, 0.0f}}) {
        ASSERT_EQ(backlight.setFloatParameter(panel, 0, backlightBrightnessParameter, c.written), 0) << c.written;
        EXPECT_EQ(otherProcess.getFloatParameter(panel, 0, backlightBrightnessParameter).value, c.readBack)
            << c.written;
    }
}

TEST_F(SimulatedBacklightPlatformTest, RefusesBadRequestsWithoutChangingTheWorld) {
    takePanel();
    // Taken after the listing, so the comparison at the end covers the refused calls alone.
    const auto bytes = worldBytes();
    EXPECT_EQ(
        backlight.setFloatParameter(panel, 0, backlightBrightnessParameter, std::numeric_limits<float>::quiet_NaN()),
        BacklightResultCode::badArgument);
    EXPECT_EQ(
        backlight.setFloatParameter(panel, 0, backlightBrightnessParameter, std::numeric_limits<float>::infinity()),
        BacklightResultCode::badArgument);
    EXPECT_EQ(backlight.setFloatParameter(panel, 0, "contrast", 0.5f), BacklightResultCode::unsupported);
    EXPECT_EQ(backlight.getFloatParameter(panel, 0, "contrast").error, BacklightResultCode::unsupported);
    // A handle this process holds no reference to.
    EXPECT_EQ(backlight.getFloatParameter(999, 0, backlightBrightnessParameter).error,
              BacklightResultCode::badArgument);
    EXPECT_EQ(backlight.setFloatParameter(999, 0, backlightBrightnessParameter, 0.5f),
              BacklightResultCode::badArgument);
    EXPECT_EQ(worldBytes(), bytes);
}

// The count goes 1 after listing, 2 after retain, then 1 and 0. At zero the handle is dead: even
// retain is refused, so a reference cannot be revived that way.
TEST_F(SimulatedBacklightPlatformTest, CountsReferencesAndRefusesUseAfterTheLastRelease) {
    takePanel();
    EXPECT_EQ(backlight.retain(panel), 0);
    EXPECT_EQ(backlight.referenceCount(panel), 2);
    EXPECT_EQ(backlight.release(panel), 0);
    EXPECT_EQ(backlight.release(panel), 0);
    EXPECT_EQ(backlight.referenceCount(panel), 0);
    EXPECT_EQ(backlight.release(panel), BacklightResultCode::badArgument);
    EXPECT_EQ(backlight.retain(panel), BacklightResultCode::badArgument);
    EXPECT_EQ(backlight.getFloatParameter(panel, 0, backlightBrightnessParameter).error,
              BacklightResultCode::badArgument);
    EXPECT_EQ(backlight.displayInfo(panel, 0), std::nullopt);
}

TEST_F(SimulatedBacklightPlatformTest, ScriptedReadAndWriteFailures) {
    takePanel();
    const std::int32_t notResponding = BacklightResultCode::notResponding;
    // The first code is for reads and the second for writes, so each can fail in its own way. Zero
    // for both, further down, clears the faults.
    ASSERT_TRUE(backlight.setBacklightFaults(panel, notResponding, BacklightResultCode::error));
    EXPECT_EQ(backlight.getFloatParameter(panel, 0, backlightBrightnessParameter).error, notResponding);
    EXPECT_EQ(backlight.setFloatParameter(panel, 0, backlightBrightnessParameter, 0.2f), BacklightResultCode::error);
    ASSERT_TRUE(backlight.setBacklightFaults(panel, 0, 0));
    // Still the starting value, which shows that the failed write of 0.2 stored nothing.
    EXPECT_EQ(backlight.getFloatParameter(panel, 0, backlightBrightnessParameter).value, 0.75f);

    ASSERT_TRUE(backlight.setMatchingFailure(BacklightResultCode::noMemory));
    EXPECT_EQ(backlight.listBacklights(), (BacklightListResult{BacklightResultCode::noMemory, {}}));
    // Faults can be scripted just for a handle the world knows.
    EXPECT_FALSE(backlight.setBacklightFaults(12345, 1, 1));
}

// The reference is still held here, so the refusals say noDevice rather than badArgument. Release
// has to keep working, or a holder could not give back its reference once the device is gone.
TEST_F(SimulatedBacklightPlatformTest, AServiceThatDisappearsRefusesEverythingButRelease) {
    takePanel();
    // Made through a second platform object that has listed nothing: changing the world needs no
    // reference, unlike using the device.
    ASSERT_TRUE(SimulatedBacklightPlatform(SimulatedWorldFile(worldPath)).setBacklightPresent(panel, false));

    EXPECT_EQ(backlight.retain(panel), BacklightResultCode::noDevice);
    EXPECT_EQ(backlight.getFloatParameter(panel, 0, backlightBrightnessParameter).error, BacklightResultCode::noDevice);
    EXPECT_EQ(backlight.setFloatParameter(panel, 0, backlightBrightnessParameter, 0.5f), BacklightResultCode::noDevice);
    EXPECT_EQ(backlight.displayInfo(panel, 0), std::nullopt);
    EXPECT_TRUE(backlight.listBacklights().backlights.empty());
    EXPECT_EQ(backlight.release(panel), 0);

    // It comes back with the same handle.
    ASSERT_TRUE(backlight.setBacklightPresent(panel, true));
    // Works as a check too, since it asserts that the list holds exactly this handle.
    takePanel();
}

TEST_F(SimulatedBacklightPlatformTest, AServiceOfADisconnectedDisplayIsNotListed) {
    // Only the display is disconnected here; the listing has to take the display's state into
    // account by itself.
    world.modify([](nlohmann::json& w) { disconnectDisplay(w, 1); });
    EXPECT_TRUE(backlight.listBacklights().backlights.empty());
}

TEST_F(SimulatedBacklightPlatformTest, AServiceWithoutDisplayInfoHasNoDictionary) {
    // The service itself stays in the world, so takePanel still succeeds and just the dictionary
    // is absent.
    world.modify([](nlohmann::json& w) { w["backlight"]["services"][0]["info"] = nullptr; });
    takePanel();
    EXPECT_EQ(backlight.displayInfo(panel, 0), std::nullopt);
}

} // namespace
} // namespace ulvo::platform::sim::test
