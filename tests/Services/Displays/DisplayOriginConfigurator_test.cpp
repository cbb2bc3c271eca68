/*
 * Checks how display origins are moved through the platform's configuration transactions: begin,
 * one configure for each display, then complete, or cancel if a configure is refused. The fake
 * platform returns the results it is given and writes down each call as text, so the tests compare
 * both the error and the exact sequence of calls. Origins are rounded and checked before a
 * transaction begins, so a bad one leaves the list of calls empty. The second test moves two
 * displays at once and also reads the present arrangement.
 */
#include "Services/Displays/DisplayOriginConfigurator.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/Fakes/FakeDisplayPlatform.h"

namespace ulvo::test {
namespace {

// One scripted run: the results the fake gives at each step, then the error and calls that must
// come of them. Results of steps that are not reached have no effect.
struct OriginConfigurationCase {
    const char* name;
    DisplayLayoutPoint origin;
    std::int32_t beginResult;
    // A value of 0 stands for no transaction, even when begin itself reports success.
    platform::DisplayConfigurationRef handle;
    std::int32_t configureResult;
    std::int32_t completeResult;
    // Empty when the move is expected to succeed.
    std::optional<DisplayControlError> expectedError;
    // Listed in call order. A configure entry holds the handle, the display and the rounded
    // origin, so "configure 7 3 101 -101" moves display 3 under handle 7.
    std::vector<std::string> expectedCalls;
};

TEST(DisplayOriginConfigurator, EachMoveIsOneTransactionForTheSessionAndRefusalsCancelIt) {
    constexpr std::int32_t ok = platform::DisplayErrorCode::success;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // An error has the code of the step that failed. The case without a handle therefore reports
    // 0, since begin returned success. A refused configure is followed by cancel, or the
    // transaction would stay open, while a refused completion is not. The origins that are not a
    // number or too large come back as unsupported without a begin.
    const OriginConfigurationCase cases[] = {
        {"moved, halves rounded away from zero",
         {100.5, -100.5},
         ok,
         7,
         ok,
         ok,
         std::nullopt,
         {"begin", "configure 7 3 101 -101", "complete 7 1"}},
        {"a refused begin asks nothing more",
         {0, 0},
         1000,
         7,
         ok,
         ok,
         DisplayControlError::displayService(1000),
         {"begin"}},
        {"a begin without a handle asks nothing more",
         {0, 0},
         ok,
         0,
         ok,
         ok,
         DisplayControlError::displayService(0),
         {"begin"}},
        {"a refused origin cancels the transaction",
         {-1920, 0},
         ok,
         7,
         1001,
         ok,
         DisplayControlError::displayService(1001),
         {"begin", "configure 7 3 -1920 0", "cancel 7"}},
        {"a refused completion is the move's failure",
         {2560, 0},
         ok,
         7,
         ok,
         1004,
         DisplayControlError::displayService(1004),
         {"begin", "configure 7 3 2560 0", "complete 7 1"}},
        {"an origin that is not a number never reaches the platform",
         {nan, 0},
         ok,
         7,
         ok,
         ok,
         DisplayControlError::layoutUnsupported(),
         {}},
        {"an origin beyond 32 bits never reaches the platform",
         {0, 2147483647.5},
         ok,
         7,
         ok,
         ok,
         DisplayControlError::layoutUnsupported(),
         {}},
        {"the 32-bit extremes are moved",
         {-2147483648.0, 2147483647.0},
         ok,
         7,
         ok,
         ok,
         std::nullopt,
         {"begin", "configure 7 3 -2147483648 2147483647", "complete 7 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case keeps the calls of earlier cases out of the comparison.
        const auto platform = std::make_shared<FakeDisplayPlatform>();
        platform->beginConfigurationResult = c.beginResult;
        platform->beginConfigurationHandle = c.handle;
        platform->configureOriginResult = c.configureResult;
        platform->completeConfigurationResult = c.completeResult;
        // Cancel succeeds throughout, so the error expected after a refused origin is the
        // refusal's and not replaced by the result of cancelling.
        platform->cancelConfigurationResult = ok;
        DisplayOriginConfigurator configurator(platform);

        EXPECT_EQ(configurator.moveDisplayOrigin(3, c.origin), c.expectedError);
        EXPECT_EQ(platform->configurationCalls, c.expectedCalls);
    }
}

// Several displays move in one transaction, so the desktop is sent the final arrangement only;
// one origin the platform cannot take stops the move before anything is asked.
TEST(DisplayOriginConfigurator, SeveralDisplaysMoveInOneTransactionAndTheArrangementIsReadAtOnce) {
    constexpr std::int32_t ok = platform::DisplayErrorCode::success;
    const auto platform = std::make_shared<FakeDisplayPlatform>();
    platform->beginConfigurationResult = ok;
    platform->configureOriginResult = ok;
    platform->completeConfigurationResult = ok;
    platform->cancelConfigurationResult = ok;
    platform->displays = {fakeDisplay(1, 0, 0, 0, true, true, {0, 0, 1920, 1080}),
                          fakeDisplay(2, 0, 0, 0, false, false, {1920, -40, 1280, 720})};
    DisplayOriginConfigurator configurator(platform);

    EXPECT_EQ(configurator.currentDisplayOrigins(),
              (DisplayOrigins{{1, DisplayLayoutPoint{0, 0}}, {2, DisplayLayoutPoint{1920, -40}}}));
    // The displays change sides: display 2 is 1280 wide and goes to 0, so display 1 starts at
    // 1280. Moved alone, display 1 would cover 1280 to 3200 and overlap display 2, still at 1920,
    // which is why both go into one transaction.
    EXPECT_EQ(configurator.moveDisplayOrigins({{1, {1280, 0}}, {2, {0, 0}}}), std::nullopt);
    EXPECT_EQ(platform->configurationCalls,
              (std::vector<std::string>{"begin", "configure 7 1 1280 0", "configure 7 2 0 0", "complete 7 1"}));

    // Without clearing, the calls of the successful move would still be in the list and hide
    // whether the next one asked anything.
    platform->configurationCalls.clear();
    // The first origin is fine and the second is far beyond 32 bits. Nothing is called for either,
    // so all origins must be checked before begin.
    EXPECT_EQ(configurator.moveDisplayOrigins({{1, {1280, 0}}, {2, {0, 1e12}}}), DisplayControlError::layoutUnsupported());
    EXPECT_TRUE(platform->configurationCalls.empty());

    platform->listError = 1001;
    EXPECT_TRUE(configurator.currentDisplayOrigins().empty()) << "an arrangement that cannot be read is none";
}

} // namespace
} // namespace ulvo::test
