/*
 * Checks reading and setting brightness through a controller that borrows backlight devices from a
 * BacklightCache, with fakes in place of the device and display platforms. A test alters the fake
 * device's level, info or error codes, calls the controller, and then compares the result with
 * what the fake recorded: written levels, walks over the device list and open references. The
 * reference count links the tests: it is 1 while a cache holds the device and 0 once the device
 * was dropped or never chosen. The last test builds its own cache, so that a display can be
 * dropped in the middle of a resolution.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Services/Brightness/BacklightBrightnessController.h"
#include "Services/Brightness/BacklightResolver.h"
#include "Support/Fakes/FakeBacklightPlatform.h"
#include "Support/Fakes/FakeDisplayPlatform.h"

namespace ulvo::test {
namespace {

constexpr platform::BacklightHandle panelBacklight = 4101;
constexpr DisplayID panel = 1;
constexpr DisplayID external = 2;

class BacklightBrightnessControllerTest : public ::testing::Test {
protected:
    // Shared with the cache and the controller, so a test can change the fake after SetUp and the
    // next call sees the change.
    std::shared_ptr<FakeBacklightPlatform> backlight = std::make_shared<FakeBacklightPlatform>();
    std::shared_ptr<FakeDisplayPlatform> displays = std::make_shared<FakeDisplayPlatform>();
    std::shared_ptr<BacklightCache> cache;
    std::unique_ptr<BacklightBrightnessController> controller;

    void SetUp() override {
        displays->displays = {fakeDisplay(panel, 1552, 41234, 0, true, true),
                              fakeDisplay(external, 4268, 41200, 808, false, false)};
        FakeBacklightPlatform::Device device;
        device.info = FakeBacklightPlatform::info(1552, 41234, 0);
        // 0.75 has an exact binary form, so the float held here and the double read back compare
        // equal without any rounding.
        device.brightness = 0.75F;
        // Only the panel has a device with its numbers (1552, 41234). Nothing is listed for the
        // external display, which is what makes it unsupported in the tests below.
        backlight->backlights = {{panelBacklight, device}};
        cache = std::make_shared<BacklightCache>(backlight, displays);
        controller = std::make_unique<BacklightBrightnessController>(cache, backlight);
    }
};

// Limited to 0 to 1: minus infinity is at most 0 and gives 0 (never full brightness), plus
// infinity gives 1; only a value that is no number at all becomes the neutral, full level.
TEST_F(BacklightBrightnessControllerTest, WritesAreLimitedAndOnlyNaNBecomesTheNeutralLevel) {
    struct Case {
        double requested;
        float written;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    for (const auto& c : {Case{0.4, 0.4F}, Case{1.4, 1.0F}, Case{-0.2, 0.0F}, Case{0.0, 0.0F}, Case{1.0, 1.0F},
                          Case{std::nan(""), 1.0F}, Case{infinity, 1.0F}, Case{-infinity, 0.0F}}) {
        EXPECT_EQ(controller->setBrightness(panel, c.requested), std::nullopt) << c.requested;
        // The assertion has to stop the test here, because back() on an empty vector is undefined.
        ASSERT_FALSE(backlight->writtenValues().empty());
        EXPECT_EQ(backlight->writtenValues().back(), c.written) << c.requested;
    }
    EXPECT_EQ(backlight->deviceListWalks(), 1) << "the cached backlight serves every write";
    EXPECT_EQ(backlight->references(panelBacklight), 1) << "only the cache's reference is left";
}

TEST_F(BacklightBrightnessControllerTest, ReadsTheLevelAsReported) {
    EXPECT_EQ(controller->brightness(panel), 0.75);
    // A float level is the decimal it stands for, not its binary value widened to a double.
    for (const auto& [held, read] : {std::pair{0.52F, 0.52}, std::pair{0.1F, 0.1}, std::pair{0.0F, 0.0},
                                     std::pair{1.0F, 1.0}, std::pair{0.333F, 0.333}}) {
        // Changing the fake is enough: the cached handle still names this device, so the next read
        // gets the new level. Widened directly, 0.1F would read as about 0.1000000015 and fail the
        // exact comparison with 0.1.
        backlight->backlights.front().second.brightness = held;
        EXPECT_EQ(controller->brightness(panel), read) << read;
    }
    EXPECT_EQ(controller->brightness(external), std::nullopt) << "no service for the external monitor";
    EXPECT_EQ(backlight->references(panelBacklight), 1);
}

TEST_F(BacklightBrightnessControllerTest, DisplaysWithoutAServiceAreUnsupported) {
    EXPECT_EQ(controller->setBrightness(external, 0.5), DisplayControlError::brightnessUnsupported());

    // A built-in panel whose only backlight device names another vendor is not controlled either.
    backlight->backlight(panelBacklight).info = FakeBacklightPlatform::info(999, 41234, 0);
    // This is the first resolution for the panel. Had an earlier call cached the device, the
    // changed vendor number would not be looked at.
    EXPECT_EQ(controller->setBrightness(panel, 0.5), DisplayControlError::brightnessUnsupported());
    EXPECT_TRUE(backlight->writtenValues().empty());
    // The walk took a reference to the device in order to inspect it, and gives it back when the
    // device is not chosen.
    EXPECT_EQ(backlight->references(panelBacklight), 0);
}

TEST_F(BacklightBrightnessControllerTest, ARefusedWriteReportsTheCodeAndTheNextWriteResolvesAgain) {
    ASSERT_EQ(controller->setBrightness(panel, 0.5), std::nullopt);
    // Set after a successful write, so the refusal meets a device that is already cached and there
    // is an entry to drop.
    backlight->backlight(panelBacklight).writeError = platform::BacklightResultCode::notResponding;

    EXPECT_EQ(controller->setBrightness(panel, 0.6),
              DisplayControlError::backlightService(platform::BacklightResultCode::notResponding));
    EXPECT_EQ(cache->cachedBacklight(panel), std::nullopt);
    EXPECT_EQ(backlight->references(panelBacklight), 0) << "cache's and borrower's references both given back";

    backlight->backlight(panelBacklight).writeError = 0;
    EXPECT_EQ(controller->setBrightness(panel, 0.7), std::nullopt);
    // One walk for 0.5 and one for 0.7. The refused 0.6 went to the cached device and needed none.
    EXPECT_EQ(backlight->deviceListWalks(), 2);
    // The fake does not record the refused 0.6.
    EXPECT_EQ(backlight->writtenValues(), (std::vector<float>{0.5F, 0.7F}));
}

TEST_F(BacklightBrightnessControllerTest, AFailedReadGivesNothingAndDropsTheBacklight) {
    // Fills the cache, so that the failing read below has something to drop.
    ASSERT_EQ(controller->brightness(panel), 0.75);
    backlight->backlight(panelBacklight).readError = platform::BacklightResultCode::error;

    EXPECT_EQ(controller->brightness(panel), std::nullopt);
    EXPECT_EQ(cache->cachedBacklight(panel), std::nullopt);
    EXPECT_EQ(backlight->references(panelBacklight), 0);

    backlight->backlight(panelBacklight).readError = 0;
    EXPECT_EQ(controller->brightness(panel), 0.75);
    // As with a refused write, the failure costs one more walk: the first read and the one after
    // the failure resolve, the failing one does not.
    EXPECT_EQ(backlight->deviceListWalks(), 2);
}

TEST_F(BacklightBrightnessControllerTest, ANonFiniteReportedLevelIsNoReadingButKeepsTheBacklight) {
    backlight->backlight(panelBacklight).brightness = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(controller->brightness(panel), std::nullopt);
    // The read itself succeeded and only its value is unusable, so the handle stays cached, unlike
    // after a read that returns an error code.
    EXPECT_EQ(cache->cachedBacklight(panel), panelBacklight);
    EXPECT_EQ(backlight->references(panelBacklight), 1);
}

TEST_F(BacklightBrightnessControllerTest, ABacklightListThatCannotBeQueriedLeavesBrightnessUnsupported) {
    // The query fails before any device can be compared. The caller gets the same answer as for a
    // display without a device, not the platform's code.
    backlight->matchingError = platform::BacklightResultCode::error;
    EXPECT_EQ(controller->setBrightness(panel, 0.5), DisplayControlError::brightnessUnsupported());
    EXPECT_EQ(controller->brightness(panel), std::nullopt);
}

// A display event (every mode switch makes one) drops the panel's backlight from the cache on the
// main thread while a read or write on a worker is resolving it. The read reported no brightness
// for a panel that has a backlight, so the page lost its brightness control until the next refresh;
// the write reported the panel unsupported. Both go to the backlight as it is after the event.
TEST_F(BacklightBrightnessControllerTest, AReadOrWriteMeetingADisplayEventWhileResolvingReachesTheBacklight) {
    struct Case {
        const char* what;
        // How many resolutions get an event before it stops. 1000 stands for "without end" only as
        // long as the controller gives up after fewer attempts.
        int eventsWhileResolving;
        bool reaches;
    };
    const Case cases[] = {
        {"one event while resolving", 1, true},
        // Events without end: the operation gives up rather than resolving for ever.
        {"an event on every resolving", 1000, false},
    };
    for (const auto& testCase : cases) {
        for (const bool write : {false, true}) {
            SCOPED_TRACE(std::string(testCase.what) + (write ? ", a write" : ", a read"));
            // A fresh copy for each run, counted down by the resolver through its reference.
            int events = testCase.eventsWhileResolving;
            // The resolver needs the cache it is itself passed to, so the pointer is filled in
            // after construction and stays null until then.
            BacklightCache* dropping = nullptr;
            auto racing = std::make_shared<BacklightCache>(
                [this, &events, &dropping](DisplayID displayID) {
                    auto resolved = resolveBacklight(*backlight, *displays, displayID);
                    if (events > 0 && dropping) {
                        --events;
                        // Drops after resolving and before returning, so the result is already
                        // stale when the cache receives it. The call re-enters the cache on the
                        // same thread, so a cache that held a plain mutex while resolving would
                        // lock itself up here.
                        dropping->dropBacklight(displayID);
                    }
                    return resolved;
                },
                [this](platform::BacklightHandle device) { return backlight->retain(device); },
                [this](platform::BacklightHandle device) { return backlight->release(device); });
            dropping = racing.get();
            auto racingController = std::make_unique<BacklightBrightnessController>(racing, backlight);
            // The fake is shared by all four runs and keeps earlier writes, so only the difference
            // counts.
            const std::size_t writesBefore = backlight->writtenValues().size();

            if (write) {
                const auto error = racingController->setBrightness(panel, 0.4);
                if (testCase.reaches) {
                    EXPECT_EQ(error, std::nullopt);
                    // Exactly one more: the attempt that met the event must not have written as
                    // well.
                    ASSERT_EQ(backlight->writtenValues().size(), writesBefore + 1);
                    EXPECT_EQ(backlight->writtenValues().back(), 0.4F);
                } else {
                    EXPECT_EQ(error, DisplayControlError::brightnessUnsupported());
                    EXPECT_EQ(backlight->writtenValues().size(), writesBefore);
                }
            } else {
                // The run that reaches the device comes before any write, while the level is still
                // 0.75, so the widened float equals the reading exactly.
                EXPECT_EQ(racingController->brightness(panel),
                          testCase.reaches ? std::optional<double>(backlight->backlight(panelBacklight).brightness)
                                           : std::nullopt);
            }
            EXPECT_EQ(racing->cachedBacklight(panel),
                      testCase.reaches ? std::optional<platform::BacklightHandle>(panelBacklight) : std::nullopt)
                << "what was resolved after the event is kept";
            // The controller was handed the shared cache, so it goes first; the cache can then be
            // destroyed and return its own reference before the count is checked.
            racingController.reset();
            racing.reset();
            EXPECT_EQ(backlight->references(panelBacklight), 0) << "every reference given back";
        }
    }
}

} // namespace
} // namespace ulvo::test
