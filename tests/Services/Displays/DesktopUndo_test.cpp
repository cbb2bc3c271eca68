// Every change Ulvo makes to the displays, answered every way a user answers it, on each desktop
// the suite can start (Xorg's dummy driver, sway, KWin, mutter): a mode, a mode that changes the
// scale and Restore Layout; kept, undone, given back when Ulvo ends, or given back by the next start
// after SIGTERM ended the process that made the change. The display manager, the
// origin configurator and the record of modes to give back do what the store does, over the
// desktop's own backend; each outcome is read back with the desktop's own tool (xrandr, swaymsg,
// kscreen-doctor, gdbus), and every configuration sent on the way is recorded and must not stack
// one output over another. A desktop that is not installed, or a change it cannot take (one mode
// per output, one scale for every mode), is skipped with the reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "Models/DisplaySnapshot.h"
#include "Models/Layout/DisplayLayoutProtection.h"
#include "Models/Layout/DisplayLayoutRestore.h"
#include "Models/Layout/ProtectedDisplayLayout.h"
#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"
#include "Platform/Linux/Kde/KdeDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandSharedConnection.h"
#include "Platform/Linux/X11/RandRConnection.h"
#include "Platform/Linux/X11/RandRDisplayBackend.h"
#include "Platform/PlatformErrors.h"
#include "Platform/Shared/SnapshotDisplayPlatform.h"
#include "Services/Displays/DisplayManager.h"
#include "Services/Displays/DisplayOriginConfigurator.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/HeadlessSway.h"
#include "Support/RealKwin.h"
#include "Support/RealMutter.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Support/XorgDummyServer.h"

namespace ulvo {
namespace {

// Where one output stands as the desktop's own tool tells it.
struct ToolOutput {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t pixelWidth = 0;
    double scale = 1;
    bool operator==(const ToolOutput&) const = default;
};
using ToolOutputs = std::map<std::string, ToolOutput>;

std::string describeToolOutputs(const ToolOutputs& outputs) {
    std::ostringstream text;
    for (const auto& [name, output] : outputs)
        text << name << " at " << output.x << "," << output.y << " " << output.pixelWidth << " px wide, scale "
             << output.scale << "; ";
    return text.str();
}

// The desktop's backend, recording every configuration it is asked to apply laid over what the
// desktop showed then: the configurations whose outputs overlap are told by name.
class ConfigurationRecordingBackend final : public platform::DisplayConfigurationBackend {
public:
    explicit ConfigurationRecordingBackend(std::shared_ptr<platform::DisplayConfigurationBackend> inner)
        : inner_(std::move(inner)) {}

    platform::DisplaySnapshotReading readSnapshot() override { return inner_->readSnapshot(); }
    platform::DisplayApplyResult apply(const platform::DesiredDisplayConfiguration& desired) override {
        const auto before = inner_->readSnapshot();
        {
            std::lock_guard lock(mutex_);
            ++applied_;
            if (before.error == platform::DisplayErrorCode::success) {
                if (const auto overlap = overlapIn(before.snapshot, desired)) overlapping_.push_back(*overlap);
            }
        }
        return inner_->apply(desired);
    }
    bool startWatching(std::function<void()> changed) override { return inner_->startWatching(std::move(changed)); }
    void stopWatching() override { inner_->stopWatching(); }
    std::optional<std::vector<platform::DisplayReconfiguration>> reconfigurationsBetween(
        const platform::DisplayConfigurationSnapshot& before, const platform::DisplayConfigurationSnapshot& after) override {
        return inner_->reconfigurationsBetween(before, after);
    }

