// The KDE backend against a real, virtual KWin with two outputs, read back from outside with
// KDE's own kscreen-doctor: the command line's list and its main display, a priority changed in
// KDE and followed, a position and a scale change made through Ulvo, and a warmth change planned
// as blocked. Skipped where KWin or kscreen-doctor is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Platform/Linux/Kde/KdeDisplayBackend.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Support/RealKwin.h"
#include "Support/SocketConnections.h"
#include "Support/TempDir.h"

namespace ulvo::platform {
namespace {

using ulvo::test::RealKwin;

// One KWin for the suite: it takes seconds to start. Each case starts from the same arrangement,
// set from outside Ulvo: Virtual-0 at the origin and first in KDE's order, Virtual-1 to its right.
class KwinCompositorTest : public ::testing::Test {
protected:
    // When KWin can't be used, both pointers stay null and SetUp skips each test before it touches
    // them. The folder is made first because KWin works inside it.
    static void SetUpTestSuite() {
        if (RealKwin::unavailableReason()) return;
        folder_ = new ulvo::test::TempDir();
        kwin_ = new RealKwin(folder_->path());
    }
    static void TearDownTestSuite() {
        // KWin goes before the folder it runs in. Deleting a null pointer does nothing, so a
        // skipped suite passes through here as well.
        delete kwin_;
        kwin_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }

    // The skip has to come first, as `kwin_` is null in that case. A fatal failure further down
    // keeps the test body from running, so a test starts only from the known arrangement.
    void SetUp() override {
        if (const auto reason = RealKwin::unavailableReason()) GTEST_SKIP() << *reason;
        ASSERT_FALSE(kwin_->failure()) << *kwin_->failure();
        // All values are set again, since earlier tests move, scale and reorder the outputs of the
        // shared KWin.
        const auto reset = kwin_->kscreenDoctor({"output.Virtual-0.position.0,0", "output.Virtual-0.scale.1",
                                                 "output.Virtual-1.position.1920,0", "output.Virtual-1.scale.1",
                                                 "output.Virtual-0.priority.1"});
        ASSERT_EQ(reset.exitStatus, 0) << reset.standardError;
        // The arrangement is read back before the test starts. Otherwise a reset that did not take
        // effect would look like a fault in what Ulvo does next.
        const auto outputs = kwin_->outputs();
        ASSERT_EQ(outputs.size(), 2u);
        ASSERT_EQ(outputs.at("Virtual-0").at("priority"), 1);
        ASSERT_EQ(outputs.at("Virtual-1").at("pos").at("x"), 1920);
    }

    // Usable only once SetUp has got past its skip, because it dereferences the shared pointer.
    static RealKwin& kwin() { return *kwin_; }

    // `ulvo cli ...` against this KWin, with every file of its own in `dir`.
    static ulvo::test::CommandResult ulvo(const std::vector<std::string>& arguments, const ulvo::test::TempDir& dir,
                                          const std::string& requested = "kde") {
        return ulvo::test::runCommand(ulvoCommand(arguments), ulvoEnvironment(dir, requested));
    }
    // The same, with its connections to KWin's socket counted.
    static ulvo::test::CountedConnections countedUlvo(const std::vector<std::string>& arguments,
                                                      const ulvo::test::TempDir& dir, const std::string& requested) {
        return ulvo::test::countConnections(kwin().socketPath(), ulvoCommand(arguments),
                                            ulvoEnvironment(dir, requested));
    }

