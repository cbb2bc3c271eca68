// GNOME's display service client against a stand-in service on a private session bus: what it
// reads, what it sends, and each refusal in words.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Platform/Linux/Gnome/MutterDisplayConfigClient.h"
#include "Support/PrivateSessionBus.h"
#include "Support/StandInDisplayConfig.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

// What the stand-in serves before any change.
MutterDisplayState standInInitialState() {
    // Both specs are reused in the monitor list and in the logical monitors below, so the two
    // lists name a display by exactly the same identity. The tests look displays up by the
    // connectors, DP-1 and HDMI-1.
    const MutterMonitorSpec dell{"DP-1", "DEL", "DELL U2720Q", "7XK2M83"};
    const MutterMonitorSpec panel{"HDMI-1", "BOE", "0x0bca", "0x00000000"};
    MutterDisplayState state;
    // Every serial in these tests counts from here: an applied change moves it to 6, and the stale
    // case sends 5 - 1 = 4.
    state.serial = 5;
    state.layoutMode = MutterLayoutMode::logical;
    state.supportsChangingLayoutMode = true;
    state.globalScaleRequired = false;
    state.monitors = {
        {dell,
         {{"2560x1440@59.951", 2560, 1440, 59.951, 1.0, {1.0, 1.25, 2.0}, true, true, false},
          {"1920x1080@60.000", 1920, 1080, 60.0, 1.0, {1.0, 2.0}, false, false, false},
          {"1280x720@60.000", 1280, 720, 60.0, 1.0, {1.0}, false, false, false}},
         false,
         "Dell 27\""},
        {panel, {{"1920x1080@60.000", 1920, 1080, 60.0, 1.0, {1.0}, true, true, false}}, true, "Built-in display"}};
    // Index 0 is the Dell and index 1 the panel; the tests edit them by position, so keep this
    // order. The Dell is 2560 wide at scale 1.0, which is why the panel starts at x = 2560.
    state.logicalMonitors = {{0, 0, 1.0, MutterTransform::normal, true, {dell}},
                             {2560, 0, 1.0, MutterTransform::rotate90, false, {panel}}};
    return state;
}

// Gives each test its own bus but starts no service, because some tests need the bus without one.
// Tests call startService() themselves.
class MutterDisplayConfigClientTest : public ::testing::Test {
protected:
    // The order of these members matters. The bus is built from the folder's path, and destruction
    // runs in reverse, so the service goes before its bus and the bus before the folder both of
    // them use.
    ulvo::test::TempDir folder;
    ulvo::test::PrivateSessionBus bus{folder.path()};
    std::unique_ptr<ulvo::test::StandInDisplayConfig> service;
    // Numbers the folders of the services started within one test, as some tests start several.
    int services = 0;

    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a bus that
    // did not start.
    void SetUp() override { ASSERT_FALSE(bus.failure()) << *bus.failure(); }

    void startService(ulvo::test::StandInDisplayConfig::Options options = {}) {
        // A folder of its own, so that its log holds its own calls only.
        service = std::make_unique<ulvo::test::StandInDisplayConfig>(
            bus, folder / ("service-" + std::to_string(++services)), options);
        // ASSERT returns only from this helper. The calling test carries on after the failure is
        // recorded.
        ASSERT_FALSE(service->failure()) << *service->failure();
    }

    // Builds a new client on every call, so nothing a test reads can come from what an earlier
    // client object remembered.
    MutterDisplayConfigClient client(
        std::uint64_t timeout = MutterDisplayConfigClient::defaultCallTimeoutMicroseconds) {
        return MutterDisplayConfigClient(bus.address(), timeout);
    }
};

TEST_F(MutterDisplayConfigClientTest, TheStateIsReadWhole) {
    startService();
    // A default-constructed problem stands for success, so this checks the outcome and the words
    // together.
    EXPECT_EQ(client().servicePresence(), MutterCallProblem{});
    const auto read = client().readState();
    ASSERT_EQ(read.outcome, MutterCallOutcome::done) << read.problem;
    ASSERT_TRUE(read.state.has_value());
    // Properties of other types (a pair, an integer) are passed over without losing the rest.
    EXPECT_EQ(*read.state, standInInitialState());
    EXPECT_EQ(client().applyAllowed().allowed, true);
}

TEST_F(MutterDisplayConfigClientTest, WithoutAnAddressTheUsersSessionBusIsUsed) {
    startService();
    // The session's own bus, as the desktop announces it; restored for the cases after this one.
    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    // The client is given no address, so it has to find the bus through the variable set above.
    const auto read = MutterDisplayConfigClient().readState();
    if (saved)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Asserted only after the variable is restored: a failed ASSERT returns at once and would
    // leave this test's bus address behind for later tests.
    ASSERT_EQ(read.outcome, MutterCallOutcome::done) << read.problem;
    EXPECT_EQ(read.state, standInInitialState());
}