    std::size_t applied() const {
        std::lock_guard lock(mutex_);
        return applied_;
    }
    std::vector<std::string> overlapping() const {
        std::lock_guard lock(mutex_);
        return overlapping_;
    }

private:
    // The arrangement `desired` makes of `shown`, when two of its outputs overlap.
    static std::optional<std::string> overlapIn(platform::DisplayConfigurationSnapshot shown,
                                                const platform::DesiredDisplayConfiguration& desired) {
        struct Placed {
            std::string name;
            std::int64_t left, top, right, bottom;
        };
        std::vector<Placed> placed;
        for (auto output : shown.outputs) {
            if (const auto* wanted = desired.output(output.display)) {
                output.enabled = wanted->enabled;
                if (wanted->mode)
                    for (std::size_t index = 0; index < output.modes.size(); ++index)
                        if (output.modes[index] == *wanted->mode) output.currentMode = index;
                output.x = static_cast<std::int32_t>(wanted->x);
                output.y = static_cast<std::int32_t>(wanted->y);
                output.scale = wanted->scale;
                output.transform = wanted->transform;
            }
            if (!platform::isActiveSnapshotOutput(output)) continue;
            const auto size = platform::snapshotLayoutSize(output, output.modes[*output.currentMode]);
            placed.push_back({output.connector, output.x, output.y, output.x + size.width, output.y + size.height});
        }
        for (std::size_t a = 0; a < placed.size(); ++a)
            for (std::size_t b = a + 1; b < placed.size(); ++b) {
                const auto& first = placed[a];
                const auto& second = placed[b];
                if (first.left < second.right && second.left < first.right && first.top < second.bottom &&
                    second.top < first.bottom)
                    return first.name + " at " + std::to_string(first.left) + "," + std::to_string(first.top) +
                           " overlaps " + second.name + " at " + std::to_string(second.left) + "," +
                           std::to_string(second.top);
            }
        return std::nullopt;
    }

