// GNOME's display service client against real mutter: headless with two virtual monitors for
// reads, arrangements, scale, rotation and the main display; nested inside Xvfb, whose dummy
// monitors offer several modes, for mode switches, by the client and through Ulvo's display list.
// What Ulvo reads and applies is checked against what `gdbus call` reads from the same service.
// Skipped where mutter is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Linux/Gnome/MutterDisplayConfigClient.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/RealMutter.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using ulvo::test::RealMutter;

// Counts MonitorsChanged as the watch reports it, and waits (bounded) for the next one.
class MutterChangeCounter {
public:
    std::function<void()> callback() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    bool waitForMoreThan(int seen) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ > seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// Every field Ulvo read against what gdbus printed for the same service.
void expectSameAsGdbus(const MutterDisplayState& ulvo, const nlohmann::json& gnome) {
    ASSERT_TRUE(gnome.is_array()) << "gdbus gave no state";
    ASSERT_EQ(gnome.size(), 4u);
    EXPECT_EQ(ulvo.serial, gnome[0].get<std::uint32_t>());
    const auto& monitors = gnome[1];
    ASSERT_EQ(ulvo.monitors.size(), monitors.size());
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const auto& read = ulvo.monitors[index];
        const auto& printed = monitors[index];
        SCOPED_TRACE(read.spec.connector);
        EXPECT_EQ(read.spec, (MutterMonitorSpec{printed[0][0], printed[0][1], printed[0][2], printed[0][3]}));
        ASSERT_EQ(read.modes.size(), printed[1].size());
        for (std::size_t m = 0; m < read.modes.size(); ++m) {
            const auto& mode = printed[1][m];
            EXPECT_EQ(read.modes[m].id, mode[0].get<std::string>());
            EXPECT_EQ(read.modes[m].width, mode[1].get<int>());
            EXPECT_EQ(read.modes[m].height, mode[2].get<int>());
            EXPECT_DOUBLE_EQ(read.modes[m].refreshRate, mode[3].get<double>());
            EXPECT_EQ(read.modes[m].supportedScales, mode[5].get<std::vector<double>>());
            EXPECT_EQ(read.modes[m].isCurrent, mode[6].value("is-current", false)) << read.modes[m].id;
            EXPECT_EQ(read.modes[m].isPreferred, mode[6].value("is-preferred", false)) << read.modes[m].id;
        }
        EXPECT_EQ(read.isBuiltin, printed[2].value("is-builtin", false));
        EXPECT_EQ(read.displayName, printed[2].value("display-name", std::string()));
    }
    const auto& logical = gnome[2];
    ASSERT_EQ(ulvo.logicalMonitors.size(), logical.size());
    for (std::size_t index = 0; index < logical.size(); ++index) {
        const auto& read = ulvo.logicalMonitors[index];
        const auto& printed = logical[index];
        EXPECT_EQ(read.x, printed[0].get<int>());
        EXPECT_EQ(read.y, printed[1].get<int>());
        EXPECT_DOUBLE_EQ(read.scale, printed[2].get<double>());
        EXPECT_EQ(rawValue(read.transform), printed[3].get<std::uint32_t>());
        EXPECT_EQ(read.primary, printed[4].get<bool>());
        ASSERT_EQ(read.monitors.size(), printed[5].size());
        for (std::size_t m = 0; m < read.monitors.size(); ++m)
            EXPECT_EQ(read.monitors[m].connector, printed[5][m][0].get<std::string>());
    }
    ASSERT_TRUE(ulvo.layoutMode.has_value());
    EXPECT_EQ(rawValue(*ulvo.layoutMode), gnome[3].value("layout-mode", 0u));
}

// The logical monitor gdbus shows for a connector, or null.
nlohmann::json gdbusLogicalMonitorOf(const nlohmann::json& gnome, const std::string& connector) {
    for (const auto& logical : gnome.at(2))
        for (const auto& spec : logical.at(5))
            if (spec.at(0) == connector) return logical;
    return nullptr;
}

std::string gdbusCurrentModeOf(const nlohmann::json& gnome, const std::string& connector) {
    for (const auto& monitor : gnome.at(1))
        if (monitor.at(0).at(0) == connector)
            for (const auto& mode : monitor.at(1))
                if (mode.at(6).value("is-current", false)) return mode.at(0);
    return {};
}

