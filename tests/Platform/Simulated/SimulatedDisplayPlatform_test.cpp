/*
 * Checks how the simulated display platform answers queries, switches modes, moves displays and
 * delivers reconfiguration notices, all against a world kept in a file. The tests change that file
 * through the platform itself, through the fixture's world handle, or through a second handle on
 * the same path that stands in for another process. Notices for a change made by the platform have
 * arrived by the time the call returns, while changes from elsewhere wait for
 * checkForReconfiguration or the watcher. Tests therefore call listen() before the change they
 * observe, and compare worldBytes() around calls that must write nothing.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldTestSupport.h"

namespace ulvo::platform::sim::test {
namespace {

using Notice = std::pair<DisplayID, DisplayChangeFlags>;
using ::testing::ElementsAre;

// In the expected lists, a reconfiguration first sends this flag for each affected display, and
// only then a second notice per display saying what happened.
constexpr DisplayChangeFlags begin = DisplayChange::beginConfiguration;

// Collects reconfiguration notices from any thread.
class NoticeRecorder {
public:
    // The callback keeps a plain pointer to this recorder, so the recorder must stay alive for as
    // long as notices can still be delivered to it.
    ReconfigurationCallback callback() {
        return [this](DisplayID display, DisplayChangeFlags flags) {
            std::lock_guard lock(mutex_);
            notices_.emplace_back(display, flags);
            changed_.notify_all();
        };
    }
    // Returns a copy made under the lock, so a test can compare the list while another thread may
    // still be adding to it.
    std::vector<Notice> notices() {
        std::lock_guard lock(mutex_);
        return notices_;
    }
    // Waits for a notice from another thread. The watcher answers within
    // moments; the generous limit only keeps a broken build from hanging.
    bool waitForCount(std::size_t count) {
        // The predicate is tested before the first wait, so notices that arrived earlier count
        // too, and spurious wakeups are ignored. The result is false if the count is still too low
        // after 30 seconds; extra notices do not make it fail, so callers check the exact list
        // afterwards.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return notices_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Notice> notices_;
};

// Joins a platform to the inherited world handle, so both work on the same world file and a change
// through world shows in the platform's answers.
class SimulatedDisplayPlatformTest : public SimulatedWorldTest {
protected:
    SimulatedDisplayPlatform platform{world};
    NoticeRecorder recorder;

    // A failed ASSERT in a helper leaves only the helper: the failure is recorded, but the calling
    // test body goes on.
    void listen() { ASSERT_EQ(platform.registerReconfigurationCallback(recorder.callback()).error, 0); }
};

TEST_F(SimulatedDisplayPlatformTest, ListsTheDefaultDisplaysWithTheirFacts) {
    EXPECT_EQ(platform.activeDisplayList(), (DisplayListResult{0, {1, 2, 3}}));

    struct Expected {
        DisplayID display;
        std::uint32_t vendor, model, serial;
        bool main, builtin;
        PlatformRect bounds;
        const char* uuid;
        const char* colorSpace;
    };
    // The bounds form one row without gaps: display 2 starts at x 1512, the right edge of display
    // 1, and display 3 starts at -1920, its own width to the left of the origin.
    const Expected expected[] = {
        {1, 1552, 41234, 0, true, true, {0, 0, 1512, 982}, builtinUUID, "Display P3"},
        {2, 4268, 41200, 808464432, false, false, {1512, 0, 2560, 1440}, referenceUUID, "sRGB IEC61966-2.1"},
        {3, 7789, 23305, 0, false, false, {-1920, 0, 1920, 1080}, officeUUID, "sRGB IEC61966-2.1"},
    };
    for (const auto& e : expected) {
        // The same expectations run for three displays, so the trace adds the ID to a failure
        // message.
        SCOPED_TRACE(e.display);
        EXPECT_EQ(platform.vendorNumber(e.display), e.vendor);
        EXPECT_EQ(platform.modelNumber(e.display), e.model);
        EXPECT_EQ(platform.serialNumber(e.display), e.serial);
        EXPECT_EQ(platform.isMain(e.display), e.main);
        EXPECT_EQ(platform.isBuiltin(e.display), e.builtin);
        EXPECT_EQ(platform.bounds(e.display), e.bounds);
        EXPECT_EQ(platform.displayUUID(e.display), e.uuid);
        EXPECT_EQ(platform.colorSpaceName(e.display), e.colorSpace);
    }
}

TEST_F(SimulatedDisplayPlatformTest, DisconnectedAndUnknownDisplaysReportNothing) {
    world.modify([](nlohmann::json& w) { disconnectDisplay(w, 3); });
    EXPECT_EQ(platform.activeDisplayList().displays, (std::vector<DisplayID>{1, 2}));
    // Display 3 is known to the world but disconnected, while 99 was never there. Both must look
    // alike to a caller: zero, false, an empty rectangle or no value, depending on the return
    // type.
    for (DisplayID display : {3u, 99u}) {
        SCOPED_TRACE(display);
        EXPECT_EQ(platform.vendorNumber(display), 0u);
        EXPECT_FALSE(platform.isMain(display));
        EXPECT_EQ(platform.bounds(display), PlatformRect{});
        EXPECT_EQ(platform.displayUUID(display), std::nullopt);
        EXPECT_EQ(platform.colorSpaceName(display), std::nullopt);
        EXPECT_EQ(platform.currentMode(display), std::nullopt);
        EXPECT_EQ(platform.allModes(display, true), std::nullopt);
    }
}

// The built-in world stands for a platform that names no ports; a world may give a display one.
TEST_F(SimulatedDisplayPlatformTest, ADisplayHasAConnectorOnlyWhereTheWorldNamesOne) {
    for (DisplayID display : {1u, 2u, 3u}) EXPECT_EQ(platform.connectorName(display), std::nullopt) << display;
    world.modify([](nlohmann::json& w) {
        findDisplay(w, 3)->operator[]("connector") = "HDMI-A-2";
        findDisplay(w, 2)->operator[]("connector") = "";
    });
    EXPECT_EQ(platform.connectorName(3), "HDMI-A-2");
    EXPECT_EQ(platform.connectorName(2), std::nullopt);
    // Display 3 had a connector name a moment ago, so this shows that disconnecting hides it along
    // with the other facts.
    world.modify([](nlohmann::json& w) { disconnectDisplay(w, 3); });
    EXPECT_EQ(platform.connectorName(3), std::nullopt);
}

TEST_F(SimulatedDisplayPlatformTest, DisconnectingTheMainDisplayHandsMainToAnotherAndBack) {
    // Displays 2 and 3 are left, and display 2 is the one expected to take over as main.
    world.modify([](nlohmann::json& w) { disconnectDisplay(w, 1); });
    EXPECT_TRUE(platform.isMain(2));
    world.modify([](nlohmann::json& w) { connectDisplay(w, 1); });
    // The panel comes back as a secondary display; display 2 stays main.
    EXPECT_TRUE(platform.isMain(2));
    EXPECT_FALSE(platform.isMain(1));
}

TEST_F(SimulatedDisplayPlatformTest, ListsLowResolutionDuplicatesOnlyWhenAsked) {
    const auto plain = platform.allModes(1, false);
    const auto all = platform.allModes(1, true);
    // Both results are optionals that are dereferenced below, so the test has to stop here if
    // either is missing.
    ASSERT_TRUE(plain && all);
    EXPECT_EQ(all->size(), plain->size() + 2);
    // The short list for display 1 must hold no mode with one pixel per point. A mode with 3024
    // pixels across 1512 points passes this check; one with 1512 across 1512 would not.
    for (const auto& mode : *plain) EXPECT_NE(mode.pixelWidth, mode.width) << mode.modeNumber;
    EXPECT_EQ(platform.currentMode(1), (DisplayMode{7, 1512, 982, 3024, 1964, 120, 3}));
}

TEST_F(SimulatedDisplayPlatformTest, KeepsTwoModesThatDifferOnlyInTheirFlags) {
    const auto modes = platform.allModes(2, true);
    ASSERT_TRUE(modes);
    std::vector<DisplayMode> pair;
    for (const auto& mode : *modes)
        if (mode.modeNumber == 33) pair.push_back(mode);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_NE(pair[0].driverFlags, pair[1].driverFlags);
    // Takes the mode by value, so clearing the flags leaves the entries in pair untouched. setMode
    // below needs pair[1] with its real flags, because the flags are part of what identifies a
    // mode.
    auto withoutFlags = [](DisplayMode mode) {
        mode.driverFlags = 0;
        return mode;
    };
    EXPECT_EQ(withoutFlags(pair[0]), withoutFlags(pair[1]));

    // Either of the two can be switched to.
    listen();
    EXPECT_EQ(platform.setMode(2, pair[1]), 0);
    EXPECT_EQ(platform.currentMode(2)->modeNumber, 33);
}

TEST_F(SimulatedDisplayPlatformTest, SwitchesModesAndAnnouncesTheReconfiguration) {
    listen();
    // Has the size of the default mode 7 and differs only in its number and refresh rate, 60
    // instead of 120. The switch must be announced even though the size stays the same.
    const DisplayMode sixty{8, 1512, 982, 3024, 1964, 60, 3};
    ASSERT_EQ(platform.setMode(1, sixty), 0);
    EXPECT_EQ(platform.currentMode(1), sixty);
    EXPECT_THAT(recorder.notices(), ElementsAre(Notice{1, begin}, Notice{1, DisplayChange::setMode}));

    const DisplayMode larger{3, 1800, 1169, 3600, 2338, 120, 3};
    ASSERT_EQ(platform.setMode(1, larger), 0);
    // Bounds follow the mode's size in points, 1800 by 1169, and not its 3600 by 2338 pixels.
    EXPECT_EQ(platform.bounds(1), (PlatformRect{0, 0, 1800, 1169}));

    // Switching to the mode in use changes nothing and announces nothing.
    const auto before = recorder.notices().size();
    EXPECT_EQ(platform.setMode(1, larger), 0);
    EXPECT_EQ(recorder.notices().size(), before);
}

TEST_F(SimulatedDisplayPlatformTest, RefusesModeSwitchesItCannotMake) {
    // The fault and the disconnection are set up before listen() and before the bytes are saved,
    // so only the refused switches could alter what is compared at the end.
    SimulatedDisplayPlatform::DisplayFaults faults;
    faults.setModeError = 1004;
    ASSERT_TRUE(platform.setDisplayFaults(3, faults));
    world.modify([](nlohmann::json& w) { disconnectDisplay(w, 2); });

    struct Case {
        const char* name;
        DisplayID display;
        DisplayMode mode;
        std::int32_t error;
    };
    // A mode must match an offered one in all its fields, not just its number: 119.5 instead of
    // 120, or flags 0 instead of 3, is enough for a refusal. The last case uses a mode that
    // display 3 does offer, so only the scripted error can stop it.
    const Case cases[] = {
        {"refresh rate not offered", 1, {7, 1512, 982, 3024, 1964, 119.5, 3}, DisplayErrorCode::illegalArgument},
        {"flags differ from every listed mode",
         1,
         {7, 1512, 982, 3024, 1964, 120, 0},
         DisplayErrorCode::illegalArgument},
        {"another display's mode", 1, {41, 1920, 1080, 1920, 1080, 60, 3}, DisplayErrorCode::illegalArgument},
        {"disconnected display", 2, {31, 2560, 1440, 5120, 2880, 60, 3}, DisplayErrorCode::illegalArgument},
        {"unknown display", 9, {7, 1512, 982, 3024, 1964, 120, 3}, DisplayErrorCode::illegalArgument},
        {"scripted failure", 3, {42, 1920, 1080, 1920, 1080, 75, 3}, 1004},
    };
    listen();
    const auto bytes = worldBytes();
    for (const auto& c : cases) EXPECT_EQ(platform.setMode(c.display, c.mode), c.error) << c.name;
    // Comparing bytes is stricter than comparing facts: it also catches a refused switch that
    // rewrites the file with the same content.
    EXPECT_EQ(worldBytes(), bytes);
    EXPECT_TRUE(recorder.notices().empty());
}

TEST_F(SimulatedDisplayPlatformTest, AppliesAConfigurationAsOneReconfiguration) {
    listen();
    // Starts at 0, which is never expected as a reference, so the check below proves that
    // beginConfiguration filled it in.
    DisplayConfigurationRef configuration = 0;
    ASSERT_EQ(platform.beginConfiguration(&configuration), 0);
    ASSERT_NE(configuration, 0u);
    // With y at -1440, its own height, display 2 ends exactly at the top edge of display 1.
    // Display 3 then takes the spot at x 1512 that display 2 leaves, so the two moves only fit
    // together when applied as one.
    ASSERT_EQ(platform.configureOrigin(configuration, 2, 0, -1440), 0);
    ASSERT_EQ(platform.configureOrigin(configuration, 3, 1512, 0), 0);
    // Nothing moves before the configuration is completed.
    EXPECT_EQ(platform.bounds(2).y, 0);
    ASSERT_EQ(platform.completeConfiguration(configuration, DisplayConfigureOption::permanently), 0);

    EXPECT_EQ(platform.bounds(2), (PlatformRect{0, -1440, 2560, 1440}));
    EXPECT_EQ(platform.bounds(3), (PlatformRect{1512, 0, 1920, 1080}));
    // Both begin notices come before either moved notice, which is what marks this as one
    // reconfiguration and not two. Display 1 keeps its place and is not mentioned.
    EXPECT_THAT(recorder.notices(), ElementsAre(Notice{2, begin}, Notice{3, begin}, Notice{2, DisplayChange::moved},
                                                Notice{3, DisplayChange::moved}));
    // A completed configuration is gone.
    EXPECT_EQ(platform.completeConfiguration(configuration, DisplayConfigureOption::permanently),
              DisplayErrorCode::illegalArgument);
}

TEST_F(SimulatedDisplayPlatformTest, CancelledOrFailedConfigurationsMoveNothing) {
    // The two faults strike at different steps. Display 3 refuses as soon as an origin is set for
    // it, while display 1 accepts its origin and fails only when the configuration is completed.
    SimulatedDisplayPlatform::DisplayFaults originFault;
    originFault.configureOriginError = 1010;
    ASSERT_TRUE(platform.setDisplayFaults(3, originFault));
    SimulatedDisplayPlatform::DisplayFaults completeFault;
    completeFault.completeConfigurationError = 1004;
    ASSERT_TRUE(platform.setDisplayFaults(1, completeFault));
    listen();
    const auto bytes = worldBytes();

    DisplayConfigurationRef cancelled = 0;
    ASSERT_EQ(platform.beginConfiguration(&cancelled), 0);
    ASSERT_EQ(platform.configureOrigin(cancelled, 2, 100, 100), 0);
    EXPECT_EQ(platform.cancelConfiguration(cancelled), 0);
    // Cancelling uses up the reference, so neither a second cancel nor a further origin is
    // accepted for it.
    EXPECT_EQ(platform.cancelConfiguration(cancelled), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(platform.configureOrigin(cancelled, 2, 0, 0), DisplayErrorCode::illegalArgument);

    DisplayConfigurationRef failing = 0;
    ASSERT_EQ(platform.beginConfiguration(&failing), 0);
    // A refused origin does not end the configuration: displays 2 and 1 can still be given theirs
    // after these two errors.
    EXPECT_EQ(platform.configureOrigin(failing, 3, 5, 5), 1010);
    EXPECT_EQ(platform.configureOrigin(failing, 99, 5, 5), DisplayErrorCode::illegalArgument);
    ASSERT_EQ(platform.configureOrigin(failing, 2, 7, 7), 0);
    ASSERT_EQ(platform.configureOrigin(failing, 1, 9, 9), 0);
    // One display refuses, so the other does not move either.
    EXPECT_EQ(platform.completeConfiguration(failing, DisplayConfigureOption::permanently), 1004);

    DisplayConfigurationRef badOption = 0;
    ASSERT_EQ(platform.beginConfiguration(&badOption), 0);
    // This origin is valid and display 2 has no fault set, so the refusal that follows can only
    // come from the option value.
    ASSERT_EQ(platform.configureOrigin(badOption, 2, 7, 7), 0);
    EXPECT_EQ(platform.completeConfiguration(badOption, static_cast<DisplayConfigureOption>(7)),
              DisplayErrorCode::illegalArgument);

    EXPECT_EQ(platform.beginConfiguration(nullptr), DisplayErrorCode::illegalArgument);
    // Covers the cancelled, the failing and the bad-option configuration at once: none of them may
    // have written to the file or sent a notice.
    EXPECT_EQ(worldBytes(), bytes);
    EXPECT_TRUE(recorder.notices().empty());
}

TEST_F(SimulatedDisplayPlatformTest, NoticesChangesMadeThroughAnotherHandle) {
    listen();
    // Has its own file handle on the same path and shares no memory with platform, so the change
    // can travel only through the file.
    SimulatedDisplayPlatform otherProcess{SimulatedWorldFile(worldPath)};
    ASSERT_EQ(otherProcess.setMode(3, {43, 1280, 720, 1280, 720, 60, 3}), 0);
    SimulatedWorldFile(worldPath).modify([](nlohmann::json& w) { disconnectDisplay(w, 1); });

    // Nothing arrives until this process looks.
    EXPECT_TRUE(recorder.notices().empty());
    platform.checkForReconfiguration();
    // The two changes are replayed in order as separate reconfigurations. The mode switch concerns
    // display 3 alone and gives two notices; removing display 1 also makes display 2 the main one,
    // so both are told, which gives four more.
    EXPECT_THAT(recorder.notices(),
                ElementsAre(Notice{3, begin}, Notice{3, DisplayChange::setMode}, Notice{1, begin}, Notice{2, begin},
                            Notice{1, DisplayChange::removed | DisplayChange::disabled},
                            Notice{2, DisplayChange::setMain}));
    // Each reconfiguration is told once.
    platform.checkForReconfiguration();
    EXPECT_EQ(recorder.notices().size(), 6u);
}

TEST_F(SimulatedDisplayPlatformTest, ReportsEveryDisplayWhenTheLogCannotSayWhatChanged) {
    listen();
    world.modify([](nlohmann::json& w) {
        // Runs one time more than the log has room for, so the oldest entry is pushed out before
        // the platform looks. The y value differs on each pass (1, 2, 3 and so on), which makes
        // each move a real change.
        for (std::size_t i = 0; i <= reconfigurationLogCapacity; ++i)
            moveDisplays(w, {{3, -1920, static_cast<std::int32_t>(i + 1)}});
    });
    platform.checkForReconfiguration();
    // Without a complete log the platform falls back to naming all displays, even 1 and 2, which
    // did not move.
    EXPECT_THAT(recorder.notices(), ElementsAre(Notice{1, begin}, Notice{2, begin}, Notice{3, begin},
                                                Notice{1, DisplayChange::desktopShapeChanged},
                                                Notice{2, DisplayChange::desktopShapeChanged},
                                                Notice{3, DisplayChange::desktopShapeChanged}));

    // A world replaced from scratch (its counter back at 0) is a change too.
    const auto before = recorder.notices().size();
    world.reset();
    platform.checkForReconfiguration();
    // Three displays with a begin and an end notice each make six.
    EXPECT_EQ(recorder.notices().size(), before + 6);
}

TEST_F(SimulatedDisplayPlatformTest, RemovedCallbacksHearNothingMore) {
    NoticeRecorder other;
    const auto first = platform.registerReconfigurationCallback(recorder.callback());
    const auto second = platform.registerReconfigurationCallback(other.callback());
    ASSERT_EQ(first.error, 0);
    ASSERT_NE(first.token, second.token);
    EXPECT_EQ(platform.registerReconfigurationCallback(nullptr).error, DisplayErrorCode::illegalArgument);

    EXPECT_EQ(platform.removeReconfigurationCallback(first.token), 0);
    // A token works once; removing it again is an error and must not touch the other callback.
    EXPECT_EQ(platform.removeReconfigurationCallback(first.token), DisplayErrorCode::illegalArgument);
    ASSERT_EQ(platform.setMode(3, {42, 1920, 1080, 1920, 1080, 75, 3}), 0);
    EXPECT_TRUE(recorder.notices().empty());
    // The remaining callback gets the begin notice and the setMode notice for display 3.
    EXPECT_EQ(other.notices().size(), 2u);
}

TEST_F(SimulatedDisplayPlatformTest, ACallbackMayRemoveItselfAndPollAgain) {
    std::vector<Notice> seen;
    // Declared before the registration because the callback captures it by reference. The callback
    // first runs during setMode below, when the token has already been assigned.
    ReconfigurationCallbackToken token = 0;
    token = platform
                .registerReconfigurationCallback([&](DisplayID display, DisplayChangeFlags flags) {
                    seen.emplace_back(display, flags);
                    // Polls from inside a delivery, while this callback is still registered. The
                    // call must neither block nor announce the same change again, or seen would
                    // hold more than one notice.
                    platform.checkForReconfiguration();
                    platform.removeReconfigurationCallback(token);
                })
                .token;
    ASSERT_EQ(platform.setMode(3, {42, 1920, 1080, 1920, 1080, 75, 3}), 0);
    // Removed during the begin notice, so the end notice is not delivered.
    EXPECT_THAT(seen, ElementsAre(Notice{3, begin}));
}

TEST_F(SimulatedDisplayPlatformTest, TheWatcherDeliversChangesOfOtherProcessesWithoutPolling) {
    listen();
    ASSERT_TRUE(platform.startReconfigurationWatcher());
    SimulatedWorldFile(worldPath).modify([](nlohmann::json& w) { setHDR(w, 2, true); });
    // Delivery happens on another thread, so the test has to wait for both notices before it
    // compares them.
    ASSERT_TRUE(recorder.waitForCount(2));
    EXPECT_THAT(recorder.notices(), ElementsAre(Notice{2, begin}, Notice{2, DisplayChange::setMode}));
    // Members are destroyed in reverse order, so recorder goes before platform. Stopping here ends
    // the watcher's deliveries while the recorder still exists.
    platform.stopReconfigurationWatcher();
}

TEST_F(SimulatedDisplayPlatformTest, ScreensCarryNamesFramesAndDynamicRange) {
    world.modify([](nlohmann::json& w) {
        setHDR(w, 2, true);
        disconnectDisplay(w, 3);
    });
    const auto screens = platform.screens();
    ASSERT_EQ(screens.size(), 2u);
    // Display 3 is left out, so the indexes 0 and 1 stand for displays 1 and 2. Only display 2 had
    // HDR switched on and reports 4.0; the value is 1.0 otherwise, as the last check shows after
    // switching it off.
    EXPECT_EQ(screens[0], (ScreenDescription{1, "Built-in Display", {0, 0, 1512, 982}, 1.0}));
    EXPECT_EQ(screens[1], (ScreenDescription{2, "Ulvo Reference 27", {1512, 0, 2560, 1440}, 4.0}));

    world.modify([](nlohmann::json& w) { setHDR(w, 2, false); });
    EXPECT_EQ(platform.screens()[1].maximumExtendedDynamicRangeColorComponentValue, 1.0);
}

TEST_F(SimulatedDisplayPlatformTest, ReadsAndMovesTheCursor) {
    // The cursor starts at the centre of display 1: half of 1512 is 756 and half of 982 is 491.
    EXPECT_EQ(platform.cursorLocation(), (PlatformPoint{756, 491}));
    ASSERT_TRUE(platform.moveCursor({-100.5, 20}));
    // A new platform on the same file reads the position back, which proves that it was stored
    // there, with its negative and fractional part intact.
    EXPECT_EQ(SimulatedDisplayPlatform(SimulatedWorldFile(worldPath)).cursorLocation(), (PlatformPoint{-100.5, 20}));

    const auto bytes = worldBytes();
    // JSON has no way to write NaN or infinity, so such a position could not be read back from the
    // file and must be refused before anything is written.
    EXPECT_FALSE(platform.moveCursor({std::numeric_limits<double>::quiet_NaN(), 0}));
    EXPECT_FALSE(platform.moveCursor({0, std::numeric_limits<double>::infinity()}));
    EXPECT_EQ(worldBytes(), bytes);
}

// Every answer is read from the world as it is at that moment, announced or not: a fact changed
// through another handle, or by hand in the file itself, shows in the next answer.
TEST_F(SimulatedDisplayPlatformTest, AnswersFollowEveryChangeOfTheWorldFile) {
    // Asks once before the change, so that an answer remembered from this call would show up as
    // stale below.
    ASSERT_NE(platform.vendorNumber(2), 0u);
    SimulatedWorldFile(worldPath).modify([](nlohmann::json& w) { (*findDisplay(w, 2))["vendor"] = 4321; });
    EXPECT_EQ(platform.vendorNumber(2), 4321u);

    auto edited = nlohmann::json::parse(worldBytes());
    (*findDisplay(edited, 2))["vendor"] = 1234;
    // Writes past SimulatedWorldFile altogether. The temporary stream closes at the end of this
    // statement, so the whole text is in the file before the next query.
    std::ofstream(worldPath) << edited.dump(2);
    EXPECT_EQ(platform.vendorNumber(2), 1234u);
    // Asked twice, so that the answer is also checked once the edit has already been seen.
    EXPECT_EQ(platform.vendorNumber(2), 1234u);
}

TEST_F(SimulatedDisplayPlatformTest, AnUnreadableWorldGivesEmptyAnswersInsteadOfFailing) {
    std::ofstream(worldPath) << "{ not json";
    // Calls that return an error code say failure; the others can only give zero, an empty list or
    // no value.
    EXPECT_EQ(platform.activeDisplayList().error, DisplayErrorCode::failure);
    EXPECT_EQ(platform.vendorNumber(1), 0u);
    EXPECT_EQ(platform.allModes(1, true), std::nullopt);
    EXPECT_TRUE(platform.screens().empty());
    EXPECT_EQ(platform.cursorLocation(), std::nullopt);
    EXPECT_EQ(platform.setMode(1, {7, 1512, 982, 3024, 1964, 120, 3}), DisplayErrorCode::failure);
    // Even the attempted mode switch must leave the damaged text in place and not replace it with
    // a fresh world.
    EXPECT_EQ(worldBytes(), "{ not json");
}

} // namespace
} // namespace ulvo::platform::sim::test