    std::shared_ptr<platform::DisplayConfigurationBackend> inner_;
    mutable std::mutex mutex_;
    std::size_t applied_ = 0;
    std::vector<std::string> overlapping_;
};

// One desktop the suite starts, with two outputs side by side.
struct UndoDesktop {
    virtual ~UndoDesktop() = default;
    // Why it cannot run here; nothing once it runs.
    virtual std::optional<std::string> failure() const = 0;
    // The desktop's backend for one run of Ulvo.
    virtual std::shared_ptr<platform::DisplayConfigurationBackend> backend() = 0;
    // The name the record of modes is kept under.
    virtual std::string desktopName() const = 0;
    // Every output as the desktop's own tool reads it.
    virtual ToolOutputs read() const = 0;
    // The two outputs side by side from the origin, the first at the scale given, in the modes they
    // started in (for the scale, the first in its largest mode); nothing, or why that cannot be.
    virtual std::optional<std::string> reset(double firstScale) = 0;
    // The second output moved to the origin and the first to its right, from outside Ulvo.
    virtual void swapFromOutside() = 0;
};

// Xorg with two dummy outputs of 1920x1080, read back with xrandr.
class XorgUndoDesktop final : public UndoDesktop {
public:
    explicit XorgUndoDesktop(const std::filesystem::path& folder) {
        server_ = test::XorgDummyServer::start(folder, &problem_, 2);
    }
    std::optional<std::string> failure() const override {
        if (!server_) return problem_;
        return std::nullopt;
    }
    std::shared_ptr<platform::DisplayConfigurationBackend> backend() override {
        std::string problem;
        auto connection = platform::RandRConnection::open(server_->display(), &problem);
        EXPECT_TRUE(connection) << problem;
        return std::make_shared<platform::RandRDisplayBackend>(connection);
    }
    std::string desktopName() const override { return "linux||" + server_->display(); }
    ToolOutputs read() const override {
        const auto printed = test::runCommand({"/usr/bin/xrandr", "--display", server_->display(), "--query"});
        ToolOutputs outputs;
        std::istringstream lines(printed.standardOutput);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string name, state, word;
            words >> name >> state;
            if (state != "connected") continue;
            while (words >> word) {
                long width = 0, height = 0, x = 0, y = 0;
                char cross = 0, plus1 = 0, plus2 = 0;
                std::istringstream geometry(word);
                if (geometry >> width >> cross >> height >> plus1 >> x >> plus2 >> y && cross == 'x' && plus1 == '+') {
                    outputs[name] = {x, y, width, 1};
                    break;
                }
            }
        }
        return outputs;
    }
    std::optional<std::string> reset(double firstScale) override {
        if (firstScale != 1) return "X11 shows every mode at one scale";
        const auto result = test::runCommand({"/usr/bin/xrandr", "--display", server_->display(), "--output", "DUMMY0",
                                              "--mode", "1920x1080", "--pos", "0x0", "--output", "DUMMY1", "--mode",
                                              "1920x1080", "--pos", "1920x0"});
        if (result.exitStatus != 0) return "xrandr cannot set the baseline: " + result.standardError;
        return std::nullopt;
    }
    void swapFromOutside() override {
        const auto result = test::runCommand({"/usr/bin/xrandr", "--display", server_->display(), "--output", "DUMMY1",
                                              "--pos", "0x0", "--output", "DUMMY0", "--pos", "1920x0"});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    }

private:
    std::string problem_;
    std::unique_ptr<test::XorgDummyServer> server_;
};

// Headless sway with HEADLESS-1 (1920x1080) and HEADLESS-2 (1280x720), read back with swaymsg.
class SwayUndoDesktop final : public UndoDesktop {
public:
    explicit SwayUndoDesktop(const std::filesystem::path& folder) : runtime_(folder / "sway-runtime") {
        if (!test::swayProgramPath("sway") || !test::swayProgramPath("swaymsg")) {
            problem_ = "sway is not installed (scripts/setup --test installs it)";
            return;
        }
        std::filesystem::create_directories(runtime_);
        sway_ = std::make_unique<test::HeadlessSway>(runtime_);
        if (!sway_->ready()) {
            problem_ = sway_->whyNotReady();
            return;
        }
        const auto created = sway_->swaymsg({"create_output"});
        if (created.exitStatus != 0) problem_ = "sway made no second output: " + created.standardError;
    }
    std::optional<std::string> failure() const override {
        if (!problem_.empty()) return problem_;
        return std::nullopt;
    }
    std::shared_ptr<platform::DisplayConfigurationBackend> backend() override {
        return std::make_shared<platform::WaylandDisplayBackend>(
            runtime_ / "no-sysfs", std::make_shared<platform::WaylandSharedConnection>(sway_->socketPath()));
    }
    std::string desktopName() const override { return "wayland|" + sway_->socketPath(); }
    ToolOutputs read() const override {
        ToolOutputs outputs;
        for (const auto& [name, output] : sway_->outputs())
            outputs[name] = {output.at("rect").at("x").get<std::int64_t>(), output.at("rect").at("y").get<std::int64_t>(),
                             output.at("current_mode").at("width").get<std::int64_t>(),
                             output.at("scale").get<double>()};
        return outputs;
    }
    std::optional<std::string> reset(double firstScale) override {
        if (firstScale != 1) return "sway shows every mode of an output at the output's one scale";
        const auto result =
            sway_->swaymsg({"output HEADLESS-1 mode 1920x1080 position 0 0 scale 1; "
                            "output HEADLESS-2 mode 1280x720 position 1920 0 scale 1"});
        if (result.exitStatus != 0) return "swaymsg cannot set the baseline: " + result.standardError;
        return std::nullopt;
    }
    void swapFromOutside() override {
        const auto result = sway_->swaymsg({"output HEADLESS-1 pos 1280 0; output HEADLESS-2 pos 0 0"});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    }

private:
    std::filesystem::path runtime_;
    std::string problem_;
    std::unique_ptr<test::HeadlessSway> sway_;
};

// A virtual KWin with Virtual-0 and Virtual-1 (1920x1080 each), read back with kscreen-doctor.
class KwinUndoDesktop final : public UndoDesktop {
public:
    explicit KwinUndoDesktop(const std::filesystem::path& folder) : folder_(folder) {
        if (const auto reason = test::RealKwin::unavailableReason()) {
            problem_ = *reason;
            return;
        }
        kwin_ = std::make_unique<test::RealKwin>(folder);
        if (kwin_->failure()) problem_ = *kwin_->failure();
    }
    std::optional<std::string> failure() const override {
        if (!problem_.empty()) return problem_;
        return std::nullopt;
    }
    std::shared_ptr<platform::DisplayConfigurationBackend> backend() override {
        std::string error;
        auto backend = platform::KdeDisplayBackend::open(kwin_->socketPath(), folder_ / "no-sysfs", &error);
        EXPECT_TRUE(backend) << error;
        return backend;
    }
    std::string desktopName() const override { return "kde|" + kwin_->socketPath(); }
    ToolOutputs read() const override {
        ToolOutputs outputs;
        for (const auto& [name, output] : kwin_->outputs()) {
            std::int64_t width = 0;
            for (const auto& mode : output.at("modes"))
                if (mode.at("id") == output.at("currentModeId")) width = mode.at("size").at("width").get<std::int64_t>();
            outputs[name] = {output.at("pos").at("x").get<std::int64_t>(), output.at("pos").at("y").get<std::int64_t>(),
                             width, output.at("scale").get<double>()};
        }
        return outputs;
    }
    std::optional<std::string> reset(double firstScale) override {
        if (firstScale != 1) return "KWin shows every mode of an output at the output's one scale";
        const auto result = kwin_->kscreenDoctor({"output.Virtual-0.position.0,0", "output.Virtual-0.scale.1",
                                                  "output.Virtual-1.position.1920,0", "output.Virtual-1.scale.1",
                                                  "output.Virtual-0.priority.1"});
        if (result.exitStatus != 0) return "kscreen-doctor cannot set the baseline: " + result.standardError;
        return std::nullopt;
    }
    void swapFromOutside() override {
        const auto result =
            kwin_->kscreenDoctor({"output.Virtual-1.position.0,0", "output.Virtual-0.position.1920,0"});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    }

private:
    std::filesystem::path folder_;
    std::string problem_;
    std::unique_ptr<test::RealKwin> kwin_;
};

// Nested mutter with LVDS1 and LVDS2 of several modes, read back with gdbus.
class MutterUndoDesktop final : public UndoDesktop {
public:
    explicit MutterUndoDesktop(const std::filesystem::path& folder) : folder_(folder) {
        if (const auto reason = test::RealMutter::unavailableReason(test::RealMutter::Kind::nested)) {
            problem_ = *reason;
            return;
        }
        mutter_ = std::make_unique<test::RealMutter>(folder, test::RealMutter::Kind::nested,
                                                     std::map<std::string, std::string>{
                                                         {"MUTTER_DEBUG_DUMMY_MONITOR_SCALES", "2,1"}});
        if (mutter_->failure()) problem_ = *mutter_->failure();
    }
    std::optional<std::string> failure() const override {
        if (!problem_.empty()) return problem_;
        return std::nullopt;
    }
    std::shared_ptr<platform::DisplayConfigurationBackend> backend() override {
        return std::make_shared<platform::GnomeDisplayBackend>(mutter_->backendOptions(folder_));
    }
    std::string desktopName() const override { return "gnome|nested"; }
    ToolOutputs read() const override {
        ToolOutputs outputs;
        const auto gnome = mutter_->currentStateFromGdbus();
        if (!gnome.is_array()) return outputs;
        for (const auto& logical : gnome.at(2))
            for (const auto& spec : logical.at(5)) {
                auto& output = outputs[spec.at(0).get<std::string>()];
                output.x = logical.at(0).get<std::int64_t>();
                output.y = logical.at(1).get<std::int64_t>();
                output.scale = logical.at(2).get<double>();
            }
        for (const auto& monitor : gnome.at(1))
            for (const auto& mode : monitor.at(1))
                if (mode.at(6).value("is-current", false))
                    outputs[monitor.at(0).at(0).get<std::string>()].pixelWidth = mode.at(1).get<std::int64_t>();
        return outputs;
    }
    std::optional<std::string> reset(double firstScale) override {
        const auto gnome = mutter_->currentStateFromGdbus();
        if (!gnome.is_array()) return "gdbus cannot read GNOME's state";
        // LVDS1 in its largest mode that takes the scale (800x600 at scale 1), LVDS2 in 800x600.
        std::string firstMode = "800x600@60.000";
        std::int64_t firstWidth = 800;
        if (firstScale != 1) {
            firstMode.clear();
            firstWidth = 0;
            for (const auto& monitor : gnome.at(1)) {
                if (monitor.at(0).at(0) != "LVDS1") continue;
                for (const auto& mode : monitor.at(1)) {
                    const auto& scales = mode.at(5);
                    const auto width = mode.at(1).get<std::int64_t>();
                    if (std::find(scales.begin(), scales.end(), firstScale) != scales.end() && width > firstWidth) {
                        firstMode = mode.at(0).get<std::string>();
                        firstWidth = width;
                    }
                }
            }
            if (firstMode.empty()) {
                std::string offered;
                for (const auto& monitor : gnome.at(1))
                    if (monitor.at(0).at(0) == "LVDS1")
                        for (const auto& mode : monitor.at(1)) offered += " " + mode.at(0).get<std::string>() + " " + mode.at(5).dump();
                return "no mode of LVDS1 takes scale 2; it offers" + offered;
            }
        }
        // Laid out logically, LVDS1 takes its pixels divided by its scale.
        const bool logical = gnome.at(3).value("layout-mode", 1u) == 1u;
        const auto secondX = logical ? static_cast<std::int64_t>(firstWidth / firstScale) : firstWidth;
        std::ostringstream scale;
        scale << firstScale;
        const auto result = mutter_->applyFromOutside(
            gnome.at(0).get<std::uint32_t>(), 1,
            "[(0, 0, " + scale.str() + (scale.str().find('.') == std::string::npos ? ".0" : "") +
                ", 0, true, [('LVDS1', '" + firstMode + "', @a{sv} {})]), (" + std::to_string(secondX) +
                ", 0, 1.0, 0, false, [('LVDS2', '800x600@60.000', @a{sv} {})])]");
        if (result.exitStatus != 0) return "gdbus cannot set the baseline: " + result.standardError;
        return std::nullopt;
    }
    void swapFromOutside() override {
        const auto gnome = mutter_->currentStateFromGdbus();
        ASSERT_TRUE(gnome.is_array());
        const auto result = mutter_->applyFromOutside(gnome.at(0).get<std::uint32_t>(), 1,
                                                      "[(800, 0, 1.0, 0, true, [('LVDS1', '800x600@60.000', @a{sv} {})]),"
                                                      " (0, 0, 1.0, 0, false, [('LVDS2', '800x600@60.000', @a{sv} {})])]");
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    }

private:
    std::filesystem::path folder_;
    std::string problem_;
    std::unique_ptr<test::RealMutter> mutter_;
};

// One run of Ulvo on the desktop: what the store uses to change the displays.
struct UndoRun {
    std::shared_ptr<ConfigurationRecordingBackend> backend;
    std::shared_ptr<platform::SnapshotDisplayPlatform> displays;
    std::unique_ptr<platform::SnapshotDisplayModeRestoration> restoration;
    std::unique_ptr<DisplayManager> manager;
    std::unique_ptr<DisplayOriginConfigurator> configurator;