// Where monitors.xml places a connector's logical monitor and the width of its mode: x, y and
// width, or nothing when it names no such connector.
std::optional<std::tuple<int, int, int>> storedPlaceOf(const std::string& stored, const std::string& connector) {
    const auto at = stored.find("<connector>" + connector + "</connector>");
    if (at == std::string::npos) return std::nullopt;
    const auto logical = stored.rfind("<logicalmonitor>", at);
    const auto number = [&](const std::string& tag, std::size_t from) {
        const auto open = stored.find("<" + tag + ">", from);
        return open == std::string::npos ? -1 : std::stoi(stored.substr(open + tag.size() + 2));
    };
    if (logical == std::string::npos) return std::nullopt;
    return std::tuple(number("x", logical), number("y", logical), number("width", at));
}

// One compositor for the suite: it takes seconds to start. Each case starts from the same
// arrangement, applied from outside Ulvo.
template <RealMutter::Kind kind>
class RealMutterSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (RealMutter::unavailableReason(kind)) return;
        folder_ = new ulvo::test::TempDir();
        mutter_ = new RealMutter(folder_->path(), kind);
    }
    static void TearDownTestSuite() {
        delete mutter_;
        mutter_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        if (const auto reason = RealMutter::unavailableReason(kind)) GTEST_SKIP() << *reason;
        ASSERT_FALSE(mutter_->failure()) << *mutter_->failure();
        const auto state = mutter_->currentStateFromGdbus();
        ASSERT_TRUE(state.is_array()) << "gdbus cannot read the state";
        const auto reset = mutter_->applyFromOutside(state[0].get<std::uint32_t>(), 2, baseline());
        ASSERT_EQ(reset.exitStatus, 0) << reset.standardError;
    }

    static std::string baseline() {
        if (kind == RealMutter::Kind::headless)
            return "[(0, 0, 1.0, 0, true, [('Meta-0', '1920x1080@60.000', @a{sv} {})]),"
                   " (1920, 0, 1.0, 0, false, [('Meta-1', '1280x1024@60.000', @a{sv} {})])]";
        return "[(0, 0, 1.0, 0, true, [('LVDS1', '800x600@60.000', @a{sv} {})]),"
               " (800, 0, 1.0, 0, false, [('LVDS2', '800x600@60.000', @a{sv} {})])]";
    }

    const RealMutter& mutter() const { return *mutter_; }
    MutterDisplayConfigClient client() const { return MutterDisplayConfigClient(mutter_->busAddress()); }

    MutterDisplayState read() const {
        const auto read = client().readState();
        EXPECT_EQ(read.outcome, MutterCallOutcome::done) << read.problem;
        return read.state.value_or(MutterDisplayState{});
    }

private:
    static inline ulvo::test::TempDir* folder_ = nullptr;
    static inline RealMutter* mutter_ = nullptr;
};

using HeadlessMutterTest = RealMutterSuite<RealMutter::Kind::headless>;
using NestedMutterTest = RealMutterSuite<RealMutter::Kind::nested>;

TEST_F(HeadlessMutterTest, WhatUlvoReadsIsWhatGdbusReads) {
    EXPECT_EQ(client().servicePresence(), MutterCallProblem{});
    const auto state = read();
    expectSameAsGdbus(state, mutter().currentStateFromGdbus());
    ASSERT_EQ(state.monitors.size(), 2u);
    EXPECT_EQ(state.monitors[0].spec.connector, "Meta-0");
    EXPECT_EQ(state.monitors[1].spec.connector, "Meta-1");
    ASSERT_NE(state.primaryLogicalMonitor(), nullptr);
    EXPECT_EQ(state.primaryLogicalMonitor()->monitors.at(0).connector, "Meta-0") << "GNOME's primary";
    EXPECT_EQ(client().applyAllowed().allowed, true);
}

