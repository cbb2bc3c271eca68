// Modes switched through the shared display list last while the process that switched them runs:
// recorded before the first switch, given back when it ends and, after a crash, by the next start;
// a mode the desktop's own settings chose since is left alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PlatformErrors.h"
#include "Platform/Shared/DisplayModeKeeper.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/Fakes/FakeDisplayConfigurationBackend.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

// The refresh rate is 60 for each mode made here, so the modes of one output differ by pixel size
// and number alone. That lets switchMonitorTo find a mode by its width, as long as no two modes of
// the monitor share one.
SnapshotMode modeRestorationTestMode(std::int32_t number, std::int64_t width, std::int64_t height) {
    SnapshotMode mode;
    mode.number = number;
    mode.pixelWidth = width;
    mode.pixelHeight = height;
    mode.refreshRate = 60;
    return mode;
}

// A monitor at DP-1 of three modes, showing the largest, and a panel to its right.
DisplayConfigurationSnapshot modeRestorationDesktop() {
    DisplayConfigurationSnapshot snapshot;
    // The generation must hold a value here, because switchFromOutside dereferences and increments
    // it.
    snapshot.generation = 1;
    SnapshotOutput monitor;
    monitor.display = 20;
    monitor.connector = "DP-1";
    // The serial is what tells this monitor from another one plugged into the same port: a later
    // case changes it to "B2" and expects DP-1 to be reported as gone.
    monitor.identity.serial = "A1";
    monitor.enabled = true;
    monitor.primary = true;
    monitor.modes = {modeRestorationTestMode(1, 2560, 1440), modeRestorationTestMode(2, 1920, 1080),
                     modeRestorationTestMode(3, 1280, 720)};
    // currentMode is a zero-based index into modes, while the numbers given to the modes start at
    // 1. Index 0 is therefore mode number 1, 2560x1440.
    monitor.currentMode = 0;
    SnapshotOutput panel;
    panel.display = 10;
    panel.connector = "eDP-1";
    panel.builtin = true;
    panel.enabled = true;
    panel.modes = {modeRestorationTestMode(1, 1920, 1200)};
    panel.currentMode = 0;
    // 2560 is the width of the monitor's current mode, so the panel begins where the monitor ends.
    panel.x = 2560;
    // The order matters: the fixture and the cases reach the monitor as outputs[0] and the panel
    // as outputs[1].
    snapshot.outputs = {monitor, panel};
    return snapshot;
}

// Gives each test an empty folder for the record and one fake desktop that outlives the runs made
// over it. A run changes modes through its own platform object, while the helpers read the result
// from the desktop itself, so a check doesn't depend on what the platform object believes.
class DisplayModeRestorationTest : public ::testing::Test {
public:
    // Public: the table of cases below changes the desktop through the fixture.
    ulvo::test::TempDir folder;
    // Shared by each run of a test. What one run leaves on the desktop is what the next one finds,
    // which is how the crash tests carry a switched mode over.
    std::shared_ptr<ulvo::test::FakeDisplayConfigurationBackend> desktop =
        std::make_shared<ulvo::test::FakeDisplayConfigurationBackend>();

    void SetUp() override { desktop->setSnapshot(modeRestorationDesktop()); }

    // A run of the interface over the desktop: its own display list and record.
    struct Run {
        // Must stay declared before restoration. Members are initialised in declaration order, and
        // the constructor copies the pointer here before moving it into restoration; the other way
        // round this member would be made from an emptied pointer.
        std::shared_ptr<SnapshotDisplayPlatform> platform;
        SnapshotDisplayModeRestoration restoration;
        // The text passed to restoration is the same one the tests give to recordFileName, so both
        // must change together or the expected file name no longer matches.
        explicit Run(std::shared_ptr<SnapshotDisplayPlatform> made)
            : platform(made), restoration(std::move(made), "wayland|wayland-1|") {}
    };
    // Each call makes a new platform object over the same desktop, so two runs share nothing but
    // the desktop and the files in the folder, as two processes would.
    std::unique_ptr<Run> start() {
        return std::make_unique<Run>(std::make_shared<SnapshotDisplayPlatform>(desktop));
    }