    std::vector<DisplaySnapshot> activeDisplays() {
        test::FakeBrightnessController brightness;
        DisplaySnapshotRequest request;
        request.includeModes = true;
        return manager->activeDisplays(brightness, request);
    }
};

enum class UndoAnswer { keep, undo, quit, terminated };
enum class UndoChange { mode, scaledMode, restoreLayout };

const char* undoAnswerName(UndoAnswer answer) {
    switch (answer) {
    case UndoAnswer::keep: return "kept";
    case UndoAnswer::undo: return "undone";
    case UndoAnswer::quit: return "Ulvo ended";
    case UndoAnswer::terminated: return "Ulvo ended by SIGTERM";
    }
    return "";
}
const char* undoChangeName(UndoChange change) {
    switch (change) {
    case UndoChange::mode: return "a mode";
    case UndoChange::scaledMode: return "a mode that changes the scale";
    case UndoChange::restoreLayout: return "Restore Layout";
    }
    return "";
}

// The process that makes a change and is then ended by SIGTERM: a child of the test, which goes
// through the row's steps up to the change, says how they went on a pipe and waits for the signal.
// Whichever way the child leaves the row's steps (a failed assertion, a skipped row), it ends there
// and never runs the rest of the test.
struct TerminatedChanger {
    static constexpr char changed = 'c';
    static constexpr char skipped = 's';
    static constexpr char failed = 'f';