TEST_F(HeadlessMutterTest, ASwapAScaleAndARotationMadeThroughUlvoAreWhatGnomeShowsAndAreTakenBack) {
    const auto earlier = read();
    // Meta-1 turned on its side (1024 wide) at the origin and main; Meta-0 to its right at scale 2.
    auto config = mutterConfigFromState(earlier);
    config.logicalMonitors = {
        {0, 0, 1.0, MutterTransform::rotate90, true, {{"Meta-1", "1280x1024@60.000"}}},
        {1024, 0, 2.0, MutterTransform::normal, false, {{"Meta-0", "1920x1080@60.000"}}},
    };
    ASSERT_EQ(mutterConfigProblem(config, earlier), std::nullopt);
    for (const auto method : {MutterApplyMethod::verify, MutterApplyMethod::temporary}) {
        const auto result = client().apply(config, method, &earlier);
        ASSERT_TRUE(result.applied()) << result.problem;
    }
    const auto gnome = mutter().currentStateFromGdbus();
    const auto rotated = gdbusLogicalMonitorOf(gnome, "Meta-1");
    const auto scaled = gdbusLogicalMonitorOf(gnome, "Meta-0");
    ASSERT_TRUE(rotated.is_array() && scaled.is_array()) << gnome.dump();
    EXPECT_EQ(rotated[0], 0);
    EXPECT_EQ(rotated[3], 1) << "rotated 90 degrees";
    EXPECT_EQ(rotated[4], true) << "the main display";
    EXPECT_EQ(scaled[0], 1024);
    EXPECT_EQ(scaled[2], 2.0);
    EXPECT_EQ(scaled[4], false);
    const auto applied = read();
    expectSameAsGdbus(applied, gnome);

    // Confirmed: kept, based on what is shown now.
    const auto kept = client().apply(mutterConfigFromState(applied), MutterApplyMethod::persistent, &applied);
    ASSERT_TRUE(kept.applied()) << kept.problem;

    // Taken back: the earlier configuration, applied on what is shown now.
    auto revert = mutterConfigFromState(earlier);
    revert.serial = applied.serial;
    const auto reverted = client().apply(revert, MutterApplyMethod::temporary, &applied);
    ASSERT_TRUE(reverted.applied()) << reverted.problem;
    const auto back = mutter().currentStateFromGdbus();
    EXPECT_EQ(gdbusLogicalMonitorOf(back, "Meta-0")[0], 0);
    EXPECT_EQ(gdbusLogicalMonitorOf(back, "Meta-0")[2], 1.0);
    EXPECT_EQ(gdbusLogicalMonitorOf(back, "Meta-0")[4], true);
    EXPECT_EQ(gdbusLogicalMonitorOf(back, "Meta-1")[0], 1920);
    EXPECT_EQ(gdbusLogicalMonitorOf(back, "Meta-1")[3], 0);
    EXPECT_TRUE(sameMutterConfiguration(read(), earlier));
}

TEST_F(HeadlessMutterTest, ThePrimaryMovedFromOutsideIsFollowedAndAChangeBasedOnTheOldStateChangesNothing) {
    MutterChangeCounter changes;
    const auto watch = client().watchMonitorsChanged(changes.callback());
    ASSERT_EQ(watch->problem(), "");
    const auto before = read();
    ASSERT_EQ(before.primaryLogicalMonitor()->monitors.at(0).connector, "Meta-0");

    const int seen = changes.count();
    const auto outside =
        mutter().applyFromOutside(before.serial, 2,
                                  "[(0, 0, 1.0, 0, false, [('Meta-0', '1920x1080@60.000', @a{sv} {})]),"
                                  " (1920, 0, 1.0, 0, true, [('Meta-1', '1280x1024@60.000', @a{sv} {})])]");
    ASSERT_EQ(outside.exitStatus, 0) << outside.standardError;
    ASSERT_TRUE(changes.waitForMoreThan(seen)) << "MonitorsChanged did not reach the watch";
    const auto moved = read();
    ASSERT_NE(moved.primaryLogicalMonitor(), nullptr);
    EXPECT_EQ(moved.primaryLogicalMonitor()->monitors.at(0).connector, "Meta-1") << "the main display followed";

    // Ulvo's change was made from what it read before: GNOME's serial has not moved, yet the
    // change from outside is not overwritten.
    auto config = mutterConfigFromState(before);
    config.logicalMonitors[1].y = 56;
    const auto stale = client().apply(config, MutterApplyMethod::temporary, &before);
    EXPECT_EQ(stale.outcome, MutterCallOutcome::staleConfiguration) << stale.problem;
    EXPECT_NE(stale.problem.find("so nothing was changed"), std::string::npos) << stale.problem;
    ASSERT_TRUE(stale.stateReadAgain.has_value());
    EXPECT_TRUE(sameMutterConfiguration(*stale.stateReadAgain, moved));

    // A serial GNOME has moved past is refused by GNOME itself.
    auto old = mutterConfigFromState(moved);
    old.serial = moved.serial - 1;
    const auto refused = client().apply(old, MutterApplyMethod::temporary);
    EXPECT_EQ(refused.outcome, MutterCallOutcome::staleConfiguration) << refused.problem;
    EXPECT_NE(refused.problem.find("(GNOME: The requested configuration is based on stale information)"),
              std::string::npos)
        << refused.problem;

    const auto after = mutter().currentStateFromGdbus();
    EXPECT_EQ(gdbusLogicalMonitorOf(after, "Meta-1")[1], 0) << "nothing changed";
    EXPECT_EQ(gdbusLogicalMonitorOf(after, "Meta-1")[4], true);
}