TEST_F(MutterDisplayConfigClientTest, AChangeIsVerifiedAppliedForTheCountdownThenKeptAndReadBack) {
    startService();
    const auto before = client().readState();
    ASSERT_TRUE(before.state.has_value()) << before.problem;
    // The panel moves to the left, upright, and becomes the main display; the Dell changes mode.
    auto config = mutterConfigFromState(*before.state);
    // The panel is 1920 wide at scale 1.0, so the Dell starts at x = 1920 and the two edges touch.
    config.logicalMonitors = {{0, 0, 1.0, MutterTransform::normal, true, {{"HDMI-1", "1920x1080@60.000"}}},
                              {1920, 0, 2.0, MutterTransform::normal, false, {{"DP-1", "1920x1080@60.000"}}}};
    // Set by hand because a configuration made from a state does not ask for a layout mode; the
    // persistent call below shows that with its empty properties.
    config.layoutMode = MutterLayoutMode::logical;
    // Checked locally against the state that was read, before anything is sent.
    ASSERT_EQ(mutterConfigProblem(config, *before.state), std::nullopt);

    const auto verified = client().apply(config, MutterApplyMethod::verify);
    ASSERT_TRUE(verified.applied()) << verified.problem;
    // The comparison covers the serial too. It is still 5 after verifying, which is why the same
    // configuration can be sent again for the temporary apply.
    EXPECT_EQ(client().readState().state, before.state) << "verifying changes nothing";
    const auto temporary = client().apply(config, MutterApplyMethod::temporary);
    ASSERT_TRUE(temporary.applied()) << temporary.problem;

    const auto after = client().readState();
    ASSERT_TRUE(after.state.has_value()) << after.problem;
    // Two calls were made but the serial rose once, from 5 to 6: only the temporary apply counted
    // as a change.
    EXPECT_EQ(after.state->serial, 6u);
    // Fatal, because the pointer is dereferenced on the next line.
    ASSERT_NE(after.state->primaryLogicalMonitor(), nullptr);
    EXPECT_EQ(after.state->primaryLogicalMonitor()->monitors.at(0).connector, "HDMI-1");
    EXPECT_EQ(after.state->monitor("DP-1")->currentMode()->id, "1920x1080@60.000");
    EXPECT_EQ(after.state->logicalMonitorOf("DP-1")->scale, 2.0);
    EXPECT_EQ(after.state->logicalMonitorOf("HDMI-1")->transform, MutterTransform::normal);

    // Once confirmed, the same arrangement is kept, quoting the serial GNOME moved on to.
    auto kept = mutterConfigFromState(*after.state);
    // Built from the state read after the temporary apply, so it quotes 6. The first configuration
    // still quotes 5 and would be stale by now.
    const auto persistent = client().apply(kept, MutterApplyMethod::persistent);
    ASSERT_TRUE(persistent.applied()) << persistent.problem;

    // The log holds apply calls only, in the order they were sent: verify, temporary, persistent.
    // The state reads in between do not appear.
    const auto calls = service->applyCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].at("method"), 0);
    EXPECT_EQ(calls[1].at("method"), 1);
    EXPECT_EQ(calls[2].at("method"), 2);
    EXPECT_EQ(calls[0].at("serial"), 5);
    EXPECT_EQ(calls[2].at("serial"), 6);
    // The logical layout mode travels as the number 1.
    EXPECT_EQ(calls[1].at("properties"), nlohmann::json({{"layout-mode", 1}}));
    EXPECT_EQ(calls[2].at("properties"), nlohmann::json::object()) << "the layout mode is named only when asked";
    // On the bus a monitor is reduced to a pair of connector and mode id, and the normal transform
    // is 0.
    EXPECT_EQ(calls[1].at("logicalMonitors"),
              nlohmann::json::parse(R"([{"x":0,"y":0,"scale":1.0,"transform":0,"primary":true,
                                           "monitors":[["HDMI-1","1920x1080@60.000"]]},
                                          {"x":1920,"y":0,"scale":2.0,"transform":0,"primary":false,
                                           "monitors":[["DP-1","1920x1080@60.000"]]}])"));
}