    // Switches display 20 through the platform, as the program itself would, to the first listed
    // mode of the given width, and returns the platform's error code. If no mode fits, ADD_FAILURE
    // marks the test as failed without leaving the function, so a value still has to be returned.
    std::int32_t switchMonitorTo(SnapshotDisplayPlatform& platform, std::int64_t pixelWidth) {
        const auto modes = platform.allModes(20, true);
        if (modes)
            for (const auto& mode : *modes)
                if (mode.pixelWidth == pixelWidth) return platform.setMode(20, mode);
        ADD_FAILURE() << "no mode " << pixelWidth << " wide";
        return -1;
    }
    // Reads the desktop rather than a run's platform, so it sees switches from either side. It
    // dereferences currentMode and so needs a monitor that has one.
    std::int64_t shownMonitorWidth() const {
        const auto snapshot = desktop->readSnapshot().snapshot;
        const auto& monitor = snapshot.outputs[0];
        return monitor.modes[*monitor.currentMode].pixelWidth;
    }
    // As the desktop's own settings (or another program) would switch it.
    void switchFromOutside(std::size_t modeIndex) {
        // Goes round the platform object, so no run records this switch. modeIndex counts from
        // zero: on the usual desktop 1 is 1920x1080 and 2 is 1280x720. The generation goes up with
        // the mode so that the new snapshot counts as a later state than the one a run has seen.
        auto snapshot = desktop->readSnapshot().snapshot;
        snapshot.outputs[0].currentMode = modeIndex;
        ++*snapshot.generation;
        desktop->setSnapshot(snapshot);
    }
    // Lists whatever is in the folder, not just records. An empty result thus also shows that no
    // temporary or set-aside file stayed behind.
    std::vector<std::filesystem::path> files() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) found.push_back(entry.path());
        return found;
    }
};

// Two switches in a row, 2560 to 1920 to 1280, show that the second one doesn't overwrite what was
// recorded at the first: the give-back goes to 2560 and not to 1920.
TEST_F(DisplayModeRestorationTest, TheModeShownBeforeTheFirstSwitchComesBackWhenTheRunEnds) {
    auto run = start();
    // The folder is still empty, so there is no earlier run to give back for and the report equals
    // a default one.
    EXPECT_EQ(run->restoration.keepRecord(folder.path(), "instance"), RestorationReport{});
    ASSERT_EQ(switchMonitorTo(*run->platform, 1920), DisplayErrorCode::success);
    ASSERT_EQ(switchMonitorTo(*run->platform, 1280), DisplayErrorCode::success);
    EXPECT_EQ(shownMonitorWidth(), 1280);
    // Two switches still leave a single file: the record is kept per instance and session, not per
    // switch.
    ASSERT_EQ(files().size(), 1u) << "the record is written before the switch";
    EXPECT_EQ(files()[0].filename(),
              SnapshotDisplayModeRestoration::recordFileName("instance", "wayland|wayland-1|"));

    const auto report = run->restoration.giveBack();
    // The report names outputs by connector, not by display number, so display 20 appears as
    // "DP-1".
    EXPECT_EQ(report.restored, std::vector<std::string>{"DP-1"});
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(shownMonitorWidth(), 2560) << "the mode from before the first switch, not the one between";
    EXPECT_TRUE(files().empty()) << "nothing is left to give back";
    // The last applied configuration was for the session only: nothing stored for the next login.
    EXPECT_EQ(desktop->applied().back().lifetime, DesiredConfigurationLifetime::session);
    // Once given back, no more switches.
    EXPECT_EQ(switchMonitorTo(*run->platform, 1280), DisplayErrorCode::cannotComplete);
    // The refused switch must also have had no effect. A mode changed after the give-back would
    // have no record left to undo it.
    EXPECT_EQ(shownMonitorWidth(), 2560);
}