TEST_F(HeadlessMutterTest, DisplaysThatDoNotTouchAreRefusedInWords) {
    const auto state = read();
    auto config = mutterConfigFromState(state);
    config.logicalMonitors[1].x = 2100; // a gap after Meta-0's 1920 pixels
    ASSERT_EQ(mutterConfigProblem(config, state), std::nullopt) << "only GNOME knows the sizes it lays out";
    const auto result = client().apply(config, MutterApplyMethod::verify, &state);
    EXPECT_EQ(result.outcome, MutterCallOutcome::notAdjacent);
    EXPECT_EQ(result.problem, "the displays of the new arrangement do not touch, so nothing was changed; place each "
                              "display against an edge of another (GNOME: Logical monitors not adjacent)");
    EXPECT_EQ(gdbusLogicalMonitorOf(mutter().currentStateFromGdbus(), "Meta-1")[0], 1920);
}

TEST_F(NestedMutterTest, AModeSwitchThroughUlvoIsWhatGnomeShowsAndAModeNotOfferedIsRefused) {
    const auto state = read();
    expectSameAsGdbus(state, mutter().currentStateFromGdbus());
    const auto* monitor = state.monitor("LVDS1");
    ASSERT_NE(monitor, nullptr);
    ASSERT_GT(monitor->modes.size(), 1u) << "dummy monitors offer several modes";
    ASSERT_NE(monitor->mode("1024x768@60.000"), nullptr);

    auto config = mutterConfigFromState(state);
    config.logicalMonitors = {{0, 0, 1.0, MutterTransform::normal, true, {{"LVDS1", "1024x768@60.000"}}},
                              {1024, 0, 1.0, MutterTransform::normal, false, {{"LVDS2", "800x600@60.000"}}}};
    for (const auto method : {MutterApplyMethod::verify, MutterApplyMethod::temporary}) {
        const auto result = client().apply(config, method, &state);
        ASSERT_TRUE(result.applied()) << result.problem;
    }
    const auto gnome = mutter().currentStateFromGdbus();
    EXPECT_EQ(gdbusCurrentModeOf(gnome, "LVDS1"), "1024x768@60.000");
    EXPECT_EQ(gdbusLogicalMonitorOf(gnome, "LVDS2")[0], 1024);
    const auto switched = read();
    expectSameAsGdbus(switched, gnome);

    auto unknown = mutterConfigFromState(switched);
    unknown.logicalMonitors[0].monitors[0].modeID = "1024x769@60.000";
    const auto refused = client().apply(unknown, MutterApplyMethod::verify, &switched);
    EXPECT_EQ(refused.outcome, MutterCallOutcome::invalidMode);
    EXPECT_EQ(refused.problem, "a display does not offer the chosen mode, so nothing was changed; choose one of the "
                               "modes it lists (GNOME: Invalid mode '1024x769@60.000' specified)");
    EXPECT_EQ(gdbusCurrentModeOf(mutter().currentStateFromGdbus(), "LVDS1"), "1024x768@60.000");
}