TEST_F(MutterDisplayConfigClientTest, RevertingAppliesTheEarlierConfigurationAgain) {
    startService();
    const auto earlier = client().readState();
    ASSERT_TRUE(earlier.state.has_value()) << earlier.problem;
    auto config = mutterConfigFromState(*earlier.state);
    config.logicalMonitors[0].monitors[0].modeID = "1280x720@60.000";
    // The Dell shrinks from 2560 to 1280 wide at scale 1.0, so the panel moves from x = 2560 to
    // 1280 to stay against its edge.
    config.logicalMonitors[1].x = 1280;
    ASSERT_TRUE(client().apply(config, MutterApplyMethod::temporary).applied());

    // The countdown ran out: the earlier arrangement, quoting the serial of now.
    const auto now = client().readState();
    ASSERT_TRUE(now.state.has_value());
    auto revert = mutterConfigFromState(*earlier.state);
    // The earlier state carries serial 5, which the temporary apply has made stale. Without the
    // current serial the revert would be refused.
    revert.serial = now.state->serial;
    const auto reverted = client().apply(revert, MutterApplyMethod::temporary);
    ASSERT_TRUE(reverted.applied()) << reverted.problem;
    auto back = client().readState().state;
    ASSERT_TRUE(back.has_value());
    // Reverting is itself a change and does not bring the old serial back. It is aligned here so
    // that the comparison below covers everything else, including the panel's rotation.
    back->serial = earlier.state->serial;
    EXPECT_EQ(*back, *earlier.state);
}

TEST_F(MutterDisplayConfigClientTest, AChangeFromOutsideIsSeenAndAnApplyBasedOnTheOldStateChangesNothing) {
    startService();
    // The test thread blocks while it waits, so the callback has to arrive on another thread and
    // the counter needs the mutex. All three are declared before the watch, so they outlive it
    // when the test ends.
    std::mutex mutex;
    std::condition_variable noticed;
    int changes = 0;
    // The client is a temporary that is gone after this statement; the returned watch has to keep
    // working without it.
    auto watch = client().watchMonitorsChanged([&] {
        std::lock_guard lock(mutex);
        ++changes;
        noticed.notify_all();
    });
    // Checked before the change is triggered, since a signal sent while nobody listens would be
    // lost.
    ASSERT_EQ(watch->problem(), "");

    // Read before the change from outside on purpose: this is the outdated state the later apply
    // is built on.
    const auto read = client().readState();
    ASSERT_TRUE(read.state.has_value()) << read.problem;
    ASSERT_TRUE(service->changeFromOutside());
    {
        // The inner block releases the lock right after the wait, so a further callback is not
        // held up during the calls that follow.
        std::unique_lock lock(mutex);
        // The predicate covers a signal that arrived before the wait began as well as spurious
        // wakeups. It accepts more than one notification, as the number is not the point here.
        ASSERT_TRUE(noticed.wait_for(lock, std::chrono::seconds(20), [&] { return changes >= 1; }))
            << "MonitorsChanged did not reach the watch";
    }
    const auto moved = client().readState();
    ASSERT_TRUE(moved.state.has_value());
    EXPECT_EQ(moved.state->primaryLogicalMonitor()->monitors.at(0).connector, "HDMI-1") << "the primary was followed";

    // Ulvo's change was built on what it read before the change from outside.
    auto config = mutterConfigFromState(*read.state);
    // The Dell ends at 2560, so this leaves a gap of one pixel, yet the expected refusal is the
    // stale one and not the one about displays that do not touch.
    config.logicalMonitors[1].x = 2561;
    const auto result = client().apply(config, MutterApplyMethod::temporary);
    EXPECT_EQ(result.outcome, MutterCallOutcome::staleConfiguration);
    EXPECT_NE(result.problem.find("the displays changed while the new configuration was prepared, so nothing was "
                                  "changed"),
              std::string::npos)
        << result.problem;
    EXPECT_EQ(result.stateReadAgain, moved.state) << "the state is read again for the caller";
    EXPECT_EQ(client().readState().state, moved.state) << "nothing changed";
}

TEST_F(MutterDisplayConfigClientTest, TheWatchSeesTheServiceLeaveAndStopsWhenDestroyed) {
    startService();
    std::mutex mutex;
    std::condition_variable noticed;
    int changes = 0;
    auto watch = client().watchMonitorsChanged([&] {
        std::lock_guard lock(mutex);
        ++changes;
        noticed.notify_all();
    });
    ASSERT_EQ(watch->problem(), "");
    service.reset();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(noticed.wait_for(lock, std::chrono::seconds(20), [&] { return changes >= 1; }))
            << "the service leaving the bus did not reach the watch";
    }
    EXPECT_EQ(client().readState().outcome, MutterCallOutcome::serviceMissing);
    // The lock is not held here. If destroying the watch waits for a running callback, holding the
    // mutex would block both.
    watch.reset();
    startService();
    ASSERT_TRUE(service->changeFromOutside());
    std::lock_guard lock(mutex);
    // Exactly 1: the departure was reported once, and neither the new service's arrival nor its
    // change added to it.
    EXPECT_EQ(changes, 1) << "a watch that was destroyed calls nothing";
}