    pid_t pid = 0;
    int note[2] = {-1, -1};
    bool child = false;
    // The test's failures so far, which the child inherits: only those after them are its own.
    int failuresBefore = 0;

    TerminatedChanger() = default;
    TerminatedChanger(const TerminatedChanger&) = delete;
    TerminatedChanger& operator=(const TerminatedChanger&) = delete;
    ~TerminatedChanger() {
        if (child) ::_exit(1);
        if (pid > 0) end();
        for (const int end : note)
            if (end >= 0) ::close(end);
    }

    void start() {
        if (::pipe2(note, O_CLOEXEC) != 0) {
            pid = -1;
            return;
        }
        failuresBefore = failuresSoFar();
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            child = true;
            std::signal(SIGTERM, SIG_DFL);
        }
    }
    bool inChild() const { return child; }

    static int failuresSoFar() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    }
    bool failedInChild() const { return failuresSoFar() > failuresBefore; }

    // In the child: tells the test how the steps went and waits for the signal (or, when they
    // failed or were skipped, ends at once).
    void report(char how) {
        [[maybe_unused]] const auto written = ::write(note[1], &how, 1);
        if (how != changed) ::_exit(1);
        for (;;) ::pause();
    }

    // In the test: what the child said, or `failed` when it ended without saying.
    char waitForChange() {
        ::close(note[1]);
        note[1] = -1;
        char how = failed;
        while (::read(note[0], &how, 1) < 0 && errno == EINTR) {
        }
        return how;
    }

    // Sends SIGTERM and reaps the child; whether the signal is what ended it.
    bool end() {
        ::kill(pid, SIGTERM);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = 0;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    }
};