// Through Ulvo's display list over the GNOME backend, as the display page switches modes: every
// mode GNOME lists with its refresh rate, a switch tried for the session (GNOME's stored
// configuration untouched) and then kept (stored for the next login), and a mode not offered
// refused in words with nothing changed.
TEST_F(NestedMutterTest, ThroughUlvoModesAreListedWithRatesASwitchIsTriedThenKeptAndAModeNotOfferedIsRefused) {
    ulvo::test::TempDir noDrm;
    GnomeDisplayBackend::Options options;
    options.busAddress = mutter().busAddress();
    options.drmClassFolder = noDrm / "no-drm";
    SnapshotDisplayPlatform displays(std::make_shared<GnomeDisplayBackend>(options));
    const auto lvds2 = connectorDisplayID("LVDS2");

    const auto gnome = mutter().currentStateFromGdbus();
    std::vector<std::tuple<std::int64_t, std::int64_t, double>> printed;
    for (const auto& monitor : gnome.at(1))
        if (monitor.at(0).at(0) == "LVDS2")
            for (const auto& mode : monitor.at(1))
                printed.emplace_back(mode.at(1).get<std::int64_t>(), mode.at(2).get<std::int64_t>(),
                                     mode.at(3).get<double>());
    const auto modes = displays.allModes(lvds2, true);
    ASSERT_TRUE(modes.has_value());
    std::vector<std::tuple<std::int64_t, std::int64_t, double>> listed;
    for (const auto& mode : *modes) listed.emplace_back(mode.pixelWidth, mode.pixelHeight, mode.refreshRate);
    EXPECT_EQ(listed, printed) << "every mode GNOME lists, in its order, with its refresh rate";
    ASSERT_GT(listed.size(), 1u) << "dummy monitors offer several modes";
    for (const auto& mode : *modes) EXPECT_GT(mode.refreshRate, 0) << mode.pixelWidth << "x" << mode.pixelHeight;

    const auto wanted = std::find_if(modes->begin(), modes->end(), [](const DisplayMode& mode) {
        return mode.pixelWidth == 1024 && mode.pixelHeight == 768;
    });
    ASSERT_NE(wanted, modes->end());
    const auto storedBefore = mutter().storedConfiguration();
    ASSERT_EQ(displays.setMode(lvds2, *wanted), 0) << displays.lastConfigurationProblem();
    const auto switched = mutter().currentStateFromGdbus();
    EXPECT_EQ(gdbusCurrentModeOf(switched, "LVDS2"), "1024x768@60.000");
    EXPECT_EQ(gdbusCurrentModeOf(switched, "LVDS1"), "800x600@60.000");
    EXPECT_EQ(displays.currentMode(lvds2), *wanted);
    EXPECT_EQ(mutter().storedConfiguration(), storedBefore) << "tried for the session: nothing stored";

    ASSERT_EQ(displays.keepAppliedConfiguration(), 0) << displays.lastConfigurationProblem();
    const auto stored = mutter().storedConfigurationHolding("<width>1024</width>");
    EXPECT_NE(stored.find("<width>1024</width>"), std::string::npos) << "kept for the next login: " << stored;
    EXPECT_LT(stored.find("<connector>LVDS2</connector>"), stored.find("<width>1024</width>")) << stored;
    EXPECT_EQ(gdbusCurrentModeOf(mutter().currentStateFromGdbus(), "LVDS2"), "1024x768@60.000");

    // A mode GNOME does not offer: refused in words before GNOME is asked, nothing changed.
    auto unknown = *wanted;
    unknown.pixelHeight = 769;
    EXPECT_EQ(displays.setMode(lvds2, unknown), DisplayErrorCode::illegalArgument);
    EXPECT_EQ(displays.lastConfigurationProblem(), "the display at LVDS2 does not offer the mode 1024x769 at 60.00 "
                                                   "Hz, so nothing was changed; choose one of the modes it lists");
    EXPECT_EQ(gdbusCurrentModeOf(mutter().currentStateFromGdbus(), "LVDS2"), "1024x768@60.000");

    // The left display grows: the display to its right makes room, so GNOME, which refuses displays
    // that overlap, takes the switch.
    const auto lvds1 = connectorDisplayID("LVDS1");
    const auto left = gdbusLogicalMonitorOf(mutter().currentStateFromGdbus(), "LVDS1");
    const auto right = gdbusLogicalMonitorOf(mutter().currentStateFromGdbus(), "LVDS2");
    const auto leftWidth = displays.bounds(lvds1).width;
    ASSERT_EQ(right[0].get<std::int64_t>(), left[0].get<std::int64_t>() + static_cast<std::int64_t>(leftWidth))
        << "LVDS2 starts where LVDS1 ends";
    const auto leftModes = displays.allModes(lvds1, true);
    ASSERT_TRUE(leftModes.has_value());
    const auto larger = std::find_if(leftModes->begin(), leftModes->end(), [&](const DisplayMode& mode) {
        return mode.pixelWidth > static_cast<std::int64_t>(leftWidth);
    });
    ASSERT_NE(larger, leftModes->end());
    ASSERT_EQ(displays.setMode(lvds1, *larger), 0) << displays.lastConfigurationProblem();
    const auto grown = mutter().currentStateFromGdbus();
    EXPECT_EQ(gdbusLogicalMonitorOf(grown, "LVDS2")[0].get<std::int64_t>(),
              left[0].get<std::int64_t>() + larger->pixelWidth);
    EXPECT_EQ(displays.bounds(lvds1).width, static_cast<double>(larger->pixelWidth));
}