TEST_F(MutterDisplayConfigClientTest, RefusalsAreSaidInWordsAndChangeNothing) {
    using StandIn = ulvo::test::StandInDisplayConfig;
    // One row of the table. The words are a fragment looked for in the problem text, left empty
    // where the apply should succeed, and the last field tells a refusal by the client itself (0)
    // from one by the service (1).
    struct RefusalCase {
        const char* name;
        StandIn::Options options;
        std::function<void(MutterMonitorsConfig&)> change;
        std::uint64_t timeout;
        MutterCallOutcome outcome;
        const char* words;
        std::size_t callsReachingTheService;
    };
    // For rows where the options or the timeout cause the outcome and the configuration needs no
    // further edit.
    const auto keep = [](MutterMonitorsConfig&) {};
    const auto defaultTimeout = MutterDisplayConfigClient::defaultCallTimeoutMicroseconds;
    // A service that forbids changes is never asked, hence 0 calls. One that lacks the property is
    // not taken as forbidding them: the call goes out and succeeds. The 1 microsecond timeout
    // makes the deadline pass without slowing the test.
    const std::vector<RefusalCase> cases{
        {"changes not allowed",
         {false, true, StandIn::ApplyAnswer::answer},
         keep,
         defaultTimeout,
         MutterCallOutcome::notAllowed,
         "GNOME does not let other programs change the displays",
         0},
        {"older GNOME without the property",
         {true, false, StandIn::ApplyAnswer::answer},
         keep,
         defaultTimeout,
         MutterCallOutcome::done,
         "",
         1},
        {"a mode the monitor does not offer",
         {},
         [](MutterMonitorsConfig& c) { c.logicalMonitors[1].monitors[0].modeID = "2560x1440@59.951"; },
         defaultTimeout,
         MutterCallOutcome::invalidMode,
         "a display does not offer the chosen mode, so nothing was changed; choose one of the modes it lists "
         "(GNOME: Invalid mode '2560x1440@59.951' specified)",
         1},
        {"a connector GNOME does not know",
         {},
         [](MutterMonitorsConfig& c) { c.logicalMonitors[1].monitors[0].connector = "DP-7"; },
         defaultTimeout,
         MutterCallOutcome::refused,
         "GNOME refused the new configuration, so nothing was changed",
         1},
        {"a stale serial",
         {},
         [](MutterMonitorsConfig& c) { c.serial -= 1; },
         defaultTimeout,
         MutterCallOutcome::staleConfiguration,
         "the displays changed while the new configuration was prepared",
         1},
        {"no answer within the deadline",
         {true, true, StandIn::ApplyAnswer::never},
         keep,
         1,
         MutterCallOutcome::noAnswer,
         "did not answer in time",
         0},
        {"the service leaves mid-call",
         {true, true, StandIn::ApplyAnswer::leaveTheBus},
         keep,
         defaultTimeout,
         MutterCallOutcome::serviceGone,
         "GNOME's display service ended before it answered",
         1},
    };
    const auto initial = standInInitialState();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        startService(testCase.options);
        // Built from the constant instead of a read. Each row starts a fresh service at serial 5,
        // so the serial fits unless the row alters it.
        auto config = mutterConfigFromState(initial);
        config.logicalMonitors[1].x = 2500; // a change, so that an apply that went through would show
        testCase.change(config);
        // Only this call gets the row's timeout; the read further down uses the default one.
        const auto result = client(testCase.timeout).apply(config, MutterApplyMethod::temporary);
        EXPECT_EQ(result.outcome, testCase.outcome) << result.problem;
        if (testCase.outcome == MutterCallOutcome::done) {
            EXPECT_EQ(result.problem, "");
        } else {
            EXPECT_NE(result.problem.find(testCase.words), std::string::npos) << result.problem;
        }
        // A service that answers no call within 1 microsecond may not have logged it yet.
        if (testCase.options.onApply != StandIn::ApplyAnswer::never) {
            EXPECT_EQ(service->applyCalls().size(), testCase.callsReachingTheService);
        }
        // Reading back makes sense only where a service still answers and the apply was refused.
        // The comparison includes the serial, so even a change that was undone would show.
        if (testCase.options.onApply == StandIn::ApplyAnswer::answer && testCase.outcome != MutterCallOutcome::done) {
            const auto after = client().readState();
            EXPECT_EQ(after.state, initial) << "nothing changed";
        }
        service.reset();
    }
}

