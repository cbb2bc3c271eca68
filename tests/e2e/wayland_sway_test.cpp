// Ulvo against a real wlroots compositor: sway without a screen (its headless backend), with two
// outputs. Skipped where sway is not installed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Platform/Linux/Wayland/WaylandDisplayPlatform.h"
#include "Platform/Linux/Wayland/WaylandGammaPlatform.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/PlatformErrors.h"
#include "Support/BackgroundProcess.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

std::optional<std::string> swayProgramPath(const char* name) {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const auto path = std::filesystem::path(folder) / name;
        if (::access(path.c_str(), X_OK) == 0) return path.string();
    }
    return std::nullopt;
}

// sway refuses to run as root: as root the compositor runs as "nobody" in a runtime folder that
// user owns (root reaches its sockets all the same); as anyone else, as that user.
class HeadlessSway {
public:
    explicit HeadlessSway(const std::filesystem::path& runtime) : runtime_(runtime) {
        const auto ready = runtime_ / "ready";
        {
            std::ofstream config(runtime_ / "config");
            // Says the IPC socket once the compositor runs its start-up commands.
            config << "exec printenv SWAYSOCK > " << ready.string() << "\n";
        }
        ::mkfifo(ready.c_str(), 0600);
        const bool root = ::geteuid() == 0;
        if (root) {
            // "nobody" must reach its runtime folder through the test's own.
            ::chmod(runtime_.parent_path().c_str(), 0711);
            for (const auto& path : {runtime_, runtime_ / "config", ready})
                if (::chown(path.c_str(), nobody, nobody) != 0) return;
        }
        ::chmod(runtime_.c_str(), 0700);
        std::vector<std::string> argv;
        if (root)
            argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *swayProgramPath("sway")};
        else
            argv = {*swayProgramPath("sway")};
        argv.insert(argv.end(), {"-c", (runtime_ / "config").string()});
        // Opened before sway starts so that its writer never waits for a reader.
        const int fifo = ::open(ready.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        process_ = std::make_unique<test::BackgroundProcess>(
            argv,
            std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_.string()},
                                               {"HOME", runtime_.string()},
                                               {"WLR_BACKENDS", "headless"},
                                               {"WLR_RENDERER", "pixman"},
                                               {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                               {"WAYLAND_DISPLAY", ""},
                                               {"DISPLAY", ""},
                                               {"SWAYSOCK", ""}},
            runtime_);
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fifo >= 0 && said.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !process_->running()) break;
            // Woken by the line, or now and then to see whether sway gave up.
            pollfd descriptor{fifo, POLLIN, 0};
            if (::poll(&descriptor, 1, static_cast<int>(std::min<long long>(left.count(), 100))) <= 0) continue;
            char buffer[512];
            const auto count = ::read(fifo, buffer, sizeof buffer);
            if (count > 0) said.append(buffer, static_cast<std::size_t>(count));
        }
        if (fifo >= 0) ::close(fifo);
        if (const auto end = said.find('\n'); end != std::string::npos) ipcSocket_ = said.substr(0, end);
        for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
            const auto name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) waylandDisplay_ = name;
        }
    }

    bool ready() const { return !ipcSocket_.empty() && !waylandDisplay_.empty(); }
    std::string whyNotReady() const { return process_ ? process_->standardError() : "sway did not start"; }
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    std::string socketPath() const { return (runtime_ / waylandDisplay_).string(); }

    test::CommandResult swaymsg(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {*swayProgramPath("swaymsg"), "-s", ipcSocket_});
        return test::runCommand(arguments);
    }

    // sway's own view of its outputs, by name.
    std::map<std::string, nlohmann::json> outputs() const {
        const auto listed = swaymsg({"-t", "get_outputs", "-r"});
        std::map<std::string, nlohmann::json> result;
        if (listed.exitStatus != 0) return result;
        for (const auto& output : nlohmann::json::parse(listed.standardOutput))
            if (output.value("active", false)) result[output.at("name").get<std::string>()] = output;
        return result;
    }

private:
    static constexpr uid_t nobody = 65534;
    std::filesystem::path runtime_;
    std::unique_ptr<test::BackgroundProcess> process_;
    std::string ipcSocket_;
    std::string waylandDisplay_;
};

class WaylandSwayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!swayProgramPath("sway") || !swayProgramPath("swaymsg"))
            GTEST_SKIP() << "sway is not installed (scripts/setup installs it)";
        if (::geteuid() == 0 && !swayProgramPath("setpriv"))
            GTEST_SKIP() << "running as root needs setpriv to start sway as another user";
        std::filesystem::create_directories(runtime);
        sway = std::make_unique<HeadlessSway>(runtime);
        ASSERT_TRUE(sway->ready()) << sway->whyNotReady();
        // sway starts with HEADLESS-1; a second output, and a known arrangement.
        for (const auto& command : std::vector<std::vector<std::string>>{
                 {"create_output"},
                 {"output", "HEADLESS-1", "mode", "1280x720", "position", "0", "0"},
                 {"output", "HEADLESS-2", "mode", "1024x768", "position", "1280", "0"}}) {
            const auto result = sway->swaymsg(command);
            ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
        }
        ASSERT_EQ(sway->outputs().size(), 2u);
    }

    test::TempDir dir;
    std::filesystem::path runtime = dir / "runtime";
    std::unique_ptr<HeadlessSway> sway;
};

TEST_F(WaylandSwayEndToEnd, TheCommandLineListsTheCompositorsOutputsEvenBesideAnX11Display) {
    const auto listed = test::runCommand({ULVO_EXECUTABLE, "cli", "list", "displays", "--json"},
                                         {{"ULVO_PLATFORM", ""},
                                          {"WAYLAND_DISPLAY", sway->waylandDisplay()},
                                          {"XDG_RUNTIME_DIR", runtime.string()},
                                          {"XDG_SESSION_TYPE", ""},
                                          // XWayland's display beside it: nobody serves it here.
                                          {"DISPLAY", ":97"},
                                          {"ULVO_X11_TIMEOUT_MS", "200"},
                                          {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                                          {"XDG_CONFIG_HOME", (dir / "config").string()},
                                          {"XDG_DATA_HOME", (dir / "data").string()},
                                          {"XDG_STATE_HOME", (dir / "state").string()},
                                          {"HOME", dir.path().string()},
                                          {"TMPDIR", dir.path().string()}});
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    EXPECT_EQ(listed.standardError.find("X11"), std::string::npos) << listed.standardError;
    EXPECT_EQ(listed.standardError.find("simulated"), std::string::npos) << listed.standardError;

    // Every display object of the answer, wherever the result puts them.
    std::map<std::string, nlohmann::json> displays;
    const auto collect = [&](const nlohmann::json& value, auto&& self) -> void {
        if (value.is_object() && value.contains("name") && value.contains("isMain"))
            displays[value.at("name").get<std::string>()] = value;
        if (value.is_structured())
            for (const auto& child : value) self(child, self);
    };
    collect(nlohmann::json::parse(listed.standardOutput), collect);
    ASSERT_EQ(displays.size(), 2u) << listed.standardOutput;
    for (const auto& [name, output] : sway->outputs()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(displays.count(name)) << listed.standardOutput;
        EXPECT_EQ(displays[name].at("id").get<std::uint32_t>(), platform::waylandDisplayID(name));
        EXPECT_EQ(displays[name].at("isMain").get<bool>(), name == "HEADLESS-1") << "the output at the origin";
    }
}

TEST_F(WaylandSwayEndToEnd, ModesAndPositionsAgreeWithSwayAndAnArrangementChangeReachesIt) {
    std::string error;
    const auto displays = platform::WaylandDisplayPlatform::open(sway->socketPath(), dir / "no-sysfs", &error);
    ASSERT_TRUE(displays) << error;
    const auto first = platform::waylandDisplayID("HEADLESS-1");
    const auto second = platform::waylandDisplayID("HEADLESS-2");
    const auto list = displays->activeDisplayList();
    ASSERT_EQ(list.error, platform::DisplayErrorCode::success);
    EXPECT_EQ(list.displays, (std::vector<platform::DisplayID>{first, second}));

    const auto agreesWithSway = [&] {
        for (const auto& [name, output] : sway->outputs()) {
            SCOPED_TRACE(name);
            const auto display = platform::waylandDisplayID(name);
            const auto& rect = output.at("rect");
            const auto bounds = displays->bounds(display);
            EXPECT_EQ(bounds.x, rect.at("x").get<double>());
            EXPECT_EQ(bounds.y, rect.at("y").get<double>());
            EXPECT_EQ(bounds.width, rect.at("width").get<double>());
            EXPECT_EQ(bounds.height, rect.at("height").get<double>());
            const auto mode = displays->currentMode(display);
            ASSERT_TRUE(mode);
            const auto& current = output.at("current_mode");
            EXPECT_EQ(mode->pixelWidth, current.at("width").get<std::int64_t>());
            EXPECT_EQ(mode->pixelHeight, current.at("height").get<std::int64_t>());
            EXPECT_DOUBLE_EQ(mode->refreshRate, current.at("refresh").get<double>() / 1000.0);
            const auto modes = displays->allModes(display, false);
            ASSERT_TRUE(modes);
            EXPECT_THAT(*modes, ::testing::Contains(*mode));
        }
    };
    agreesWithSway();

    std::vector<std::pair<platform::DisplayID, platform::DisplayChangeFlags>> notices;
    const auto registration = displays->registerReconfigurationCallback(
        [&](platform::DisplayID display, platform::DisplayChangeFlags flags) { notices.emplace_back(display, flags); });
    ASSERT_EQ(registration.error, platform::DisplayErrorCode::success);

    // HEADLESS-2 goes to the left of the main display, a little lower.
    platform::DisplayConfigurationRef configuration = 0;
    ASSERT_EQ(displays->beginConfiguration(&configuration), platform::DisplayErrorCode::success);
    ASSERT_EQ(displays->configureOrigin(configuration, second, -1024, 100), platform::DisplayErrorCode::success);
    EXPECT_EQ(displays->completeConfiguration(configuration, platform::DisplayConfigureOption::permanently),
              platform::DisplayErrorCode::success)
        << displays->lastConfigurationProblem();

    const auto outputs = sway->outputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs.at("HEADLESS-2").at("rect").at("x"), 0);
    EXPECT_EQ(outputs.at("HEADLESS-2").at("rect").at("y"), 100);
    EXPECT_EQ(outputs.at("HEADLESS-1").at("rect").at("x"), 1024);
    EXPECT_EQ(outputs.at("HEADLESS-1").at("rect").at("y"), 0);
    EXPECT_EQ(outputs.at("HEADLESS-1").at("current_mode").at("width"), 1280) << "the modes were sent back unchanged";
    EXPECT_EQ(outputs.at("HEADLESS-2").at("current_mode").at("width"), 1024);
    // The whole layout moved in sway's space; in the global space only HEADLESS-2 did.
    EXPECT_EQ(displays->bounds(first), (platform::PlatformRect{0, 0, 1280, 720}));
    EXPECT_EQ(displays->bounds(second), (platform::PlatformRect{-1024, 100, 1024, 768}));
    EXPECT_THAT(notices,
                ::testing::Contains(::testing::Pair(second, ::testing::Truly([](platform::DisplayChangeFlags f) {
                                                        return (f & platform::DisplayChange::moved) != 0;
                                                    }))));
}

