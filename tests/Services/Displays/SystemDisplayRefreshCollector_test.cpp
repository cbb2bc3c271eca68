/*
 * Checks that a full refresh is handed to the executor and comes back as one result holding the
 * displays and a colour profile state for each. The fakes supply displays and profiles, and the
 * held executor lets a test look at the pending refresh before any work has run. Each test
 * therefore fills the fakes, starts the refresh, runs the executor and only then reads the result.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Services/Displays/SystemDisplayRefreshCollector.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/Fakes/FakeColorProfileManager.h"
#include "Support/Fakes/FakeDisplayManager.h"
#include "Support/Fakes/FakeDisplayRefreshCollector.h"
#include "Support/Fakes/FakeExecutor.h"

namespace ulvo::test {
namespace {

// Profile states per display: one current profile named after the display, under a UUID made
// from its number.
ColorProfileStateResult profileStateOf(const DisplaySnapshot& display) {
    DisplayColorProfile profile;
    profile.id = "1";
    profile.name = "Profile of " + display.name;
    profile.isCurrent = true;
    // Display 2 gets "UUID-2", so a state filed under the wrong display would show.
    return DisplayColorProfileState::available(display.id, "UUID-" + std::to_string(display.id), {profile});
}

// Sets a current mode, a mode list and a brightness, so that comparing whole snapshots notices
// when one of them is lost on the way.
DisplaySnapshot snapshot(DisplayID id, std::string name) {
    DisplaySnapshot display;
    display.id = id;
    display.name = std::move(name);
    display.currentMode = DisplayModeSnapshot::make(1, 800, 600, 800, 600, 60, true);
    display.modes = {*display.currentMode};
    display.hardwareBrightness = 0.5;
    return display;
}

class SystemDisplayRefreshCollectorTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeDisplayManager> manager = std::make_shared<FakeDisplayManager>();
    // The answer function is installed while the member is built, so each test starts with
    // profiles that can be read.
    std::shared_ptr<FakeColorProfileManager> profiles = [] {
        auto manager = std::make_shared<FakeColorProfileManager>();
        manager->answer = profileStateOf;
        return manager;
    }();
    // In this mode queued work waits for runAll(), which is what lets a test see the refresh
    // unresolved.
    std::shared_ptr<FakeExecutor> executor = std::make_shared<FakeExecutor>(FakeExecutor::Mode::holds);
    // Declared last because members are initialised in order of declaration and this one takes the
    // fakes above.
    SystemDisplayRefreshCollector collector{manager, std::make_shared<FakeBrightnessController>(), profiles, executor};
};

TEST_F(SystemDisplayRefreshCollectorTest, ReadsEverythingOnTheBackgroundExecutor) {
    manager->displays = {snapshot(1, "Built-in Display"), snapshot(2, "Studio")};
    const std::map<DisplayID, std::string> names{{2, "Studio"}};

    const auto pending = collector.collectFullRefresh(names);
    EXPECT_FALSE(pending.isResolved());
    EXPECT_TRUE(manager->requests().empty()) << "nothing is read on the caller's thread";

    executor->runAll();
    const auto result = pending.result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->displays, manager->displays) << "modes and brightness included";
    // Exactly one request is expected, with both flags set and the caller's names passed on
    // unchanged.
    EXPECT_EQ(manager->requests(), (std::vector<DisplaySnapshotRequest>{{true, true, names}}));
    ASSERT_EQ(result->colorProfileStates.size(), 2u);
    EXPECT_EQ(result->colorProfileStates.at(2).displayUUID, "UUID-2");
    EXPECT_EQ(result->colorProfileStates.at(2).availability, DisplayColorProfileState::Availability::available);
}

TEST_F(SystemDisplayRefreshCollectorTest, ADisplayWhoseProfilesCannotBeReadStaysWithAnUnavailableState) {
    manager->displays = {snapshot(1, "Built-in Display"), snapshot(2, "Studio")};
    // Only display 2 fails; display 1 keeps its normal answer, which shows that one failure does
    // not spoil the other state.
    profiles->failures.emplace(2, ColorProfileError::displayUUIDUnavailable(2));

    const auto pending = collector.collectFullRefresh({});
    executor->runAll();
    const auto result = pending.result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->displays.size(), 2u);

    // Comparing a whole state also checks the fields left at their defaults here, so no profile
    // data may accompany the message.
    DisplayColorProfileState expected;
    expected.displayID = 2;
    expected.availability = DisplayColorProfileState::Availability::unavailable;
    expected.message = ColorProfileError::displayUUIDUnavailable(2).errorDescription();
    EXPECT_EQ(result->colorProfileStates.at(2), expected);
    EXPECT_EQ(result->colorProfileStates.at(1).availability, DisplayColorProfileState::Availability::available);
}

TEST_F(SystemDisplayRefreshCollectorTest, NoDisplayGivesAnEmptyResult) {
    const auto pending = collector.collectFullRefresh({});
    executor->runAll();
    // An unresolved refresh would hold no result at all and so would not equal this empty one.
    EXPECT_EQ(pending.result(), DisplayFullRefreshResult{});
}

} // namespace
} // namespace ulvo::test