// The crash is played by destroying a run without calling giveBack. This relies on the destructors
// leaving the desktop and the record alone, which the width of 1280 after the block confirms.
TEST_F(DisplayModeRestorationTest, ARunThatCrashedIsGivenBackByTheNextStart) {
    {
        auto crashed = start();
        crashed->restoration.keepRecord(folder.path(), "instance");
        ASSERT_EQ(switchMonitorTo(*crashed->platform, 1280), DisplayErrorCode::success);
        // Ends without giving back.
    }
    EXPECT_EQ(shownMonitorWidth(), 1280);
    auto next = start();
    // Folder, instance name and session text are the same as in the crashed run, so the record is
    // found under the same file name. keepRecord gives back what it finds there before this run
    // switches anything, and returns the report of that.
    const auto report = next->restoration.keepRecord(folder.path(), "instance");
    EXPECT_EQ(report.restored, std::vector<std::string>{"DP-1"});
    EXPECT_EQ(shownMonitorWidth(), 2560);
    EXPECT_TRUE(files().empty());
}

// In each case a run switches DP-1 to 1280, something else then changes the desktop, and the
// give-back must restore nothing. The report has to say why: the output is still there but shows a
// mode this run didn't choose, or the recorded monitor is no longer there to be changed.
TEST_F(DisplayModeRestorationTest, WhatTheDesktopChoseSinceIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(DisplayModeRestorationTest&)> meanwhile;
        // The width the monitor must show after the give-back; a value of 0 or less means the
        // width isn't checked.
        std::int64_t shownAfter;
        std::vector<std::string> leftAsTheyAre;
        std::vector<std::string> gone;
    };
    // In the first case index 1 is 1920x1080, which is neither the recorded 2560 nor the 1280 the
    // run switched to, so the mode must be somebody else's choice.
    const Case cases[] = {
        {"the desktop's settings chose another mode", [](auto& test) { test.switchFromOutside(1); }, 1920, {"DP-1"}, {}},
        {"another monitor is on the port",
         [](auto& test) {
             // Mode and connector stay as they are and the serial alone changes from A1 to B2. The
             // new monitor therefore keeps showing 1280, and a record made for A1 must not be
             // applied to it.
             auto snapshot = test.desktop->readSnapshot().snapshot;
             snapshot.outputs[0].identity.serial = "B2";
             test.desktop->setSnapshot(snapshot);
         },
         1280,
         {},
         {"DP-1"}},
        {"the display was switched off",
         [](auto& test) {
             // An output that is switched off shows nothing, so this case passes -1 and the loop
             // skips the width check.
             auto snapshot = test.desktop->readSnapshot().snapshot;
             snapshot.outputs[0].enabled = false;
             test.desktop->setSnapshot(snapshot);
         },
         -1,
         {},
         {"DP-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case alters the desktop, so it is set back before the next run starts. Without this
        // the second case would begin at 1920 and with that mode as the one to return to.
        desktop->setSnapshot(modeRestorationDesktop());
        auto run = start();
        run->restoration.keepRecord(folder.path(), "instance");
        ASSERT_EQ(switchMonitorTo(*run->platform, 1280), DisplayErrorCode::success);
        c.meanwhile(*this);
        const auto report = run->restoration.giveBack();
        EXPECT_EQ(report.leftAsTheyAre, c.leftAsTheyAre);
        EXPECT_EQ(report.gone, c.gone);
        EXPECT_TRUE(report.restored.empty());
        if (c.shownAfter > 0) {
            EXPECT_EQ(shownMonitorWidth(), c.shownAfter);
        }
        // The record goes even though nothing was restored. If it stayed, the next start would try
        // again with a mode the desktop has already moved on from.
        EXPECT_TRUE(files().empty());
    }
}

// The widths run 2560, 1280 by the run, 1920 from outside, 1280 by the run again, and then 1920
// after the give-back. The mode to return to is thus the last one shown that the run hadn't
// chosen, not simply the first one ever recorded.
TEST_F(DisplayModeRestorationTest, ASwitchAfterTheDesktopChoseAModeGivesBackWhatTheDesktopChose) {
    auto run = start();
    run->restoration.keepRecord(folder.path(), "instance");
    ASSERT_EQ(switchMonitorTo(*run->platform, 1280), DisplayErrorCode::success);
    switchFromOutside(1);
    // This switch starts from 1920, which the run never set. That is what makes 1920 replace 2560
    // as the mode to give back, although the target is the same 1280 as before.
    ASSERT_EQ(switchMonitorTo(*run->platform, 1280), DisplayErrorCode::success);
    EXPECT_EQ(run->restoration.giveBack().restored, std::vector<std::string>{"DP-1"});
    EXPECT_EQ(shownMonitorWidth(), 1920);
}

// A desktop at scale 2 that offers the monitor's 1600x900 only at scale 1 (as GNOME does): the
// switch to it changes the scale too, and what goes back is the earlier mode at its earlier scale,
// not the earlier pixels at the scale the switch left.
TEST_F(DisplayModeRestorationTest, AModeThatCameWithAnotherScaleGoesBackAtTheScaleShownBefore) {
    // The usual desktop with a monitor of 3840x2160 at scale 2. Its second mode offers scale 1
    // alone, so a switch to it can't keep the scale. currentMode stays 0, the large mode.
    const auto scaledDesktop = [] {
        auto snapshot = modeRestorationDesktop();
        auto& monitor = snapshot.outputs[0];
        monitor.scale = 2;
        monitor.modes = {modeRestorationTestMode(1, 3840, 2160), modeRestorationTestMode(2, 1600, 900)};
        monitor.modes[0].supportedScales = {1, 2};
        monitor.modes[1].supportedScales = {1};
        // At scale 2 the monitor takes 3840 / 2 = 1920 units of the arrangement, so the panel
        // moves from 2560 to 1920 to stay against its edge.
        snapshot.outputs[1].x = 1920;
        return snapshot;
    };
    // Width and scale are compared together, because the right pixels at the wrong scale count as
    // not given back.
    const auto shownMonitor = [this] {
        const auto snapshot = desktop->readSnapshot().snapshot;
        const auto& monitor = snapshot.outputs[0];
        return std::pair(monitor.modes[*monitor.currentMode].pixelWidth, monitor.scale);
    };
    // The path at which a run started by this fixture looks for its record. One case below writes
    // a file there by hand.
    const auto record = folder / SnapshotDisplayModeRestoration::recordFileName("instance", "wayland|wayland-1|");
    struct Case {
        const char* name;
        // Switches DP-1 to 1600x900 in a run that keeps a record, changes what it must meanwhile and
        // ends the run, as the case has it; gives the report of the give-back.
        std::function<RestorationReport(DisplayModeRestorationTest&)> run;
        // The width in pixels and the scale DP-1 must have once the case's run is over.
        std::pair<std::int64_t, double> shownAfter;
    };
    // Builds the run of a case: switch to 1600x900, do what the case needs, give back. The
    // callback is copied into the returned lambda because the parameter is gone by the time the
    // lambda is called. The other captures are references to locals of the test, which outlive the
    // table.
    const auto switchedThen = [&](std::function<void(DisplayModeRestorationTest&, Run&)> meanwhile) {
        return [&, meanwhile](DisplayModeRestorationTest& test) {
            auto run = test.start();
            // EXPECT and not ASSERT in here: gtest's ASSERT macros leave with a plain return,
            // which doesn't compile in a function that returns a report.
            EXPECT_EQ(run->restoration.keepRecord(test.folder.path(), "instance"), RestorationReport{});
            EXPECT_EQ(test.switchMonitorTo(*run->platform, 1600), DisplayErrorCode::success);
            EXPECT_EQ(shownMonitor(), std::pair(std::int64_t{1600}, 1.0)) << "the only scale it has";
            // A case made with nullptr holds an empty std::function, which tests as false; calling
            // it would throw.
            if (meanwhile) meanwhile(test, *run);
            return run->restoration.giveBack();
        };
    };
    const Case cases[] = {
        {"given back when the run ends", switchedThen(nullptr), {3840, 2.0}},
        {"switched back to the earlier pixels in Ulvo, which kept scale 1",
         switchedThen([](DisplayModeRestorationTest& test, Run& run) {
             // Afterwards the pixels equal the recorded ones, but the scale is still 1 instead of
             // 2. A give-back that compared pixels alone would find nothing to do here.
             EXPECT_EQ(test.switchMonitorTo(*run.platform, 3840), DisplayErrorCode::success);
         }),
         {3840, 2.0}},
        {"the earlier scale no longer offered with the mode: the nearest one",
         switchedThen([](DisplayModeRestorationTest& test, Run&) {
             auto snapshot = test.desktop->readSnapshot().snapshot;
             // Scale 2 is no longer on offer. Of the two left, 1.5 is 0.5 away from it and 1 is a
             // whole step away, so 1.5 is expected.
             snapshot.outputs[0].modes[0].supportedScales = {1, 1.5};
             test.desktop->setSnapshot(snapshot);
         }),
         {3840, 1.5}},
        {"given back by the next start after a crash",
         [&](DisplayModeRestorationTest& test) {
             {
                 auto crashed = test.start();
                 crashed->restoration.keepRecord(test.folder.path(), "instance");
                 EXPECT_EQ(test.switchMonitorTo(*crashed->platform, 1600), DisplayErrorCode::success);
             }
             // The run is a temporary that lives until the end of this statement, long enough for
             // keepRecord to give back and return its report by value.
             return test.start()->restoration.keepRecord(test.folder.path(), "instance");
         },
         {3840, 2.0}},
        {"a record written before scales were kept: the earlier pixels at the scale shown",
         [&](DisplayModeRestorationTest& test) {
             // Puts the desktop in the state the hand-written record describes: 1600x900 showing
             // at scale 1. If the mode shown weren't listed under "switched", it would count as
             // the desktop's own choice and be left alone.
             auto snapshot = test.desktop->readSnapshot().snapshot;
             snapshot.outputs[0].currentMode = 1;
             snapshot.outputs[0].scale = 1;
             test.desktop->setSnapshot(snapshot);
             // The stream is a temporary, so the file is closed and fully written at the end of
             // the statement, before keepRecord reads it. Neither mode in the text has a "scale",
             // so nothing says which scale to return to and the one shown, 1, stays.
             std::ofstream(record) << R"({"version":1,"outputs":{"DP-1":{"before":{"pixelWidth":3840,)"
                                      R"("pixelHeight":2160,"refreshRate":60},"switched":[{"pixelWidth":1600,)"
                                      R"("pixelHeight":900,"refreshRate":60}],"monitor":""}}})";
             return test.start()->restoration.keepRecord(test.folder.path(), "instance");
         },
         {3840, 1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case did to modes, scales and offered scales, so that each case
        // starts at 3840 and scale 2.
        desktop->setSnapshot(scaledDesktop());
        const auto report = c.run(*this);
        EXPECT_EQ(report.restored, std::vector<std::string>{"DP-1"});
        // The streamed part is evaluated only if the check fails, and then there is at least one
        // problem, so front() has an element to return.
        EXPECT_TRUE(report.problems.empty()) << report.problems.front();
        EXPECT_EQ(shownMonitor(), c.shownAfter);
        EXPECT_TRUE(files().empty());
    }
}

// On a desktop that stores a configuration for the next login (GNOME), an arrangement the user keeps
// while a display shows a mode Ulvo switched is stored with the mode that display gets back, never
// with the switched one: the store waits until the mode has gone back.
TEST_F(DisplayModeRestorationTest, AnArrangementKeptWhileAModeIsSwitchedIsStoredWithTheModeGivenBack) {
    // Each case is a way of keeping an arrangement, what happens between the keep and the end of
    // the run, and the moment at which a permanent configuration must reach the desktop.
    struct Case {
        const char* name;
        // Moves the panel below the monitor and keeps it; the platform and whether the monitor
        // shows a switched mode.
        std::function<void(SnapshotDisplayPlatform&)> keep;
        // Between the keep and the end of the run.
        std::function<void(DisplayModeRestorationTest&)> meanwhile;
        // Whether the kept arrangement is stored at once (nothing left to give back) or when the run
        // ends, or never.
        enum { atOnce, whenTheRunEnds, never } stored;
    };
    // Moves the panel through the begin, configure and complete sequence of the platform. An
    // ASSERT that fails in here leaves this lambda but not the test, so the checks that follow
    // still run.
    const auto moveThePanel = [](SnapshotDisplayPlatform& platform, DisplayConfigureOption option) {
        DisplayConfigurationRef configuration = 0;
        ASSERT_EQ(platform.beginConfiguration(&configuration), DisplayErrorCode::success);
        // The monitor is 720 high in the switched 1280x720 mode, so y = 720 puts the panel
        // directly under it.
        ASSERT_EQ(platform.configureOrigin(configuration, 10, 0, 720), DisplayErrorCode::success);
        ASSERT_EQ(platform.completeConfiguration(configuration, option), DisplayErrorCode::success);
    };
    // The two-step way: the arrangement is first applied for the session, and
    // keepAppliedConfiguration then asks for that same arrangement to last.
    const auto keptAfterTrying = [&](SnapshotDisplayPlatform& platform) {
        moveThePanel(platform, DisplayConfigureOption::forSession);
        EXPECT_EQ(platform.keepAppliedConfiguration(), DisplayErrorCode::success)
            << platform.lastConfigurationProblem();
    };
    const Case cases[] = {
        {"tried for the session, then kept", keptAfterTrying, nullptr, Case::whenTheRunEnds},
        {"completed permanently",
         [&](SnapshotDisplayPlatform& platform) { moveThePanel(platform, DisplayConfigureOption::permanently); },
         nullptr, Case::whenTheRunEnds},
        {"the mode switched back in Ulvo before the keep",
         [&](SnapshotDisplayPlatform& platform) {
             // With the monitor at its recorded 2560 again, no switched mode is left that could
             // get into the stored configuration, so there is no reason to wait.
             ASSERT_EQ(switchMonitorTo(platform, 2560), DisplayErrorCode::success);
             keptAfterTrying(platform);
         },
         nullptr, Case::atOnce},
        {"another program changed the arrangement before the run ended: its change is its own", keptAfterTrying,
         [](DisplayModeRestorationTest& test) {
             // Moves the panel and raises the generation, as a change from another program would.
             // The arrangement waiting to be stored no longer matches what is shown, and storing
             // it at the end would undo the other program's change.
             auto snapshot = test.desktop->readSnapshot().snapshot;
             snapshot.outputs[1].x = 1280;
             ++*snapshot.generation;
             test.desktop->setSnapshot(snapshot);
         },
         Case::never},
    };
    // The permanent configurations of this case's run: the desktop keeps what earlier cases applied.
    std::size_t appliedBefore = 0;
    // Filters what the fake desktop was asked to apply since appliedBefore, leaving out
    // configurations meant for the session. It works on its own copy of the list, so the iterators
    // stay valid.
    const auto permanentApplies = [&] {
        std::vector<DesiredDisplayConfiguration> permanent;
        const auto applied = desktop->applied();
        for (auto desired = applied.begin() + static_cast<std::ptrdiff_t>(appliedBefore); desired != applied.end();
             ++desired)
            if (desired->lifetime == DesiredConfigurationLifetime::permanent) permanent.push_back(*desired);
        return permanent;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto storing = modeRestorationDesktop();
        // Marks the desktop as one that stores configurations for the next login, the behaviour
        // this test is about.
        storing.storesConfigurations = true;
        desktop->setSnapshot(storing);
        // The same fake desktop serves each case and its list of applied configurations keeps
        // growing, so the position is noted before the run applies anything.
        appliedBefore = desktop->applied().size();
        auto run = start();
        run->restoration.keepRecord(folder.path(), "instance");
        ASSERT_EQ(switchMonitorTo(*run->platform, 1280), DisplayErrorCode::success);
        c.keep(*run->platform);
        // Checked before the give-back: one permanent configuration where the mode was already
        // switched back, and none in the cases that have to wait.
        EXPECT_EQ(permanentApplies().size(), c.stored == Case::atOnce ? 1u : 0u)
            << "nothing is stored while the monitor shows the mode Ulvo switched";
        if (c.meanwhile) c.meanwhile(*this);

        const auto report = run->restoration.giveBack();
        EXPECT_TRUE(report.problems.empty());
        // The mode goes back in each case, also where the arrangement is dropped: the outside
        // change moved the panel and left the monitor's mode alone.
        EXPECT_EQ(shownMonitorWidth(), 2560);
        const auto permanent = permanentApplies();
        // Exactly one, not at least one: where the arrangement was stored at once, the give-back
        // must not store it a second time.
        ASSERT_EQ(permanent.size(), c.stored == Case::never ? 0u : 1u);
        EXPECT_GT(desktop->applied().size(), appliedBefore);
        if (c.stored == Case::never) continue;
        // Every display as it shows with the mode given back, the panel where the user kept it.
        const auto* monitor = permanent[0].output(20);
        const auto* panel = permanent[0].output(10);
        ASSERT_NE(monitor, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(monitor->mode.has_value());
        EXPECT_EQ(monitor->mode->pixelWidth, 2560);
        EXPECT_EQ(std::pair(panel->x, panel->y), std::pair(std::int64_t{0}, std::int64_t{720}));
    }
}

// Two sides of keepRecord. A run that never calls it has nothing to give back, so its switch
// outlasts it. A run whose record can't be read says so, sets the file aside and changes no mode.
TEST_F(DisplayModeRestorationTest, WithoutARecordModesLastAndADamagedRecordIsKeptAsideAndSaid) {
    // A process that keeps no record (the command line) switches for good.
    {
        auto oneShot = start();
        ASSERT_EQ(switchMonitorTo(*oneShot->platform, 1280), DisplayErrorCode::success);
        // Calling giveBack without a record is allowed and does nothing: the report is a default
        // one and the mode stays at 1280.
        EXPECT_EQ(oneShot->restoration.giveBack(), RestorationReport{});
        EXPECT_EQ(shownMonitorWidth(), 1280);
        EXPECT_TRUE(files().empty());
    }
    const auto record = folder / SnapshotDisplayModeRestoration::recordFileName("instance", "wayland|wayland-1|");
    // This parses as JSON with the expected version, but "before" has no pixel size or refresh
    // rate, so it fails on its content and not on its syntax.
    std::ofstream(record) << "{\"version\":1,\"outputs\":{\"DP-1\":{\"before\":{}}}}";
    auto run = start();
    const auto report = run->restoration.keepRecord(folder.path(), "instance");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("The record of the display modes"), std::string::npos) << report.problems[0];
    EXPECT_NE(report.problems[0].find("was not used because it is damaged"), std::string::npos) << report.problems[0];
    EXPECT_FALSE(std::filesystem::exists(record));
    // One file under another name means the damaged record was renamed and not deleted, and that
    // no new record was written, since this run hasn't switched anything.
    ASSERT_EQ(files().size(), 1u);
    EXPECT_NE(files()[0].filename().string().find(".damaged-"), std::string::npos);
    // Still the width the first run left. A record that can't be read must not lead to a guess at
    // the earlier mode.
    EXPECT_EQ(shownMonitorWidth(), 1280);
}

// Encoding and decoding must be exact inverses for a valid record, and the decoder must return
// nothing for the rest, never a partly filled record.
TEST(DisplayModeRecordCoding, ARecordReadsBackAndAnythingElseIsRefused) {
    DisplayModeRecord record;
    // Chosen to lose something in a careless coding: a refresh rate with decimals, two switched
    // modes whose order counts, and one of them without a scale, which must come back as absent
    // and not as a number.
    record.outputs["DP-1"] = {
        {2560, 1440, 59.951, 2.0}, {{1280, 720, 60, 1.0}, {1920, 1080, 60, std::nullopt}}, "monitor"};
    std::string problem;
    EXPECT_EQ(decodeDisplayModeRecord(encodeDisplayModeRecord(record), &problem), record) << problem;
    // In order: no bytes, JSON that isn't an object, an unknown version, a pixel width of 0, and a
    // scale of 0. A missing scale is accepted but a scale of 0 isn't, so absence and a bad value
    // must stay distinct in the decoder.
    for (const char* bytes : {"", "[]", "{\"version\":2,\"outputs\":{}}",
                              "{\"version\":1,\"outputs\":{\"DP-1\":{\"before\":{\"pixelWidth\":0,\"pixelHeight\":1,"
                              "\"refreshRate\":60},\"switched\":[],\"monitor\":\"\"}}}",
                              "{\"version\":1,\"outputs\":{\"DP-1\":{\"before\":{\"pixelWidth\":1,\"pixelHeight\":1,"
                              "\"refreshRate\":60,\"scale\":0},\"switched\":[{\"pixelWidth\":1,\"pixelHeight\":1,"
                              "\"refreshRate\":60}],\"monitor\":\"\"}}}"}) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(decodeDisplayModeRecord(bytes, &problem).has_value());
    }
}

} // namespace
} // namespace ulvo::platform