struct UndoDesktopRow {
    const char* name;
    std::function<std::unique_ptr<UndoDesktop>(const std::filesystem::path&)> start;
};

class DesktopUndo : public ::testing::TestWithParam<UndoDesktopRow> {
protected:
    test::TempDir dir;

    UndoRun startRun(UndoDesktop& desktop) {
        UndoRun run;
        run.backend = std::make_shared<ConfigurationRecordingBackend>(desktop.backend());
        run.displays = std::make_shared<platform::SnapshotDisplayPlatform>(run.backend);
        run.restoration =
            std::make_unique<platform::SnapshotDisplayModeRestoration>(run.displays, desktop.desktopName());
        EXPECT_TRUE(run.restoration->keepRecord(dir / "records", "instance").problems.empty());
        run.manager = std::make_unique<DisplayManager>(run.displays);
        run.configurator = std::make_unique<DisplayOriginConfigurator>(run.displays);
        return run;
    }
};

TEST_P(DesktopUndo, EveryChangeIsKeptUndoneOrGivenBackAsTheDesktopsOwnToolReadsIt) {
    std::filesystem::create_directories(dir / "records");
    const auto desktop = GetParam().start(dir.path());
    if (const auto failure = desktop->failure()) GTEST_SKIP() << GetParam().name << ": " << *failure;

    std::vector<std::string> skipped;
    for (const auto change : {UndoChange::mode, UndoChange::scaledMode, UndoChange::restoreLayout}) {
        for (const auto answer : {UndoAnswer::keep, UndoAnswer::undo, UndoAnswer::quit, UndoAnswer::terminated}) {
            const std::string name = std::string(undoChangeName(change)) + ", " + undoAnswerName(answer);
            SCOPED_TRACE(name);
            if (const auto why = desktop->reset(change == UndoChange::scaledMode ? 2.0 : 1.0)) {
                skipped.push_back(name + ": " + *why);
                continue;
            }
            if (change == UndoChange::restoreLayout) desktop->swapFromOutside();
            const auto before = desktop->read();
            ASSERT_EQ(before.size(), 2u) << describeToolOutputs(before);

            // Ended by SIGTERM: the change is made by a process of its own, which the signal ends
            // with the change on, as a second SIGTERM ends Ulvo before its handler gave anything
            // back; the next start gives back what the record holds.
            TerminatedChanger changer;
            if (answer == UndoAnswer::terminated) {
                changer.start();
                ASSERT_GE(changer.pid, 0) << "cannot start the process that makes the change";
                if (changer.pid > 0) {
                    const char note = changer.waitForChange();
                    if (note == TerminatedChanger::skipped) {
                        skipped.push_back(name + ": the first display offers no such mode");
                        changer.end();
                        continue;
                    }
                    ASSERT_EQ(note, TerminatedChanger::changed) << "the change failed in its process (above)";
                    const auto changed = desktop->read();
                    if (change != UndoChange::restoreLayout) {
                        EXPECT_NE(changed, before) << describeToolOutputs(changed);
                    }
                    EXPECT_TRUE(changer.end()) << "SIGTERM ends the process with the change on";
                    auto next = startRun(*desktop);
                    // A mode goes back with the process that switched it; a restored arrangement stays.
                    EXPECT_EQ(desktop->read(), change == UndoChange::restoreLayout ? changed : before)
                        << describeToolOutputs(desktop->read());
                    next.restoration->giveBack();
                    continue;
                }
            }

            auto run = startRun(*desktop);
            const auto displays = run.activeDisplays();
            ASSERT_EQ(displays.size(), 2u);
            std::optional<ToolOutputs> expectedAfterChange;
            std::function<void()> undo;
            if (change == UndoChange::restoreLayout) {
                // The layout protected while the outputs stood side by side from the origin.
                ASSERT_EQ(desktop->reset(1.0), std::nullopt);
                const auto layout = ProtectedDisplayLayout::of(run.activeDisplays(), {});
                const auto sideBySide = desktop->read();
                desktop->swapFromOutside();
                ASSERT_EQ(desktop->read(), before);
                const auto drifts = DisplayLayoutProtection::drift(layout, run.activeDisplays());
                // Origins are kept from the main display's corner: where the desktop has a primary,
                // only the other output has drifted.
                ASSERT_FALSE(drifts.empty());
                const auto shown = run.configurator->currentDisplayOrigins();
                const auto result = DisplayLayoutRestore::restore(
                    drifts, shown,
                    [&](const DisplayOrigins& origins) { return run.configurator->moveDisplayOrigins(origins); },
                    Language::english);
                ASSERT_TRUE(result.failures.empty()) << result.failures.front().message;
                expectedAfterChange = sideBySide;
                undo = [&run, shown] { EXPECT_EQ(run.configurator->moveDisplayOrigins(shown), std::nullopt); };
            } else {
                // The first display, switched to a mode of other pixels: at the scale it shows for a
                // plain mode, at another one for the scaled row.
                const auto& first = displays.front();
                ASSERT_TRUE(first.currentMode.has_value());
                const auto current = *first.currentMode;
                const auto sameScale = [&](const DisplayModeSnapshot& mode) {
                    return mode.width * current.pixelWidth == current.width * mode.pixelWidth;
                };
                std::optional<DisplayModeSnapshot> wanted;
                for (const auto& mode : first.modes)
                    if (mode.pixelWidth != current.pixelWidth &&
                        sameScale(mode) == (change == UndoChange::mode) && !wanted)
                        wanted = mode;
                if (!wanted) {
                    if (changer.inChild()) changer.report(TerminatedChanger::skipped);
                    skipped.push_back(name + ": " + first.connector + " offers no such mode");
                    run.restoration->giveBack();
                    continue;
                }
                ASSERT_EQ(run.manager->setMode(*wanted, first.id), std::nullopt) << run.displays->lastConfigurationProblem();
                auto switched = before;
                switched[first.connector].pixelWidth = wanted->pixelWidth;
                if (change == UndoChange::scaledMode) switched[first.connector].scale = 1;
                const auto shownAfter = desktop->read();
                EXPECT_EQ(shownAfter.at(first.connector).pixelWidth, wanted->pixelWidth);
                EXPECT_EQ(shownAfter.at(first.connector).scale, switched[first.connector].scale);
                // The mode shown before stays offered at the scale it was shown at.
                const auto listed = run.activeDisplays();
                const auto again = std::find_if(listed.begin(), listed.end(),
                                                [&](const DisplaySnapshot& display) { return display.id == first.id; });
                ASSERT_NE(again, listed.end());
                EXPECT_NE(std::find_if(again->modes.begin(), again->modes.end(),
                                       [&](const DisplayModeSnapshot& mode) { return mode.id == current.id; }),
                          again->modes.end())
                    << "the way back is offered";
                undo = [&run, current, id = first.id] {
                    EXPECT_EQ(run.manager->setMode(current, id), std::nullopt)
                        << run.displays->lastConfigurationProblem();
                };
            }
            const auto afterChange = desktop->read();
            if (expectedAfterChange) {
                EXPECT_EQ(afterChange, *expectedAfterChange) << describeToolOutputs(afterChange);
            }

            if (changer.inChild()) {
                const auto overlapping = run.backend->overlapping();
                EXPECT_TRUE(overlapping.empty())
                    << "a configuration on the way stacked outputs: " << overlapping.front();
                changer.report(changer.failedInChild() ? TerminatedChanger::failed : TerminatedChanger::changed);
            }
            switch (answer) {
            case UndoAnswer::keep:
                EXPECT_EQ(run.manager->keepAppliedConfiguration(), std::nullopt);
                EXPECT_EQ(desktop->read(), afterChange) << describeToolOutputs(desktop->read());
                run.restoration->giveBack();
                break;
            case UndoAnswer::undo:
                undo();
                EXPECT_EQ(desktop->read(), before) << "as before the change: " << describeToolOutputs(desktop->read());
                run.restoration->giveBack();
                break;
            case UndoAnswer::quit: {
                const auto report = run.restoration->giveBack();
                EXPECT_TRUE(report.problems.empty()) << report.problems.front();
                // A mode goes back when Ulvo ends; a restored arrangement stays.
                EXPECT_EQ(desktop->read(), change == UndoChange::restoreLayout ? afterChange : before)
                    << describeToolOutputs(desktop->read());
                break;
            }
            case UndoAnswer::terminated: break;
            }
            const auto overlapping = run.backend->overlapping();
            EXPECT_TRUE(overlapping.empty()) << "a configuration on the way stacked outputs: " << overlapping.front();
            EXPECT_GT(run.backend->applied(), 0u);
        }
    }
    if (!skipped.empty()) {
        std::string reasons;
        for (const auto& line : skipped) reasons += "\n  " + line;
        std::printf("[ SKIPPED ROWS ] %s:%s\n", GetParam().name, reasons.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopUndo,
    ::testing::Values(
        UndoDesktopRow{"Xorg",
                       [](const std::filesystem::path& folder) -> std::unique_ptr<UndoDesktop> {
                           return std::make_unique<XorgUndoDesktop>(folder);
                       }},
        UndoDesktopRow{"sway",
                       [](const std::filesystem::path& folder) -> std::unique_ptr<UndoDesktop> {
                           return std::make_unique<SwayUndoDesktop>(folder);
                       }},
        UndoDesktopRow{"KWin",
                       [](const std::filesystem::path& folder) -> std::unique_ptr<UndoDesktop> {
                           return std::make_unique<KwinUndoDesktop>(folder);
                       }},
        UndoDesktopRow{"mutter",
                       [](const std::filesystem::path& folder) -> std::unique_ptr<UndoDesktop> {
                           return std::make_unique<MutterUndoDesktop>(folder);
                       }}),
    [](const ::testing::TestParamInfo<UndoDesktopRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