// A mode switched by the interface lasts while it runs: when it ends (or, after a crash, when the
// next one starts) GNOME shows the mode from before, and nothing was ever stored for the next login.
TEST_F(NestedMutterTest, AModeSwitchedThroughUlvoGoesBackWhenItEndsAndAfterACrashAndIsNeverStored) {
    ulvo::test::TempDir run;
    GnomeDisplayBackend::Options options;
    options.busAddress = mutter().busAddress();
    options.drmClassFolder = run / "no-drm";
    const auto lvds2 = connectorDisplayID("LVDS2");
    // The baseline the set-up stored, once GNOME has written it (it writes in the background):
    // LVDS2 at 800x600.
    const std::string lvds2At800 = "<serial>0xC0FFEE-2</serial>\n        </monitorspec>\n        <mode>\n"
                                   "          <width>800</width>";
    const auto storedBefore = mutter().storedConfigurationHolding(lvds2At800);
    ASSERT_NE(storedBefore.find(lvds2At800), std::string::npos) << storedBefore;
    const auto switchTo1024 = [&](SnapshotDisplayPlatform& displays) {
        const auto modes = displays.allModes(lvds2, true);
        ASSERT_TRUE(modes.has_value());
        const auto wanted = std::find_if(modes->begin(), modes->end(), [](const DisplayMode& mode) {
            return mode.pixelWidth == 1024 && mode.pixelHeight == 768;
        });
        ASSERT_NE(wanted, modes->end());
        ASSERT_EQ(displays.setMode(lvds2, *wanted), 0) << displays.lastConfigurationProblem();
        ASSERT_EQ(gdbusCurrentModeOf(mutter().currentStateFromGdbus(), "LVDS2"), "1024x768@60.000");
    };

    // Ended in order.
    {
        auto displays = std::make_shared<SnapshotDisplayPlatform>(std::make_shared<GnomeDisplayBackend>(options));
        SnapshotDisplayModeRestoration restoration(displays, "gnome|nested");
        EXPECT_EQ(restoration.keepRecord(run.path(), "instance"), RestorationReport{});
        switchTo1024(*displays);
        const auto report = restoration.giveBack();
        EXPECT_EQ(report.restored, std::vector<std::string>{"LVDS2"});
        EXPECT_EQ(gdbusCurrentModeOf(mutter().currentStateFromGdbus(), "LVDS2"), "800x600@60.000");
    }
    // Ended without giving back, as a crash does: the next start does it.
    {
        auto crashed = std::make_shared<SnapshotDisplayPlatform>(std::make_shared<GnomeDisplayBackend>(options));
        SnapshotDisplayModeRestoration restoration(crashed, "gnome|nested");
        restoration.keepRecord(run.path(), "instance");
        switchTo1024(*crashed);
    }
    {
        auto next = std::make_shared<SnapshotDisplayPlatform>(std::make_shared<GnomeDisplayBackend>(options));
        SnapshotDisplayModeRestoration restoration(next, "gnome|nested");
        EXPECT_EQ(restoration.keepRecord(run.path(), "instance").restored, std::vector<std::string>{"LVDS2"});
        EXPECT_EQ(gdbusCurrentModeOf(mutter().currentStateFromGdbus(), "LVDS2"), "800x600@60.000");
        restoration.giveBack();
    }
    EXPECT_EQ(mutter().storedConfiguration(), storedBefore) << "monitors.xml was never written for a mode switch";
}

