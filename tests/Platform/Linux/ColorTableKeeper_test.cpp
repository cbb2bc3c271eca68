/*
 * Checks that gamma tables a process changes are put back when it ends, or at the next start if it
 * died first. The tests drive a ColorTableKeeper against an in-memory display: begin takes the
 * record's path and settles what an earlier run left there, willLoad notes what is on screen
 * before a load, the load follows, and giveBack restores the display. The record on disk links one
 * run to the next, so the crash tests drop a keeper without giveBack and start another on the same
 * path. The last test covers the record's text form without a display.
 */
#include "Platform/Linux/ColorTableKeeper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Linux/GammaRamp.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

// A ramp of `size` entries whose every entry is `base` plus its index, per channel apart.
HardwareGammaRamp keeperRamp(std::uint16_t base, std::size_t size = 8) {
    // With base 1000 and 8 entries, red runs 1000 to 1007, green 1100 to 1107 and blue 1200 to
    // 1207, so swapped channels or a wrong base make two ramps unequal. The casts wrap at 65536:
    // base 65530 gives green values starting at 94.
    HardwareGammaRamp ramp;
    for (std::size_t index = 0; index < size; ++index) {
        ramp.red.push_back(static_cast<std::uint16_t>(base + index));
        ramp.green.push_back(static_cast<std::uint16_t>(base + 100 + index));
        ramp.blue.push_back(static_cast<std::uint16_t>(base + 200 + index));
    }
    return ramp;
}

// Outputs on CRTCs, as the X server holds them: outputs on one CRTC share its ramp.
class FakeOutputGammaAccess final : public OutputGammaAccess {
public:
    // Erasing an output here stands for unplugging it: shown then returns nothing and load fails,
    // while the ramp of its CRTC stays behind.
    std::map<std::string, std::uint32_t> crtcOfOutput;
    // Tests write into this map directly to play another program, since such a change must not
    // pass through the keeper.
    std::map<std::uint32_t, HardwareGammaRamp> rampOfCrtc;
    // What the monitor on each output says about itself; none for an output not listed.
    std::map<std::string, std::string> monitorOfOutput;
    // Makes load fail while shown still answers, so the output counts as connected but cannot be
    // written.
    bool refuseLoads = false;

    // Connecting a second output to a CRTC already in use replaces the ramp for both, so sharing
    // outputs are connected with the same ramp.
    void connect(const std::string& output, std::uint32_t crtc, const HardwareGammaRamp& ramp) {
        crtcOfOutput[output] = crtc;
        rampOfCrtc[crtc] = ramp;
    }
    // The reference is to the live ramp, so a later load changes what it reads. An output that was
    // unplugged makes at() throw.
    const HardwareGammaRamp& showing(const std::string& output) { return rampOfCrtc.at(crtcOfOutput.at(output)); }

    std::optional<Shown> shown(const std::string& output) override {
        const auto found = crtcOfOutput.find(output);
        // No value means the output is gone, which the keeper must tell apart from an output
        // showing unexpected tables.
        if (found == crtcOfOutput.end()) return std::nullopt;
        const auto monitor = monitorOfOutput.find(output);
        return Shown{found->second, rampOfCrtc.at(found->second),
                     monitor == monitorOfOutput.end() ? std::string() : monitor->second};
    }
    bool load(const std::string& output, const HardwareGammaRamp& ramp) override {
        const auto found = crtcOfOutput.find(output);
        // Refusal comes before the assignment, so a failed load leaves the old ramp showing.
        if (refuseLoads || found == crtcOfOutput.end()) return false;
        // Writing by CRTC changes the picture on each output that shares it, not just on the named
        // one.
        rampOfCrtc[found->second] = ramp;
        return true;
    }
};