    static std::vector<std::string> ulvoCommand(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{ULVO_EXECUTABLE, "cli"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return argv;
    }
    // Replaces whatever could lead the command to the desktop the tests run on. The X display and
    // session type are emptied, the bus and Wayland names are KWin's own, and settings, data and
    // state go to the test's folder.
    static std::map<std::string, std::string> ulvoEnvironment(const ulvo::test::TempDir& dir,
                                                              const std::string& requested) {
        return {{"ULVO_PLATFORM", requested},
                {"WAYLAND_DISPLAY", kwin().waylandDisplay()},
                {"XDG_RUNTIME_DIR", kwin().runtimeFolder().string()},
                {"DBUS_SESSION_BUS_ADDRESS", kwin().busAddress()},
                {"XDG_SESSION_TYPE", ""},
                {"DISPLAY", ""},
                {"ULVO_SYSFS_ROOT", (dir / "no-sysfs").string()},
                {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                {"XDG_CONFIG_HOME", (dir / "config").string()},
                {"XDG_DATA_HOME", (dir / "data").string()},
                {"XDG_STATE_HOME", (dir / "state").string()},
                {"HOME", dir.path().string()},
                {"TMPDIR", dir.path().string()}};
    }

    // Every display object of a `list displays --json` answer, by name.
    static std::map<std::string, nlohmann::json> listedDisplays(const std::string& printed) {
        std::map<std::string, nlohmann::json> displays;
        // A lambda can't call itself by name, so it is handed to itself as `self`. The search
        // covers the whole answer and does not depend on where the list sits in it.
        const auto collect = [&](const nlohmann::json& value, auto&& self) -> void {
            // An object counts as a display when it has both a name and a main flag. Two displays
            // with the same name would share one entry, which the size checks in the tests would
            // show.
            if (value.is_object() && value.contains("name") && value.contains("isMain"))
                displays[value.at("name").get<std::string>()] = value;
            // Only objects and arrays have children to visit. Iterating a plain value would hand
            // that same value back and never end.
            if (value.is_structured())
                for (const auto& child : value) self(child, self);
        };
        collect(nlohmann::json::parse(printed), collect);
        return displays;
    }

private:
    // Static because one KWin serves the suite, while the test framework makes a new fixture
    // object for each test.
    static inline ulvo::test::TempDir* folder_ = nullptr;
    static inline RealKwin* kwin_ = nullptr;
};

TEST_F(KwinCompositorTest, TheCommandLineListsBothOutputsWithKdesPriorityOneMainAndFollowsAChange) {
    ulvo::test::TempDir dir;
    // The first round asks for KDE by name and the second leaves the choice to the probes. Both
    // must end at the same displays over a single connection.
    for (const char* requested : {"kde", ""}) {
        SCOPED_TRACE(std::string("ULVO_PLATFORM=") + requested);
        // One connection to KWin: the probes' connection is the one the devices are read over.
        const auto counted = countedUlvo({"list", "displays", "--json"}, dir, requested);
        const auto& listed = counted.result;
        ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
        // The count can be missing when the connections could not be observed. That is reported
        // with its reason and kept apart from a wrong number.
        ASSERT_TRUE(counted.connections) << "the connections were not counted: " << counted.why;
        EXPECT_EQ(*counted.connections, 1u);
        EXPECT_EQ(listed.standardError.find("simulated"), std::string::npos) << listed.standardError;
        auto displays = listedDisplays(listed.standardOutput);
        ASSERT_EQ(displays.size(), 2u) << listed.standardOutput;
        ASSERT_TRUE(displays.count("Virtual-0") && displays.count("Virtual-1")) << listed.standardOutput;
        // The number follows from the connector's name alone, so the test can work it out without
        // asking the command.
        EXPECT_EQ(displays["Virtual-0"].at("id").get<std::uint32_t>(), connectorDisplayID("Virtual-0"));
        EXPECT_EQ(displays["Virtual-0"].at("isMain"), true) << "KDE's priority 1";
        EXPECT_EQ(displays["Virtual-1"].at("isMain"), false);
    }

    // The priority changed in KDE's own tool: the watch hears it, and main follows everywhere.
    std::string error;
    const auto backend = KdeDisplayBackend::open(kwin().socketPath(), dir / "no-sysfs", &error);
    ASSERT_TRUE(backend) << error;
    // Created before the priority changes, so its later answers show that it follows the change
    // and does not stay with the first arrangement.
    SnapshotDisplayPlatform displays(backend);
    std::mutex mutex;
    std::condition_variable told;
    int changes = 0;
    // Watching starts before the change is made, or the change could pass unheard. The callback
    // may run on another thread, which is why the counter is guarded by the mutex.
    ASSERT_TRUE(backend->startWatching([&] {
        std::lock_guard lock(mutex);
        ++changes;
        told.notify_all();
    }));
    const auto changed = kwin().kscreenDoctor({"output.Virtual-1.priority.1"});
    ASSERT_EQ(changed.exitStatus, 0) << changed.standardError;
    ASSERT_EQ(kwin().outputs().at("Virtual-1").at("priority"), 1);
    {
        std::unique_lock lock(mutex);
        // The condition is checked before waiting, so a change that arrived early is not lost. The
        // 20 seconds are just an upper limit, and the wait ends with the first report.
        EXPECT_TRUE(told.wait_for(lock, std::chrono::seconds(20), [&] { return changes > 0; }))
            << "KDE's change did not reach the watch";
    }
    // The callback refers to local variables of this test, so the watch is ended before they go
    // out of scope.
    backend->stopWatching();
    EXPECT_TRUE(displays.isMain(connectorDisplayID("Virtual-1")));
    EXPECT_FALSE(displays.isMain(connectorDisplayID("Virtual-0")));
    // A new process has no memory of the earlier arrangement, so its answer comes from what KWin
    // shows now.
    const auto listed = ulvo({"list", "displays", "--json"}, dir);
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    auto after = listedDisplays(listed.standardOutput);
    ASSERT_EQ(after.size(), 2u) << listed.standardOutput;
    EXPECT_EQ(after["Virtual-1"].at("isMain"), true);
    EXPECT_EQ(after["Virtual-0"].at("isMain"), false);
}

TEST_F(KwinCompositorTest, APositionAndAScaleChangedThroughUlvoAreWhatKdeShows) {
    ulvo::test::TempDir dir;
    std::string error;
    const auto backend = KdeDisplayBackend::open(kwin().socketPath(), dir / "no-sysfs", &error);
    ASSERT_TRUE(backend) << error;
    const auto before = backend->readSnapshot();
    ASSERT_EQ(before.error, DisplayErrorCode::success) << before.problem;
    ASSERT_EQ(before.snapshot.outputs.size(), 2u);
    EXPECT_EQ(before.snapshot.readOnlyReason, std::nullopt);
    // Virtual-1 at scale 1.5 (1280 points wide) to the left of Virtual-0, a little lower.
    DesiredDisplayConfiguration desired;
    for (const auto& output : before.snapshot.outputs) {
        if (output.connector != "Virtual-1") continue;
        // Starting from the current state keeps the mode and the other settings. Virtual-0 is left
        // out of the request altogether and must still be moved along with the layout.
        auto moved = currentDesiredOutput(output);
        moved.scale = 1.5;
        // The right edge then lies at -1280 + 1280 = 0, exactly where Virtual-0 begins.
        moved.x = -1280;
        moved.y = 200;
        desired.outputs.push_back(moved);
    }
    ASSERT_EQ(desired.outputs.size(), 1u);
    const auto result = backend->apply(desired);
    ASSERT_TRUE(result.applied()) << result.problem;

    // Read through KDE's own tool, so the result does not rest on Ulvo's view of its own change.
    const auto outputs = kwin().outputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs.at("Virtual-1").at("pos").at("x"), 0) << "the layout starts at 0, 0";
    EXPECT_EQ(outputs.at("Virtual-1").at("pos").at("y"), 200);
    EXPECT_DOUBLE_EQ(outputs.at("Virtual-1").at("scale").get<double>(), 1.5);
    // Shifting the layout by 1280 takes Virtual-1 from -1280 to 0 and Virtual-0 from 0 to 1280.
    // The smallest y is already 0, so neither height changes and Virtual-1 stays at 200.
    EXPECT_EQ(outputs.at("Virtual-0").at("pos").at("x"), 1280);
    EXPECT_EQ(outputs.at("Virtual-0").at("pos").at("y"), 0);
    EXPECT_DOUBLE_EQ(outputs.at("Virtual-0").at("scale").get<double>(), 1.0);
    EXPECT_EQ(outputs.at("Virtual-0").at("priority"), 1) << "the order stays as KDE had it";

    // Ulvo reads back what KDE shows: main is still Virtual-0, at the global space's origin.
    SnapshotDisplayPlatform displays(backend);
    EXPECT_TRUE(displays.isMain(connectorDisplayID("Virtual-0")));
    // Ulvo measures from the main display, so KDE's 0 becomes 0 - 1280 = -1280 again. The size is
    // the mode divided by the scale: 1920 by 1080 at 1.5 gives 1280 by 720.
    EXPECT_EQ(displays.bounds(connectorDisplayID("Virtual-1")), (PlatformRect{-1280, 200, 1280, 720}));
}

// A scaled output runs a mode of more pixels than it takes room in the layout: Ulvo shows both,
// and the pixels are the mode KDE's own tool lists as current.
TEST_F(KwinCompositorTest, AScaledOutputsModeKeepsThePixelsKdeLists) {
    const auto scaled = kwin().kscreenDoctor({"output.Virtual-1.scale.1.5"});
    ASSERT_EQ(scaled.exitStatus, 0) << scaled.standardError;
    const auto outputs = kwin().outputs();
    const auto& virtual1 = outputs.at("Virtual-1");
    ASSERT_DOUBLE_EQ(virtual1.at("scale").get<double>(), 1.5);
    // Stays null when no listed mode has the current id, and the check after the loop turns that
    // into a failure that prints the output.
    nlohmann::json current;
    for (const auto& mode : virtual1.at("modes"))
        if (mode.at("id") == virtual1.at("currentModeId")) current = mode;
    ASSERT_TRUE(current.is_object()) << virtual1.dump();
    const auto kdeWidth = current.at("size").at("width").get<std::int64_t>();
    const auto kdeHeight = current.at("size").at("height").get<std::int64_t>();
    const auto kdeRate = current.at("refreshRate").get<double>();

    ulvo::test::TempDir dir;
    std::string error;
    const auto backend = KdeDisplayBackend::open(kwin().socketPath(), dir / "no-sysfs", &error);
    ASSERT_TRUE(backend) << error;
    SnapshotDisplayPlatform displays(backend);
    const auto mode = displays.currentMode(connectorDisplayID("Virtual-1"));
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(mode->pixelWidth, kdeWidth);
    EXPECT_EQ(mode->pixelHeight, kdeHeight);
    // The rates are compared with a small tolerance because they arrive by different routes, the
    // tool's JSON and the Wayland protocol, and may be rounded differently.
    EXPECT_NEAR(mode->refreshRate, kdeRate, 0.01);
    // The cast cuts off any fraction. A mode 1920 wide gives 1920 / 1.5 = 1280.
    EXPECT_EQ(mode->width, static_cast<std::int64_t>(kdeWidth / 1.5)) << "the room it takes in the layout";
    EXPECT_EQ(mode->height, static_cast<std::int64_t>(kdeHeight / 1.5));
    const auto listed = displays.allModes(connectorDisplayID("Virtual-1"), true);
    ASSERT_TRUE(listed.has_value());
    // The search compares whole modes, so the current mode must equal a listed one in all the
    // fields its comparison covers, not just in its pixels.
    EXPECT_NE(std::find(listed->begin(), listed->end(), *mode), listed->end()) << "the current mode is listed";
}

TEST_F(KwinCompositorTest, AWarmthChangeIsPlannedAsBlockedWithKdesReason) {
    ulvo::test::TempDir dir;
    const auto file = dir / "display.toml";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the command reads it.
    std::ofstream(file) << "schemaVersion = 1\n[[display]]\nname = \"Virtual-0\"\nwarmth = 0.2\n";
    const auto planned = ulvo({"display-config", "plan", "--file", file.string(), "--json"}, dir);
    // A blocked change does not make planning fail: the command still ends with 0, and the refusal
    // is found in the plan.
    ASSERT_EQ(planned.exitStatus, 0) << planned.standardError << planned.standardOutput;
    const auto json = nlohmann::json::parse(planned.standardOutput);
    const auto& plan = json.at("result").at("displayConfig").at("plan");
    // The file sets nothing but the warmth of one display, so exactly one change may appear. The
    // other output and the unnamed settings must not add more.
    ASSERT_EQ(plan.at("changes").size(), 1u) << planned.standardOutput;
    EXPECT_EQ(plan.at("changes")[0].at("status"), "blocked") << planned.standardOutput;
    // The reason is searched for in the whole answer, so this check does not depend on which field
    // carries it.
    EXPECT_NE(planned.standardOutput.find("KDE Plasma"), std::string::npos) << planned.standardOutput;
}

} // namespace
} // namespace ulvo::platform