// sway offers the gamma control, but its headless outputs have no gamma: each refuses the
// control, and software colour must say it is unavailable there rather than claim a load.
TEST_F(WaylandSwayEndToEnd, SoftwareColourIsUnavailableOnOutputsWithoutGamma) {
    std::string error;
    const auto displays = platform::WaylandDisplayPlatform::open(sway->socketPath(), dir / "no-sysfs", &error);
    ASSERT_TRUE(displays) << error;
    platform::WaylandGammaPlatform gamma(sway->socketPath());
    const std::vector<float> warmer{0.0f, 0.4f, 0.9f};
    const std::vector<float> straight{0.0f, 0.5f, 1.0f};
    const auto list = displays->activeDisplayList();
    ASSERT_EQ(list.displays.size(), 2u);
    for (const auto display : list.displays) {
        SCOPED_TRACE(display);
        EXPECT_EQ(gamma.gammaTableCapacity(display), 0u);
        EXPECT_EQ(gamma.setTransferTables(display, straight, warmer, warmer), platform::DisplayErrorCode::notImplemented);
        EXPECT_EQ(gamma.getTransferTables(display, 256).error, platform::DisplayErrorCode::notImplemented);
        EXPECT_THAT(gamma.unavailableReason(display),
                    ::testing::StartsWith("software colour unavailable for this display: the compositor gives no "
                                          "colour-table control of HEADLESS-"));
    }
    // Giving back finds nothing to give: no output was ever changed.
    EXPECT_TRUE(gamma.finish().empty());
}

} // namespace
} // namespace ulvo