class ColorTableKeeperTest : public ::testing::Test {
protected:
    // Declared ahead of the record path because members are initialised in order and the path is
    // built from this folder.
    ulvo::test::TempDir dir;
    std::filesystem::path record = dir / "ulvo-1000-0123.colour-tables-abc.json";
    FakeOutputGammaAccess screen;
    // A fixed clock, 56 years of 365 days (20440 days) after Date{}, keeps this keeper's results
    // independent of the real time.
    ColorTableKeeper keeper{[] { return Date{} + std::chrono::hours(24 * 365 * 56); }};

    // What this process does for each of its loads: tell the keeper, then load.
    void ulvoLoads(const std::string& output, const HardwareGammaRamp& ramp) {
        // The keeper has to be told first, because the load overwrites the tables it needs to
        // remember. A failing ASSERT leaves just this helper, and the test body goes on.
        ASSERT_TRUE(keeper.willLoad(screen, output, ramp));
        ASSERT_TRUE(screen.load(output, ramp));
    }
    std::string recordText() const {
        std::ifstream file(record);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(ColorTableKeeperTest, GivesBackExactlyWhatEachOutputShowedAndRemovesTheRecord) {
    const auto calibration = keeperRamp(1000);
    const auto nightLight = keeperRamp(3000);
    screen.connect("DP-1", 60, calibration);
    screen.connect("HDMI-1", 61, nightLight);
    screen.connect("eDP-1", 62, keeperRamp(5000));
    // With no record at the path there is nothing to settle, so the report equals an empty one.
    EXPECT_EQ(keeper.begin(screen, record), ColorTableRestorationReport{});
    EXPECT_FALSE(std::filesystem::exists(record)) << "nothing is recorded before the first change";

    ulvoLoads("DP-1", keeperRamp(20000));
    // A second load on the same output must not replace what was remembered: DP-1 goes from 1000
    // to 20000 to 21000 and still has to end at 1000.
    ulvoLoads("DP-1", keeperRamp(21000));
    ulvoLoads("HDMI-1", keeperRamp(22000));
    // The record is on disk, private to the user, before the process ends.
    struct stat status {};
    ASSERT_EQ(::stat(record.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries. 0600 leaves reading and writing
    // to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // A separate reader is used so that the check sees what reached the disk, not what the keeper
    // holds in memory.
    const auto onDisk = ColorTableRecordFile(record).load(Date{});
    ASSERT_TRUE(onDisk.record);
    EXPECT_EQ(onDisk.record->outputs.at("DP-1").before, calibration);
    EXPECT_EQ(onDisk.record->outputs.at("HDMI-1").before, nightLight);

    const auto report = keeper.giveBack(screen, true);
    // The vectors compare in order, and eDP-1 must be absent because no load was announced for it.
    EXPECT_EQ(report.restored, (std::vector<std::string>{"DP-1", "HDMI-1"}));
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(screen.showing("DP-1"), calibration);
    EXPECT_EQ(screen.showing("HDMI-1"), nightLight);
    EXPECT_EQ(screen.showing("eDP-1"), keeperRamp(5000)) << "an output this process never changed is not touched";
    EXPECT_FALSE(std::filesystem::exists(record));

    // Nothing tints a display after it was given back.
    EXPECT_FALSE(keeper.willLoad(screen, "DP-1", keeperRamp(20000)));
    // The false answer is what tells the caller to skip its load. The fake display would still
    // have accepted one.
    EXPECT_EQ(screen.showing("DP-1"), calibration);
}

TEST_F(ColorTableKeeperTest, LeavesAloneWhatAnotherProgramLoadedAndWhatWentAway) {
    screen.connect("DP-1", 60, keeperRamp(1000));
    screen.connect("HDMI-1", 61, keeperRamp(2000));
    keeper.begin(screen, record);
    ulvoLoads("DP-1", keeperRamp(20000));
    ulvoLoads("HDMI-1", keeperRamp(21000));
    // Another tool (or `ulvo cli display-config apply`) loads its own tables into DP-1, and
    // HDMI-1 is unplugged.
    screen.rampOfCrtc[60] = keeperRamp(7000);
    // Just the output's entry goes. CRTC 61 keeps ramp 21000, but it can no longer be reached
    // through HDMI-1.
    screen.crtcOfOutput.erase("HDMI-1");

    const auto report = keeper.giveBack(screen, true);
    // DP-1 shows 7000, which matches neither the 1000 from before nor the 20000 this process
    // loaded, so it belongs to someone else and stays.
    EXPECT_EQ(report.leftAsTheyAre, std::vector<std::string>{"DP-1"});
    EXPECT_EQ(report.gone, std::vector<std::string>{"HDMI-1"});
    EXPECT_TRUE(report.restored.empty());
    EXPECT_EQ(screen.showing("DP-1"), keeperRamp(7000));
    // An output left alone and one that is gone both count as settled, so the record goes even
    // though nothing was restored.
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(ColorTableKeeperTest, ALaterChangeAfterAnotherProgramsTablesGivesBackThoseTables) {
    screen.connect("DP-1", 60, keeperRamp(1000));
    keeper.begin(screen, record);
    ulvoLoads("DP-1", keeperRamp(20000));
    // A lasting state applied from the command line, then the interface changes the display
    // again: at the end the display gets the command line's tables back, not the older ones.
    screen.rampOfCrtc[60] = keeperRamp(7000);
    // This willLoad finds 7000 on screen, a ramp the process did not load, so 7000 takes the place
    // of 1000 as the tables to give back.
    ulvoLoads("DP-1", keeperRamp(21000));
    keeper.giveBack(screen, true);
    EXPECT_EQ(screen.showing("DP-1"), keeperRamp(7000));
}

TEST_F(ColorTableKeeperTest, OutputsSharingACrtcGetTheTablesFromBeforeEitherChanged) {
    const auto calibration = keeperRamp(1000);
    screen.connect("DP-1", 60, calibration);
    screen.connect("DP-2", 60, calibration);
    keeper.begin(screen, record);
    ulvoLoads("DP-1", keeperRamp(20000));
    // DP-2 already shows 20000 here, put there through DP-1. Taking that as its earlier state
    // would give the tint back instead of the calibration.
    ulvoLoads("DP-2", keeperRamp(21000));
    const auto report = keeper.giveBack(screen, true);
    // Giving back DP-1 already puts 1000 on the shared CRTC. DP-2 must still count as restored and
    // not as changed by another program.
    EXPECT_EQ(report.restored, (std::vector<std::string>{"DP-1", "DP-2"}));
    EXPECT_TRUE(report.leftAsTheyAre.empty());
    EXPECT_EQ(screen.rampOfCrtc.at(60), calibration);
}

TEST_F(ColorTableKeeperTest, TheNextStartGivesBackWhatACrashedRunLeft) {
    struct Case {
        const char* name;
        // How far the crashed run got with its last load.
        bool lastLoadReachedTheScreen;
    };
    // The two cases stand for dying on either side of the actual load, with the record already
    // naming the new ramp in both.
    for (const Case& crash : {Case{"after its last load", true}, Case{"between recording and loading", false}}) {
        SCOPED_TRACE(crash.name);
        // The cases share the fixture's folder, so a record from the one before would be picked up
        // by this one.
        std::filesystem::remove(record);
        FakeOutputGammaAccess desktop;
        desktop.connect("DP-1", 60, keeperRamp(1000));
        desktop.connect("HDMI-1", 61, keeperRamp(2000));
        {
            // Leaving the block destroys this keeper without giveBack. The check after the block
            // that the record still exists shows that destruction alone settles nothing.
            ColorTableKeeper crashed;
            crashed.begin(desktop, record);
            ASSERT_TRUE(crashed.willLoad(desktop, "DP-1", keeperRamp(20000)));
            desktop.load("DP-1", keeperRamp(20000));
            ASSERT_TRUE(crashed.willLoad(desktop, "DP-1", keeperRamp(21000)));
            // When this load is skipped, DP-1 still shows 20000 although 21000 was announced last.
            // The next start must recognise either ramp as the crashed run's own, so knowing just
            // the latest one is not enough.
            if (crash.lastLoadReachedTheScreen) desktop.load("DP-1", keeperRamp(21000));
            ASSERT_TRUE(crashed.willLoad(desktop, "HDMI-1", keeperRamp(22000)));
            desktop.load("HDMI-1", keeperRamp(22000));
            // Another program changes HDMI-1 after the crash.
            desktop.load("HDMI-1", keeperRamp(9000));
            // The process dies here: nothing is given back.
        }
        ASSERT_TRUE(std::filesystem::exists(record));

        ColorTableKeeper next;
        // Restoring happens inside begin, before the new run announces any load of its own.
        const auto report = next.begin(desktop, record);
        EXPECT_EQ(report.restored, std::vector<std::string>{"DP-1"});
        EXPECT_EQ(report.leftAsTheyAre, std::vector<std::string>{"HDMI-1"});
        EXPECT_EQ(desktop.showing("DP-1"), keeperRamp(1000));
        EXPECT_EQ(desktop.showing("HDMI-1"), keeperRamp(9000));
        // HDMI-1 was left at 9000, yet that does not keep the record: leaving foreign tables alone
        // settles the output.
        EXPECT_FALSE(std::filesystem::exists(record));
        // And the new run records afresh.
        ASSERT_TRUE(next.willLoad(desktop, "DP-1", keeperRamp(23000)));
        desktop.load("DP-1", keeperRamp(23000));
        // The tables noted before the 23000 load are the 1000 that begin had just restored, so the
        // second run also ends at 1000.
        next.giveBack(desktop, true);
        EXPECT_EQ(desktop.showing("DP-1"), keeperRamp(1000));
    }
}

TEST_F(ColorTableKeeperTest, ADamagedRecordIsKeptAsideReportedAndNeverStopsTheStart) {
    struct Case {
        const char* name;
        // Puts one kind of bad content at the record's path. It is a function because a folder and
        // a link cannot be made by writing text.
        std::function<void(const std::filesystem::path&)> make;
        // A fragment the reported problem must contain, so the message names the right cause.
        const char* reasonContains;
    };
    const Case cases[] = {
        {"garbage", [](const auto& path) { std::ofstream(path) << "{\"version\":1,\"outputs\":{\"DP-1\":"; },
         "damaged"},
        {"a ramp that is not hexadecimal",
         [](const auto& path) {
             // The red text has four characters like the other channels, so its digits are what is
             // wrong and not its length.
             std::ofstream(path)
                 << R"({"version":1,"outputs":{"DP-1":{"before":{"red":"zzzz","green":"0000",)"
                    R"("blue":"0000"},"loaded":[{"red":"0000","green":"0000","blue":"0000"}],"crtc":1}}})";
         },
         "damaged"},
        {"another version", [](const auto& path) { std::ofstream(path) << R"({"version":2,"outputs":{}})"; },
         "version"},
        {"a folder", [](const auto& path) { std::filesystem::create_directory(path); }, "folder"},
        {"a symbolic link",
         [this](const auto& path) {
             // The link points at an existing file, so the later check can tell whether the link
             // was moved aside or its target was lost.
             std::ofstream(dir / "elsewhere") << "{}";
             std::filesystem::create_symlink(dir / "elsewhere", path);
         },
         "symbolic link"},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        std::filesystem::remove_all(record);
        // Files set aside by the case before are cleared, or the search further down could pick up
        // the wrong one.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                std::filesystem::remove_all(entry.path());
        damaged.make(record);

        FakeOutputGammaAccess desktop;
        desktop.connect("DP-1", 60, keeperRamp(1000));
        ColorTableKeeper starting;
        const auto report = starting.begin(desktop, record);
        // Exactly one problem is expected, so the message checks below can index the first entry.
        ASSERT_EQ(report.problems.size(), 1u);
        EXPECT_NE(report.problems[0].find(damaged.reasonContains), std::string::npos) << report.problems[0];
        EXPECT_NE(report.problems[0].find("kept as"), std::string::npos) << report.problems[0];
        EXPECT_EQ(desktop.showing("DP-1"), keeperRamp(1000));
        // Kept aside, under a name the message gives, and the record's own place is free.
        std::filesystem::path kept;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) kept = entry.path();
        ASSERT_FALSE(kept.empty());
        EXPECT_NE(report.problems[0].find(kept.string()), std::string::npos);
        // symlink_status looks at the path itself. A plain exists would follow a link and judge
        // its target instead.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(record)));
        // Reads as an implication: in the link case the target must still exist, while the other
        // cases pass through the second operand.
        EXPECT_TRUE(std::filesystem::exists(dir / "elsewhere") || std::string(damaged.name) != "a symbolic link");

        // Recording goes on in a new record.
        ASSERT_TRUE(starting.willLoad(desktop, "DP-1", keeperRamp(20000)));
        desktop.load("DP-1", keeperRamp(20000));
        EXPECT_TRUE(ColorTableRecordFile(record).load(Date{}).record);
        // The damage was reported at the start and must not come up again when the tables are
        // given back.
        EXPECT_TRUE(starting.giveBack(desktop, true).problems.empty());
        EXPECT_EQ(desktop.showing("DP-1"), keeperRamp(1000));
    }
}

TEST_F(ColorTableKeeperTest, AnOutputThatRefusesItsTablesStaysRecordedForTheNextStart) {
    screen.connect("DP-1", 60, keeperRamp(1000));
    keeper.begin(screen, record);
    ulvoLoads("DP-1", keeperRamp(20000));
    screen.refuseLoads = true;
    const auto report = keeper.giveBack(screen, true);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("DP-1"), std::string::npos);
    // The earlier tables of DP-1 are still owed to it, so unlike for an output that is gone, the
    // record has to outlive this run.
    EXPECT_TRUE(std::filesystem::exists(record));

    screen.refuseLoads = false;
    // A new keeper on the same path plays the next start. It knows nothing but what the record
    // says.
    ColorTableKeeper next;
    EXPECT_EQ(next.begin(screen, record).restored, std::vector<std::string>{"DP-1"});
    EXPECT_EQ(screen.showing("DP-1"), keeperRamp(1000));
}

// The tables recorded for an output belong to the monitor that showed them. A monitor plugged
// in there later (X keeps the CRTC's tables) never gets them: what it shows of this process's
// loads goes back to the identity ramp, what another program gave it stays its own.
TEST(ColorTableKeeperMonitors, AnotherMonitorOnTheOutputNeverGetsTheTablesRecordedForTheOneBefore) {
    const auto calibration = keeperRamp(1000);
    const auto night = keeperRamp(20000);
    // Built with 8 entries per channel to match keeperRamp's default size, so it can be compared
    // with what the display shows.
    const auto unchanged = HardwareGammaRamp{identityHardwareRamp(8), identityHardwareRamp(8), identityHardwareRamp(8)};
    // What happens on DP-1 after the monitor changed, before the tables are given back: loads by
    // this process (through the keeper) and by another program.
    struct SwapCase {
        const char* name;
        // Loads made after the swap, announced to the keeper first. They come after the other
        // program's load if the case has one.
        std::vector<HardwareGammaRamp> ulvoLoadsAfter;
        std::optional<HardwareGammaRamp> otherProgramLoadsFirst;
        const char* monitorAtTheEnd;
        // The ramp DP-1 must show at the end, which depends on whose tables were there and on
        // which monitor is connected then.
        HardwareGammaRamp givenBack;
    };
    // In the fourth case the visitor is given 7000 by another program before the 30000 tint, so
    // 7000 is its own and comes back. In the third it showed just the 20000 left from the office
    // monitor, so there is nothing of its own to return to and it gets the identity ramp.
    const std::vector<SwapCase> cases = {
        {"left with the night tint", {}, std::nullopt, "visitor", unchanged},
        {"given neutral tables by this process", {unchanged}, std::nullopt, "visitor", unchanged},
        {"given its own tint by this process", {keeperRamp(30000)}, std::nullopt, "visitor", unchanged},
        {"given tables by another program first, then tinted",
         {keeperRamp(30000)},
         keeperRamp(7000),
         "visitor",
         keeperRamp(7000)},
        {"the first monitor back", {}, std::nullopt, "office", calibration},
    };
    // Folder, display and keeper are made anew for each case, since a keeper that has given back
    // refuses further loads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ulvo::test::TempDir folder;
        const auto record = folder / "ulvo.colour-tables.json";
        FakeOutputGammaAccess desktop;
        ColorTableKeeper keeper;
        const auto ulvoLoads = [&](const HardwareGammaRamp& ramp) {
            ASSERT_TRUE(keeper.willLoad(desktop, "DP-1", ramp));
            ASSERT_TRUE(desktop.load("DP-1", ramp));
        };
        desktop.connect("DP-1", 60, calibration);
        desktop.monitorOfOutput["DP-1"] = "office";
        keeper.begin(desktop, record);
        ulvoLoads(night);
        // Just the monitor's description changes. CRTC 60 still shows the 20000 tint, as it would
        // after a real swap.
        desktop.monitorOfOutput["DP-1"] = "visitor";
        // Goes straight to the display, so the keeper first learns of these tables when the next
        // load is announced or at giveBack.
        if (c.otherProgramLoadsFirst) desktop.load("DP-1", *c.otherProgramLoadsFirst);
        for (const auto& ramp : c.ulvoLoadsAfter) ulvoLoads(ramp);
        desktop.monitorOfOutput["DP-1"] = c.monitorAtTheEnd;

        const auto report = keeper.giveBack(desktop, true);
        EXPECT_EQ(desktop.showing("DP-1"), c.givenBack);
        // Restored covers the identity ramp and another program's tables too, not just the ramp
        // first recorded.
        EXPECT_EQ(report.restored, std::vector<std::string>{"DP-1"});
        EXPECT_FALSE(std::filesystem::exists(record));
    }
}

TEST_F(ColorTableKeeperTest, AfterACrashAMonitorPluggedInMeanwhileGetsTheIdentityRamp) {
    struct CrashCase {
        const char* name;
        // The record of the crashed run names the monitor, or it was written before monitors were.
        bool recordNamesTheMonitor;
        HardwareGammaRamp givenBack;
    };
    const auto unchanged = HardwareGammaRamp{identityHardwareRamp(8), identityHardwareRamp(8), identityHardwareRamp(8)};
    for (const auto& c :
         {CrashCase{"record names the monitor", true, unchanged}, CrashCase{"older record", false, keeperRamp(1000)}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(record);
        FakeOutputGammaAccess desktop;
        desktop.connect("DP-1", 60, keeperRamp(1000));
        desktop.monitorOfOutput["DP-1"] = "office";
        {
            ColorTableKeeper crashed;
            crashed.begin(desktop, record);
            ASSERT_TRUE(crashed.willLoad(desktop, "DP-1", keeperRamp(20000)));
            desktop.load("DP-1", keeperRamp(20000));
        }
        // An older record is made by loading the one just written, emptying its monitor and saving
        // it again, so the two cases differ in nothing else.
        if (!c.recordNamesTheMonitor) {
            auto older = ColorTableRecordFile(record).load(Date{}).record;
            ASSERT_TRUE(older);
            older->outputs.at("DP-1").monitor.clear();
            ASSERT_TRUE(ColorTableRecordFile(record).save(*older, nullptr));
        }
        // The swap happens between the runs, so the next start can notice it just by comparing the
        // recorded monitor with the connected one.
        desktop.monitorOfOutput["DP-1"] = "visitor";

        ColorTableKeeper next;
        EXPECT_EQ(next.begin(desktop, record).restored, std::vector<std::string>{"DP-1"});
        // With no monitor in the record a swap cannot be detected, so the recorded 1000 is given
        // back as it stands.
        EXPECT_EQ(desktop.showing("DP-1"), c.givenBack);
    }
}

TEST_F(ColorTableKeeperTest, WithoutARecordLoadsPassAndNothingIsKept) {
    // The command line: never begun, so its tables last.
    screen.connect("DP-1", 60, keeperRamp(1000));
    // The helper asserts that willLoad returns true, so a keeper that was not begun lets loads
    // through, while one that has given back refuses them.
    ulvoLoads("DP-1", keeperRamp(20000));
    EXPECT_EQ(keeper.giveBack(screen, true), ColorTableRestorationReport{});
    EXPECT_EQ(screen.showing("DP-1"), keeperRamp(20000));
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST(ColorTableRecordCoding, RoundTripsAndRefusesWhatIsNotARecord) {
    ColorTableRecord record;
    // The order is the ramp from before, the ramps loaded, the CRTC and the monitor. The CRTC is
    // the largest 32-bit value, which a signed 32-bit reading would lose.
    record.outputs["DP-1"] = {keeperRamp(0), {keeperRamp(65000), keeperRamp(40000)}, 0xFFFFFFFFu, {}};
    // Two entries instead of 8 show that the ramp size may differ between outputs, as long as it
    // agrees within one.
    record.outputs["HDMI-1"] = {keeperRamp(100, 2), {keeperRamp(65530, 2)}, 7, "5577006791947779410"};
    const auto bytes = encodeColorTableRecord(record);
    std::string problem;
    EXPECT_EQ(decodeColorTableRecord(bytes, &problem), record) << problem;
    // Only an output whose monitor said something names one; a record written before monitors
    // were told apart names none, and is read as such.
    EXPECT_EQ(bytes.find("\"monitor\""), bytes.rfind("\"monitor\""));
    EXPECT_GT(bytes.find("\"monitor\""), bytes.find("\"HDMI-1\""));
    // Each ramp here has one entry, written as four hexadecimal digits.
    const auto older = decodeColorTableRecord(
        R"({"version":1,"outputs":{"DP-1":{"before":{"red":"0000","green":"0000","blue":"0000"},"loaded":[{"red":"0001","green":"0000","blue":"0000"}],"crtc":1}}})",
        &problem);
    ASSERT_TRUE(older) << problem;
    EXPECT_EQ(older->outputs.at("DP-1").monitor, "");

    // After the empty text, the array and the missing outputs come an empty loaded list, a blue
    // channel with three digits, a loaded ramp of two entries against one before, a negative CRTC
    // and a monitor that is a number.
    const char* refused[] = {
        "",
        "[]",
        R"({"version":1})",
        R"({"version":1,"outputs":{"DP-1":{"before":{"red":"0000","green":"0000","blue":"0000"},"loaded":[],"crtc":1}}})",
        R"({"version":1,"outputs":{"DP-1":{"before":{"red":"0000","green":"0000","blue":"000"},"loaded":[{"red":"0000","green":"0000","blue":"0000"}],"crtc":1}}})",
        R"({"version":1,"outputs":{"DP-1":{"before":{"red":"0000","green":"0000","blue":"0000"},"loaded":[{"red":"00000000","green":"00000000","blue":"00000000"}],"crtc":1}}})",
        R"({"version":1,"outputs":{"DP-1":{"before":{"red":"0000","green":"0000","blue":"0000"},"loaded":[{"red":"0000","green":"0000","blue":"0000"}],"crtc":-1}}})",
        R"({"version":1,"outputs":{"DP-1":{"before":{"red":"0000","green":"0000","blue":"0000"},"loaded":[{"red":"0000","green":"0000","blue":"0000"}],"crtc":1,"monitor":7}}})",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // Emptied on each round so that a message from the text before cannot satisfy the check
        // below.
        problem.clear();
        EXPECT_FALSE(decodeColorTableRecord(text, &problem));
        EXPECT_FALSE(problem.empty());
    }
}

} // namespace
} // namespace ulvo::platform