TEST_F(MutterDisplayConfigClientTest, WithoutTheServiceOrTheBusEveryCallSaysSoInsteadOfWaiting) {
    // Nobody owns the name on this bus.
    EXPECT_EQ(client().servicePresence().outcome, MutterCallOutcome::serviceMissing);
    const auto read = client().readState();
    EXPECT_EQ(read.outcome, MutterCallOutcome::serviceMissing);
    EXPECT_FALSE(read.state.has_value());
    EXPECT_NE(read.problem.find("does not run on the session bus; start Ulvo in the running GNOME session"),
              std::string::npos)
        << read.problem;
    // With no service to read from, the configuration comes from the constant. Even a mere
    // verification reports the missing service.
    EXPECT_EQ(client().apply(mutterConfigFromState(standInInitialState()), MutterApplyMethod::verify).outcome,
              MutterCallOutcome::serviceMissing);

    // No bus at all.
    const MutterDisplayConfigClient nowhere("unix:path=" + (folder / "no-bus-here").string());
    const auto unreachable = nowhere.readState();
    EXPECT_EQ(unreachable.outcome, MutterCallOutcome::busUnreachable);
    EXPECT_NE(unreachable.problem.find("the session bus cannot be reached"), std::string::npos) << unreachable.problem;
    EXPECT_EQ(nowhere.servicePresence().outcome, MutterCallOutcome::busUnreachable);
    // A watch that could not be set up is still returned as an object, which carries the reason in
    // problem().
    const auto watch = nowhere.watchMonitorsChanged([] {});
    EXPECT_NE(watch->problem().find("the session bus cannot be reached"), std::string::npos) << watch->problem();
}

// Needs neither bus nor service: the translation works on the error's name, its message and the
// result code alone.
TEST(MutterCallProblemTest, GnomesErrorsBecomeOutcomesInWords) {
    struct ErrorCase {
        const char* name;
        const char* message;
        int result;
        MutterCallOutcome outcome;
    };
    // The name alone does not decide. AccessDenied means stale or not allowed, and InvalidArgs
    // splits three ways, depending on the message. With name and message both empty only the
    // result code is left: -110 gives noAnswer and -104 busUnreachable.
    const std::vector<ErrorCase> cases{
        {"org.freedesktop.DBus.Error.AccessDenied", "The requested configuration is based on stale information", -13,
         MutterCallOutcome::staleConfiguration},
        {"org.freedesktop.DBus.Error.AccessDenied", "Changing configuration is not allowed", -13,
         MutterCallOutcome::notAllowed},
        {"org.freedesktop.DBus.Error.InvalidArgs", "Logical monitors not adjacent", -22,
         MutterCallOutcome::notAdjacent},
        {"org.freedesktop.DBus.Error.InvalidArgs", "Invalid mode '1x1@60' specified", -22,
         MutterCallOutcome::invalidMode},
        {"org.freedesktop.DBus.Error.InvalidArgs", "Scale 1.5 not valid for resolution 1920x1080", -22,
         MutterCallOutcome::refused},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable", -113,
         MutterCallOutcome::serviceMissing},
        {"org.freedesktop.DBus.Error.NoReply", "Message recipient disconnected from message bus without replying", -110,
         MutterCallOutcome::serviceGone},
        {"org.freedesktop.DBus.Error.NoReply", "Method call timed out", -110, MutterCallOutcome::noAnswer},
        {"", "", -110, MutterCallOutcome::noAnswer},
        {"", "", -104, MutterCallOutcome::busUnreachable},
        {"org.freedesktop.DBus.Error.UnknownMethod", "No such method", -53, MutterCallOutcome::unreadableAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.message);
        const auto problem = mutterCallProblem(c.name, c.message, c.result);
        EXPECT_EQ(problem.outcome, c.outcome);
        EXPECT_FALSE(problem.problem.empty());
    }
    // The full text shows the pattern: what happened, what to do about it, then GNOME's own
    // message unaltered in parentheses.
    EXPECT_EQ(mutterCallProblem("org.freedesktop.DBus.Error.InvalidArgs", "Logical monitors not adjacent", -22).problem,
              "the displays of the new arrangement do not touch, so nothing was changed; place each display against "
              "an edge of another (GNOME: Logical monitors not adjacent)");
}

} // namespace
} // namespace ulvo::platform
