// The plain records of GNOME's display service: the configuration that applies the state again
// (how a change is taken back), and the checks made before GNOME is asked.

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Linux/Gnome/MutterDisplayState.h"
#include "Support/CommaDecimalLocale.h"

namespace ulvo::platform {
namespace {

// Checks the functions that work on a MutterDisplayState as plain data, with no GNOME session
// running. A test usually takes a fresh copy of mutterStateTestFixture, changes one thing in it or
// in the configuration mutterConfigFromState makes of it, and looks at the answer of
// mutterConfigProblem or sameMutterConfiguration. The problem check needs both the configuration
// and the state it is meant for, and answers nullopt when it has no objection. The raw values of
// transforms and layout modes are tested without the fixture. This helper fills one mode of a
// fixture monitor.
MutterMonitorMode mutterStateTestMode(std::string id, int width, int height, bool current, bool preferred,
                                      std::vector<double> scales = {1.0, 2.0}) {
    MutterMonitorMode mode;
    mode.id = std::move(id);
    mode.width = width;
    mode.height = height;
    mode.refreshRate = 60;
    mode.supportedScales = std::move(scales);
    mode.isCurrent = current;
    mode.isPreferred = preferred;
    return mode;
}

// A laptop panel (eDP-1, primary, scaled 2 at the origin), a monitor to its right rotated
// (DP-1), and a monitor that is connected but off (HDMI-1).
MutterDisplayState mutterStateTestFixture() {
    MutterDisplayState state;
    // The configuration test expects this number to come out again as the serial of the
    // configuration.
    state.serial = 17;
    state.layoutMode = MutterLayoutMode::logical;
    // The two modes differ in their scales, so a scale has to be checked against the mode in use:
    // 1.5 is good for 2880x1800@60 but not for 1440x900@60.
    MutterMonitor panel{{"eDP-1", "BOE", "0x0bca", "0x00000000"},
                        {mutterStateTestMode("2880x1800@60", 2880, 1800, true, true, {1.0, 1.5, 2.0}),
                         mutterStateTestMode("1440x900@60", 1440, 900, false, false, {1.0})},
                        true,
                        "Built-in display"};
    // The preferred mode comes first and the current one second, so code that takes the preferred
    // mode, or just the first in the list, gives a wrong id for DP-1.
    MutterMonitor right{{"DP-1", "DEL", "DELL U2720Q", "ABC123"},
                        {mutterStateTestMode("3840x2160@60", 3840, 2160, false, true),
                         mutterStateTestMode("2560x1440@59.951", 2560, 1440, true, false)},
                        false,
                        "Dell 27\""};
    // Off shows in two ways: none of its modes is current, and no logical monitor below names it.
    MutterMonitor off{
        {"HDMI-1", "GSM", "LG", "1"}, {mutterStateTestMode("1920x1080@60", 1920, 1080, false, true)}, false, "LG"};
    state.monitors = {panel, right, off};
    // The x of the second entry follows from the first: the layout is logical, so a panel 2880
    // pixels wide at scale 2 takes up 2880 / 2 = 1440, and the right monitor starts just there.
    state.logicalMonitors = {{0, 0, 2.0, MutterTransform::normal, true, {panel.spec}},
                             {1440, 0, 1.0, MutterTransform::rotate90, false, {right.spec}}};
    return state;
}

TEST(MutterDisplayStateTest, TheStateAnswersWhichModeEachMonitorShowsAndWhereItIs) {
    const auto state = mutterStateTestFixture();
    // Lookups answer with a pointer that is null when nothing fits, so each result is asserted
    // before it is followed.
    ASSERT_NE(state.monitor("DP-1"), nullptr);
    ASSERT_NE(state.monitor("DP-1")->currentMode(), nullptr);
    EXPECT_EQ(state.monitor("DP-1")->currentMode()->id, "2560x1440@59.951");
    EXPECT_EQ(state.monitor("DP-1")->preferredMode()->id, "3840x2160@60");
    EXPECT_EQ(state.monitor("HDMI-1")->currentMode(), nullptr) << "a monitor that is off shows no mode";
    EXPECT_EQ(state.monitor("VGA-1"), nullptr);
    ASSERT_NE(state.logicalMonitorOf("DP-1"), nullptr);
    EXPECT_EQ(state.logicalMonitorOf("DP-1")->x, 1440);
    EXPECT_EQ(state.logicalMonitorOf("HDMI-1"), nullptr);
    ASSERT_NE(state.primaryLogicalMonitor(), nullptr);
    EXPECT_EQ(state.primaryLogicalMonitor()->monitors.front().connector, "eDP-1");
}

TEST(MutterDisplayStateTest, TheConfigurationFromTheStateAppliesTheSameArrangementAgain) {
    const auto config = mutterConfigFromState(mutterStateTestFixture());
    EXPECT_EQ(config.serial, 17u);
    EXPECT_EQ(config.layoutMode, std::nullopt) << "GNOME keeps its layout mode";
    const std::vector<MutterLogicalMonitorConfig> expected{
        {0, 0, 2.0, MutterTransform::normal, true, {{"eDP-1", "2880x1800@60"}}},
        {1440, 0, 1.0, MutterTransform::rotate90, false, {{"DP-1", "2560x1440@59.951"}}}};
    EXPECT_EQ(config.logicalMonitors, expected)
        << "current modes, not preferred ones; the monitor that is off stays off";
    // The state's own configuration has to pass the check against that state, or taking a change
    // back would be stopped before GNOME is asked.
    EXPECT_EQ(mutterConfigProblem(config, mutterStateTestFixture()), std::nullopt);
}

TEST(MutterDisplayStateTest, MirroredMonitorsStayInOneLogicalMonitorAndAMonitorWithoutACurrentModeIsLeftOut) {
    auto state = mutterStateTestFixture();
    // HDMI-1 mirrors the panel, but GNOME reports no current mode for DP-1 (it is being set up).
    state.logicalMonitors[0].monitors.push_back(state.monitor("HDMI-1")->spec);
    // Index 2 is HDMI-1, which has one mode; index 1 is DP-1, whose mode 1 was the current one.
    state.monitors[2].modes[0].isCurrent = true;
    state.monitors[1].modes[1].isCurrent = false;
    const auto config = mutterConfigFromState(state);
    // DP-1 was alone in the second logical monitor, so leaving it out removes that logical monitor
    // as a whole. Keeping it empty would give a configuration that the check refuses as showing no
    // display.
    ASSERT_EQ(config.logicalMonitors.size(), 1u);
    EXPECT_EQ(config.logicalMonitors[0].monitors,
              (std::vector<MutterMonitorAssignment>{{"eDP-1", "2880x1800@60"}, {"HDMI-1", "1920x1080@60"}}));
}

TEST(MutterDisplayStateTest, ConfigurationsGnomeWouldRefuseAreNamedBeforeItIsAsked) {
    // One change to a configuration that is fine without it, and a part of the sentence the check
    // should answer with.
    struct ProblemCase {
        const char* name;
        std::function<void(MutterMonitorsConfig&)> change;
        const char* expectedWords; // empty: no problem
    };
    // The changes rely on the fixture's order: logical monitor 0 is the panel at scale 2, 1 is
    // DP-1 at scale 1. The words are searched for within the problem, so a case may give just the
    // telling part. Scales are written without needless zeros: 1.0, 1.5 and 2.0 read as "1, 1.5,
    // 2".
    const std::vector<ProblemCase> cases{
        {"unchanged", [](MutterMonitorsConfig&) {}, ""},
        {"a mode of another monitor",
         [](MutterMonitorsConfig& c) { c.logicalMonitors[1].monitors[0].modeID = "2880x1800@60"; },
         "the display at DP-1 does not offer the mode 2880x1800@60; choose one of the modes it lists"},
        {"a connector that is gone",
         [](MutterMonitorsConfig& c) { c.logicalMonitors[1].monitors[0].connector = "DP-9"; },
         "no display is connected at DP-9 any more"},
        {"a scale the mode does not support", [](MutterMonitorsConfig& c) { c.logicalMonitors[0].scale = 1.25; },
         "does not offer the scale 1.25 in the mode 2880x1800@60; choose one of 1, 1.5, 2"},
        {"a scale that is no number", [](MutterMonitorsConfig& c) { c.logicalMonitors[0].scale = 0; },
         "the scale 0 is not a scale"},
        {"another supported scale", [](MutterMonitorsConfig& c) { c.logicalMonitors[0].scale = 1.5; }, ""},
        {"no primary", [](MutterMonitorsConfig& c) { c.logicalMonitors[0].primary = false; }, "has no main display"},
        {"two primaries", [](MutterMonitorsConfig& c) { c.logicalMonitors[1].primary = true; },
         "more than one main display"},
        {"the primary moved",
         [](MutterMonitorsConfig& c) {
             // Both flags have to change: the first line alone is the case without a primary, the
             // second alone the one with two.
             c.logicalMonitors[0].primary = false;
             c.logicalMonitors[1].primary = true;
         },
         ""},
        {"one monitor twice",
         [](MutterMonitorsConfig& c) {
             // This mode is one that eDP-1 offers, and it supports the scale 1 of this logical
             // monitor, so the repeated connector is all there is to object to.
             c.logicalMonitors[1].monitors = {{"eDP-1", "1440x900@60"}};
         },
         "the display at eDP-1 is named twice"},
        {"an empty logical monitor", [](MutterMonitorsConfig& c) { c.logicalMonitors[1].monitors.clear(); },
         "shows no display"},
        {"every display off", [](MutterMonitorsConfig& c) { c.logicalMonitors.clear(); }, "turns every display off"},
        {"the same layout mode named", [](MutterMonitorsConfig& c) { c.layoutMode = MutterLayoutMode::logical; }, ""},
        {"another layout mode where it cannot change",
         [](MutterMonitorsConfig& c) { c.layoutMode = MutterLayoutMode::physical; },
         "GNOME does not let the layout mode change in this session"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Made anew in each round, so that one case's change does not reach the next.
        auto config = mutterConfigFromState(mutterStateTestFixture());
        testCase.change(config);
        const auto problem = mutterConfigProblem(config, mutterStateTestFixture());
        // Cases without words need a branch of their own: they pass when there is no problem at
        // all, which a search in a text cannot tell.
        if (std::string(testCase.expectedWords).empty()) {
            EXPECT_EQ(problem, std::nullopt);
        } else {
            // A problem that is missing ends the whole test here, because the next line reads it;
            // wrong words fail their case and the loop goes on.
            ASSERT_TRUE(problem.has_value());
            EXPECT_NE(problem->find(testCase.expectedWords), std::string::npos) << *problem;
        }
    }
}

TEST(MutterDisplayStateTest, ScalesInAProblemReadWithAPointInASessionWithADecimalComma) {
    auto config = mutterConfigFromState(mutterStateTestFixture());
    config.logicalMonitors[0].scale = 1.25;
    const std::string expected = "does not offer the scale 1.25 in the mode 2880x1800@60; choose one of 1, 1.5, 2";
    // Has to stand before the call below, since the text is made there. Were the numbers written
    // by the locale's rules, 1.25 would become 1,25 and the list "1, 1,5, 2", where a comma both
    // separates and marks decimals.
    ulvo::test::CommaDecimalLocale comma;
    // Without such a locale on the machine the test would pass and prove nothing, so it is skipped
    // with the reason.
    if (!comma.isActive()) GTEST_SKIP() << comma.whyNot();
    const auto problem = mutterConfigProblem(config, mutterStateTestFixture());
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(expected), std::string::npos) << *problem;
}

TEST(MutterDisplayStateTest, ASessionWithOneGlobalScaleRefusesDifferentScales) {
    auto state = mutterStateTestFixture();
    state.globalScaleRequired = true;
    auto config = mutterConfigFromState(state);
    // Even the arrangement the state itself describes is refused here, as it has the scales 2 and
    // 1.
    ASSERT_TRUE(mutterConfigProblem(config, state).has_value()) << "the fixture's monitors differ in scale";
    EXPECT_NE(mutterConfigProblem(config, state)->find("same scale"), std::string::npos);
    // 1.0 is the scale of the other monitor and also one that 2880x1800@60 supports, so neither
    // scale rule objects.
    config.logicalMonitors[0].scale = 1.0;
    EXPECT_EQ(mutterConfigProblem(config, state), std::nullopt);
}

TEST(MutterDisplayStateTest, AnotherProgramsChangeIsTellableWithoutTheSerial) {
    // One change to the state, and whether it still counts as the same configuration afterwards.
    struct SameCase {
        const char* name;
        std::function<void(MutterDisplayState&)> change;
        bool same;
    };
    // The first two cases, a serial going from 17 to 20 and a new display name, do not count as a
    // change; what is set up or connected does.
    const std::vector<SameCase> cases{
        {"only the serial", [](MutterDisplayState& s) { s.serial += 3; }, true},
        {"only GNOME's name of a monitor", [](MutterDisplayState& s) { s.monitors[1].displayName = "Dell"; }, true},
        {"the primary moved",
         [](MutterDisplayState& s) {
             s.logicalMonitors[0].primary = false;
             s.logicalMonitors[1].primary = true;
         },
         false},
        {"a monitor moved", [](MutterDisplayState& s) { s.logicalMonitors[1].y = 10; }, false},
        {"a scale", [](MutterDisplayState& s) { s.logicalMonitors[0].scale = 1.5; }, false},
        {"a rotation", [](MutterDisplayState& s) { s.logicalMonitors[1].transform = MutterTransform::normal; }, false},
        {"another mode",
         [](MutterDisplayState& s) {
             // Both flags change, so the panel still has exactly one current mode, now
             // 1440x900@60.
             s.monitors[0].modes[0].isCurrent = false;
             s.monitors[0].modes[1].isCurrent = true;
         },
         false},
        {"a monitor turned on", [](MutterDisplayState& s) { s.monitors[2].modes[0].isCurrent = true; }, false},
        {"a monitor unplugged", [](MutterDisplayState& s) { s.monitors.pop_back(); }, false},
        {"the layout mode", [](MutterDisplayState& s) { s.layoutMode = MutterLayoutMode::physical; }, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto changed = mutterStateTestFixture();
        testCase.change(changed);
        EXPECT_EQ(sameMutterConfiguration(mutterStateTestFixture(), changed), testCase.same);
        // Compared the other way round too, as a one-sided comparison could miss a monitor. With
        // HDMI-1 unplugged, each monitor left in the changed state has its equal in the fixture;
        // just the fixture has one more.
        EXPECT_EQ(sameMutterConfiguration(changed, mutterStateTestFixture()), testCase.same);
    }
}

TEST(MutterDisplayStateTest, TransformsAndLayoutModesComeFromGnomesRawValues) {
    // A raw value with what it stands for; sideways means that width and height change places.
    struct TransformCase {
        std::uint32_t raw;
        MutterTransform transform;
        int degrees;
        bool sideways;
    };
    // The degrees leave out the flip: 4 is flipped but turned by 0, 7 is flipped and turned by
    // 270. A turn by 90 or 270 is sideways, flipped or not.
    for (const auto& c : std::vector<TransformCase>{{0, MutterTransform::normal, 0, false},
                                                    {1, MutterTransform::rotate90, 90, true},
                                                    {2, MutterTransform::rotate180, 180, false},
                                                    {3, MutterTransform::rotate270, 270, true},
                                                    {4, MutterTransform::flipped, 0, false},
                                                    {7, MutterTransform::flipped270, 270, true}}) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(mutterTransformFromRawValue(c.raw), c.transform);
        EXPECT_EQ(rawValue(c.transform), c.raw);
        EXPECT_EQ(rotationDegrees(c.transform), c.degrees);
        EXPECT_EQ(swapsWidthAndHeight(c.transform), c.sideways);
    }
    // The first value past 7, the highest transform, gives nothing rather than some default.
    EXPECT_EQ(mutterTransformFromRawValue(8), std::nullopt);
    EXPECT_EQ(mutterLayoutModeFromRawValue(1), MutterLayoutMode::logical);
    EXPECT_EQ(mutterLayoutModeFromRawValue(2), MutterLayoutMode::physical);
    // Layout modes count from 1, unlike transforms, so 0 is as unknown as 3.
    EXPECT_EQ(mutterLayoutModeFromRawValue(0), std::nullopt);
    EXPECT_EQ(mutterLayoutModeFromRawValue(3), std::nullopt);
}

} // namespace
} // namespace ulvo::platform