// An arrangement kept while a display shows a mode Ulvo switched never takes that mode into
// monitors.xml: nothing is stored while the mode lasts, and once it has gone back, when Ulvo ends,
// the arrangement is stored with the mode GNOME shows again.
TEST_F(NestedMutterTest, AnArrangementKeptWhileAModeIsSwitchedIsStoredWithTheModeGivenBackNeverTheSwitchedOne) {
    ulvo::test::TempDir run;
    GnomeDisplayBackend::Options options;
    options.busAddress = mutter().busAddress();
    options.drmClassFolder = run / "no-drm";
    const auto lvds1 = connectorDisplayID("LVDS1");
    const auto lvds2 = connectorDisplayID("LVDS2");
    // The baseline the set-up stored, once GNOME has written it: LVDS2 to the right of LVDS1.
    const auto storedBefore = mutter().storedConfigurationHolding("<x>800</x>");
    ASSERT_EQ(storedPlaceOf(storedBefore, "LVDS2"), std::tuple(800, 0, 800)) << storedBefore;

    auto displays = std::make_shared<SnapshotDisplayPlatform>(std::make_shared<GnomeDisplayBackend>(options));
    SnapshotDisplayModeRestoration restoration(displays, "gnome|nested");
    ASSERT_EQ(restoration.keepRecord(run.path(), "instance"), RestorationReport{});
    const auto modes = displays->allModes(lvds1, true);
    ASSERT_TRUE(modes.has_value());
    const auto trial = std::find_if(modes->begin(), modes->end(), [](const DisplayMode& mode) {
        return mode.pixelWidth == 1024 && mode.pixelHeight == 768;
    });
    ASSERT_NE(trial, modes->end());
    ASSERT_EQ(displays->setMode(lvds1, *trial), 0) << displays->lastConfigurationProblem();

    // LVDS2 moved below LVDS1, tried for the session and kept, as Restore Layout does.
    DisplayConfigurationRef configuration = 0;
    ASSERT_EQ(displays->beginConfiguration(&configuration), 0);
    ASSERT_EQ(displays->configureOrigin(configuration, lvds2, 0, 768), 0);
    ASSERT_EQ(displays->completeConfiguration(configuration, DisplayConfigureOption::forSession), 0)
        << displays->lastConfigurationProblem();
    EXPECT_EQ(displays->keepAppliedConfiguration(), 0) << displays->lastConfigurationProblem();
    const auto kept = mutter().currentStateFromGdbus();
    EXPECT_EQ(gdbusCurrentModeOf(kept, "LVDS1"), "1024x768@60.000") << "the switched mode lasts while Ulvo runs";
    EXPECT_EQ(gdbusLogicalMonitorOf(kept, "LVDS2")[1], 768);
    EXPECT_EQ(storedPlaceOf(mutter().storedConfiguration(), "LVDS1"), std::tuple(0, 0, 800))
        << "nothing stored while LVDS1 shows the mode Ulvo switched";

    // Ulvo ends: LVDS1 gets its mode back, LVDS2 follows its bottom edge, and that is stored.
    const auto report = restoration.giveBack();
    EXPECT_EQ(report.restored, std::vector<std::string>{"LVDS1"});
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    const auto back = mutter().currentStateFromGdbus();
    EXPECT_EQ(gdbusCurrentModeOf(back, "LVDS1"), "800x600@60.000");
    EXPECT_EQ(gdbusLogicalMonitorOf(back, "LVDS2")[1], 600);
    const auto stored = mutter().storedConfigurationHolding("<y>600</y>");
    EXPECT_EQ(storedPlaceOf(stored, "LVDS1"), std::tuple(0, 0, 800)) << stored;
    EXPECT_EQ(storedPlaceOf(stored, "LVDS2"), std::tuple(0, 600, 800)) << stored;
    EXPECT_EQ(stored.find("<width>1024</width>"), std::string::npos) << stored;
}

} // namespace
} // namespace ulvo::platform
