// Ulvo against a real wlroots compositor: sway without a screen (its headless backend), with two
// outputs. Skipped where sway is not installed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Models/GammaTransferTables.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/Presets/DisplayPreset.h"
#include "e2e/InterfaceURLAutomation.h"
#include "Platform/Linux/Wayland/WaylandDisplayBackend.h"
#include "Platform/Linux/Wayland/WaylandGammaPlatform.h"
#include "Platform/Linux/Wayland/WaylandLayout.h"
#include "Platform/PlatformErrors.h"
#include "Support/BackgroundProcess.h"
#include "Support/HeadlessSway.h"
#include "Support/RunCommand.h"
#include "Support/SanitizedBuild.h"
#include "Support/SocketConnections.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using test::HeadlessSway;
using test::swayProgramPath;

class WaylandSwayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!swayProgramPath("sway") || !swayProgramPath("swaymsg"))
            GTEST_SKIP() << "sway is not installed (scripts/setup --test installs it)";
        if (::geteuid() == 0 && !swayProgramPath("setpriv"))
            GTEST_SKIP() << "running as root needs setpriv to start sway as another user";
        std::filesystem::create_directories(runtime);
        sway = std::make_unique<HeadlessSway>(runtime, swayExtraConfiguration);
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
    std::string swayExtraConfiguration;
    std::unique_ptr<HeadlessSway> sway;
};

// The command connects to the compositor once, whether the session names itself Wayland or only
// the compositor's answer tells: the probe's connection is the one the displays are read over.
TEST_F(WaylandSwayEndToEnd, TheCommandLineListsTheCompositorsOutputsOverOneConnectionEvenBesideAnX11Display) {
    for (const char* session : {"", "wayland"}) {
        SCOPED_TRACE(std::string("XDG_SESSION_TYPE=") + session);
        const auto counted =
            test::countConnections(sway->socketPath(), {ULVO_EXECUTABLE, "cli", "list", "displays", "--json"},
                                   {{"ULVO_PLATFORM", ""},
                                    {"WAYLAND_DISPLAY", sway->waylandDisplay()},
                                    {"XDG_RUNTIME_DIR", runtime.string()},
                                    {"XDG_SESSION_TYPE", session},
                                    // XWayland's display beside it: nobody serves it here.
                                    {"DISPLAY", ":97"},
                                    {"ULVO_X11_TIMEOUT_MS", "200"},
                                    {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                                    {"XDG_CONFIG_HOME", (dir / "config").string()},
                                    {"XDG_DATA_HOME", (dir / "data").string()},
                                    {"XDG_STATE_HOME", (dir / "state").string()},
                                    {"HOME", dir.path().string()},
                                    {"TMPDIR", dir.path().string()}});
        const auto& listed = counted.result;
        ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
        EXPECT_EQ(listed.standardError.find("X11"), std::string::npos) << listed.standardError;
        EXPECT_EQ(listed.standardError.find("simulated"), std::string::npos) << listed.standardError;
        ASSERT_TRUE(counted.connections) << "the connections were not counted: " << counted.why;
        EXPECT_EQ(*counted.connections, 1u);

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
        EXPECT_EQ(gamma.setTransferTables(display, straight, warmer, warmer),
                  platform::DisplayErrorCode::notImplemented);
        EXPECT_EQ(gamma.getTransferTables(display, 256).error, platform::DisplayErrorCode::notImplemented);
        EXPECT_THAT(gamma.unavailableReason(display),
                    ::testing::StartsWith("software colour unavailable for this display: the compositor gives no "
                                          "colour-table control of HEADLESS-"));
    }
    // Giving back finds nothing to give: no output was ever changed.
    EXPECT_TRUE(gamma.finish().empty());
}

// One window of sway's tree.
struct SwayWindow {
    std::int64_t id = 0;
    std::string title;
    std::string appID;
    std::int64_t pid = 0;
    bool floating = false;
};

std::vector<SwayWindow> swayWindows(const HeadlessSway& sway) {
    std::vector<SwayWindow> windows;
    const auto tree = sway.swaymsg({"-t", "get_tree", "-r"});
    if (tree.exitStatus != 0) return windows;
    const auto walk = [&](const nlohmann::json& node, bool floating, auto&& self) -> void {
        if (node.contains("app_id") || node.value("pid", 0) != 0) {
            SwayWindow window;
            window.id = node.value("id", std::int64_t{0});
            window.title = node.value("name", std::string());
            if (node.contains("app_id") && node["app_id"].is_string()) window.appID = node["app_id"];
            window.pid = node.value("pid", std::int64_t{0});
            window.floating = floating;
            windows.push_back(window);
        }
        for (const auto& child : node.value("nodes", nlohmann::json::array())) self(child, floating, self);
        for (const auto& child : node.value("floating_nodes", nlohmann::json::array())) self(child, true, self);
    };
    walk(nlohmann::json::parse(tree.standardOutput), false, walk);
    return windows;
}

// Polls `done` until it holds; the limit only ends a failing test.
bool waitOnSway(const std::function<bool()>& done,
                std::chrono::seconds limit = test::boundForThisBuild(std::chrono::seconds(20))) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The interface as a user of the sway session starts it: its own settings and runtime folder
// (where its instance socket is), the compositor named by WAYLAND_DISPLAY.
class InterfaceOnSway : public WaylandSwayEndToEnd {
protected:
    void SetUp() override {
        WaylandSwayEndToEnd::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        std::filesystem::create_directories(ownRuntime);
        std::filesystem::permissions(ownRuntime, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(output);
        ASSERT_NO_FATAL_FAILURE(test::enableInterfaceURLAutomation(dir / "defaults"));
    }

    std::map<std::string, std::string> environment(std::map<std::string, std::string> extra = {}) const {
        std::map<std::string, std::string> variables{{"ULVO_PLATFORM", ""},
                                                     {"WAYLAND_DISPLAY", sway->socketPath()},
                                                     {"XDG_RUNTIME_DIR", ownRuntime.string()},
                                                     {"XDG_SESSION_TYPE", ""},
                                                     {"DISPLAY", ""},
                                                     {"QT_QPA_PLATFORM", ""},
                                                     // No session bus, and none started for it.
                                                     {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
                                                     {"ULVO_INSTANCE_NAME", ""},
                                                     {"ULVO_INTERFACE_SMOKE_TEST", ""},
                                                     {"ULVO_SIMULATION", (dir / "world.json").string()},
                                                     {"ULVO_DEFAULTS_DIR", (dir / "defaults").string()},
                                                     {"XDG_CONFIG_HOME", (dir / "config").string()},
                                                     {"XDG_DATA_HOME", (dir / "data").string()},
                                                     {"XDG_STATE_HOME", (dir / "state").string()},
                                                     {"HOME", dir.path().string()},
                                                     {"TMPDIR", dir.path().string()},
                                                     // Leaks inside Qt's Wayland plugin are told
                                                     // from Ulvo's own by their whole stack.
                                                     {"ASAN_OPTIONS", test::addressOptionsWithFullAllocationStacks()}};
        for (auto& [name, value] : extra) variables[name] = value;
        return variables;
    }

    std::vector<SwayWindow> interfaceWindows(pid_t pid) const {
        auto windows = swayWindows(*sway);
        std::erase_if(windows, [pid](const SwayWindow& window) { return window.pid != pid; });
        return windows;
    }

    // The main window: the tiled one (the panel of a desktop without a tray floats beside it).
    static const SwayWindow* mainWindowAmong(const std::vector<SwayWindow>& windows) {
        for (const auto& window : windows)
            if (!window.floating) return &window;
        return nullptr;
    }

    bool listening() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(ownRuntime, error))
            if (entry.path().extension() == ".socket" && entry.is_socket()) return true;
        return false;
    }

    std::filesystem::path ownRuntime = dir / "ulvo-runtime";
    std::filesystem::path output = dir / "interface-output";
};

TEST_F(InterfaceOnSway, ItsWindowsOpenOnTheCompositorAndAnOpenURLBringsTheMainWindowBack) {
    // XWayland's DISPLAY beside the compositor, as in most sessions: the windows are still
    // Wayland windows (nobody serves :97, so an X11 window could not open at all).
    test::BackgroundProcess running({ULVO_EXECUTABLE},
                                    environment({{"DISPLAY", ":97"}, {"ULVO_X11_TIMEOUT_MS", "200"}}), output);
    ASSERT_TRUE(waitOnSway([&] {
        return !running.running() || (listening() && interfaceWindows(running.pid()).size() == 2);
    })) << running.standardError();
    ASSERT_TRUE(running.running()) << running.standardError();
    const auto windows = interfaceWindows(running.pid());
    std::vector<std::string> titles;
    for (const auto& window : windows) {
        EXPECT_EQ(window.appID, "org.ulvo.Ulvo") << "sway finds the desktop file by it";
        titles.push_back(window.title);
    }
    // Each window has its own title, which a window switcher tells them apart by.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Ulvo", "Ulvo Panel"}));
    const auto* mainWindow = mainWindowAmong(windows);
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(running.standardError().find("X11"), std::string::npos) << running.standardError();
    EXPECT_EQ(running.standardError().find("simulated"), std::string::npos) << running.standardError();

    // Closed by the compositor (as its close binding does), the main window goes; the panel
    // window keeps the application running.
    const auto closed = sway->swaymsg({"[con_id=" + std::to_string(mainWindow->id) + "]", "kill"});
    ASSERT_EQ(closed.exitStatus, 0) << closed.standardOutput << closed.standardError;
    ASSERT_TRUE(waitOnSway([&] { return mainWindowAmong(interfaceWindows(running.pid())) == nullptr; }));
    ASSERT_TRUE(running.running()) << running.standardError();

    // A later start hands the URL over the instance socket and ends; the running one opens the
    // main window again.
    const auto handedOver = test::runCommand({ULVO_EXECUTABLE, "ulvo://open"}, environment());
    EXPECT_EQ(handedOver.exitStatus, 0) << handedOver.standardError;
    EXPECT_EQ(handedOver.standardError, "");
    EXPECT_TRUE(waitOnSway([&] { return mainWindowAmong(interfaceWindows(running.pid())) != nullptr; }))
        << running.standardError();
    EXPECT_TRUE(running.running()) << running.standardError();
    EXPECT_TRUE(running.stopsCleanly());
}

bool swayWorldTablesShow(const nlohmann::json& tables, const ColorAdjustment& adjustment) {
    if (!tables.is_object()) return false;
    const auto expected = makeTransferTables(adjustment, 256);
    const std::map<std::string, const std::vector<float>*> channels{
        {"red", &expected.red}, {"green", &expected.green}, {"blue", &expected.blue}};
    for (const auto& [name, values] : channels) {
        if (!tables.contains(name) || tables[name].size() != values->size()) return false;
        for (std::size_t index = 0; index < values->size(); ++index)
            if (std::abs(tables[name][index].get<double>() - (*values)[index]) > 1e-6) return false;
    }
    return true;
}

TEST_F(InterfaceOnSway, ASafePresetURLReachesTheInterfaceOnTheCompositor) {
    // The simulated displays, whose tables a test can read back; the windows on sway through
    // Qt's Wayland platform, asked for by name.
    const auto simulated = environment({{"ULVO_PLATFORM", "simulated"}, {"QT_QPA_PLATFORM", "wayland"}});
    const auto worldTables = [&](int number) -> nlohmann::json {
        const auto shown = test::runCommand({ULVO_SIM_EXECUTABLE, "show", "--json"}, simulated);
        if (shown.exitStatus != 0) return nullptr;
        const auto world = nlohmann::json::parse(shown.standardOutput);
        for (const auto& display : world.at("displays"))
            if (display.at("number") == number) return display.at("gamma").value("tables", nlohmann::json());
        return nullptr;
    };
    ColorAdjustment night;
    for (const auto& preset : DisplayPreset::builtIns())
        if (preset.id == "night") night = preset.adjustment;
    ASSERT_EQ(test::runCommand({ULVO_SIM_EXECUTABLE, "show"}, simulated).exitStatus, 0);
    ASSERT_FALSE(swayWorldTablesShow(worldTables(2), night));

    test::BackgroundProcess running({ULVO_EXECUTABLE}, simulated, output);
    ASSERT_TRUE(waitOnSway([&] {
        return !running.running() || (listening() && !interfaceWindows(running.pid()).empty());
    })) << running.standardError();
    ASSERT_TRUE(running.running()) << running.standardError();

    const auto handedOver =
        test::runCommand({ULVO_EXECUTABLE, "ulvo://apply-safe-preset?preset=night&display=2"}, simulated);
    EXPECT_EQ(handedOver.exitStatus, 0) << handedOver.standardError;
    EXPECT_TRUE(waitOnSway([&] { return swayWorldTablesShow(worldTables(2), night); })) << running.standardError();
    EXPECT_FALSE(swayWorldTablesShow(worldTables(3), night)) << "only the display the URL names";
    EXPECT_TRUE(running.running()) << running.standardError();
    EXPECT_TRUE(running.stopsCleanly());
}

// On Wayland a command-line process cannot keep colour tables: its software-colour commands are
// carried out by the running interface, whose process holds the compositor's gamma controls, or
// refused when none runs. sway's headless outputs have no gamma, so the interface's answer is
// that software colour is unavailable there.
TEST_F(InterfaceOnSway, SoftwareColourCommandsOfTheCommandLineGoToTheInterfaceOrAreRefused) {
    const auto desired = dir / "display.toml";
    std::ofstream(desired) << "[[display]]\ndisplayID = " << platform::waylandDisplayID("HEADLESS-2")
                           << "\nwarmth = 0.3\n";
    const auto display = std::to_string(platform::waylandDisplayID("HEADLESS-2"));
    struct HandedCommand {
        std::vector<std::string> arguments;
        std::string noInterfaceAdvice;
    };
    const std::vector<HandedCommand> commands{
        {{"apply-safe-preset", "night", "--display", display}, "Ulvo를 실행(ulvo)한 뒤 명령을 다시 실행하세요"},
        {{"display-config", "apply", "--file", desired.string()},
         "Start Ulvo (run `ulvo`), then run the command again. Nothing was changed."},
    };
    const auto cli = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {ULVO_EXECUTABLE, "cli"});
        return test::runCommand(arguments, environment());
    };
    // The plan is made here without an interface, and by the interface (which holds the colour
    // tables) while one runs; either way it knows the output takes no colour tables: the change is
    // blocked with sway's reason, never planned, said in English like the rest of the command.
    const auto planWorks = [&] {
        const auto planned = cli({"display-config", "plan", "--file", desired.string()});
        EXPECT_EQ(planned.exitStatus, 0) << planned.standardError;
        EXPECT_EQ(planned.standardOutput.rfind("display-config plan: 1 target(s), changes blocked.", 0), 0u)
            << planned.standardOutput;
        EXPECT_THAT(planned.standardOutput,
                    ::testing::HasSubstr("blocked: HEADLESS-2: software colour unavailable for this display: the "
                                         "compositor gives no colour-table control of HEADLESS-2 ("));
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(planned.standardOutput))
            << planned.standardOutput;
    };

    for (const auto& command : commands) {
        SCOPED_TRACE("no interface: " + command.arguments.front());
        const auto refused = cli(command.arguments);
        EXPECT_EQ(refused.exitStatus, 3);
        EXPECT_EQ(refused.standardOutput, "");
        EXPECT_THAT(refused.standardError, ::testing::HasSubstr(command.noInterfaceAdvice));
    }
    planWorks();

    test::BackgroundProcess running({ULVO_EXECUTABLE}, environment(), output);
    ASSERT_TRUE(waitOnSway([&] { return !running.running() || listening(); })) << running.standardError();
    ASSERT_TRUE(running.running()) << running.standardError();
    // The interface's own answer: its status (3: nothing was applied), and its gamma platform's
    // reason, which a command-line process that never held sway's controls could not give, said
    // whole in Korean like the sentence around it.
    const std::string unavailable = "이 디스플레이에서는 화면 색감을 쓸 수 없습니다. 컴포지터가 HEADLESS-2의 색상 표 "
                                    "제어를 주지 않습니다";
    const auto preset = cli({"apply-safe-preset", "night", "--display", display, "--json"});
    EXPECT_EQ(preset.exitStatus, 3) << preset.standardError;
    EXPECT_THAT(preset.standardOutput, ::testing::HasSubstr(unavailable));
    EXPECT_THAT(preset.standardOutput, ::testing::HasSubstr("\"name\" : \"HEADLESS-2\""));
    EXPECT_THAT(preset.standardError, ::testing::Not(::testing::HasSubstr("Start Ulvo")));
    // display-config speaks English: the same reason, whole in English.
    const auto applied = cli({"display-config", "apply", "--file", desired.string()});
    EXPECT_EQ(applied.exitStatus, 3);
    EXPECT_THAT(applied.standardError,
                ::testing::HasSubstr("display-config apply blocked: HEADLESS-2: software colour unavailable for "
                                     "this display: the compositor gives no colour-table control of HEADLESS-2 ("));
    EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(applied.standardError)) << applied.standardError;
    planWorks();
    EXPECT_TRUE(running.running()) << running.standardError();
    EXPECT_TRUE(running.stopsCleanly());
}

// The session as a desktop with a tray has it: a session bus of the test's own, and swaybar
// showing a tray (it is the StatusNotifierItem watcher) for a bar sway itself does not start.
class InterfaceOnSwayWithATray : public InterfaceOnSway {
protected:
    InterfaceOnSwayWithATray() {
        swayExtraConfiguration = "bar {\n    id ulvo-tray\n    swaybar_command /bin/true\n    tray_output *\n}\n";
    }

    void SetUp() override {
        for (const char* program : {"swaybar", "dbus-daemon", "dbus-send"})
            if (!swayProgramPath(program)) GTEST_SKIP() << program << " is not installed";
        InterfaceOnSway::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const auto busSocket = dir / "session-bus";
        busAddress = "unix:path=" + busSocket.string();
        for (const auto& folder : {dir / "bus-output", dir / "bar-output"}) std::filesystem::create_directories(folder);
        bus = std::make_unique<test::BackgroundProcess>(std::vector<std::string>{*swayProgramPath("dbus-daemon"),
                                                                                 "--session", "--nofork",
                                                                                 "--address=" + busAddress},
                                                        std::map<std::string, std::string>{}, dir / "bus-output");
        ASSERT_TRUE(waitOnSway([&] { return std::filesystem::exists(busSocket) || !bus->running(); }));
        if (barAtStart) startBar();
    }

    // swaybar, which shows the tray, up and serving the StatusNotifier watcher on the bus.
    void startBar() {
        bar = std::make_unique<test::BackgroundProcess>(
            std::vector<std::string>{*swayProgramPath("swaybar"), "-s", sway->ipcSocketPath(), "-b", "ulvo-tray"},
            std::map<std::string, std::string>{{"WAYLAND_DISPLAY", sway->socketPath()},
                                               {"XDG_RUNTIME_DIR", ownRuntime.string()},
                                               {"DBUS_SESSION_BUS_ADDRESS", busAddress}},
            dir / "bar-output");
        ASSERT_TRUE(waitOnSway([&] {
            return !bar->running() ||
                   busCall({"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"})
                           .find("\"org.kde.StatusNotifierWatcher\"") != std::string::npos;
        })) << bar->standardError();
        ASSERT_TRUE(bar->running()) << bar->standardError();
    }

    // dbus-send's printed reply.
    std::string busCall(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {*swayProgramPath("dbus-send"), "--bus=" + busAddress, "--print-reply"});
        return test::runCommand(arguments).standardOutput;
    }

    // The tray entries the watcher knows, as "<bus name>/<object path>".
    std::vector<std::string> trayItems() const {
        const auto reply = busCall({"--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                    "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
                                    "string:RegisteredStatusNotifierItems"});
        std::vector<std::string> items;
        for (auto start = reply.find("string \""); start != std::string::npos;
             start = reply.find("string \"", start + 1)) {
            const auto from = start + 8;
            items.push_back(reply.substr(from, reply.find('"', from) - from));
        }
        return items;
    }

    // What a click on the tray icon makes the bar send.
    void clickTrayItem(const std::string& item) const {
        const auto slash = item.find('/');
        busCall({"--dest=" + item.substr(0, slash), item.substr(slash), "org.kde.StatusNotifierItem.Activate",
                 "int32:640", "int32:700"});
    }

    static bool floatingAmong(const std::vector<SwayWindow>& windows) {
        return std::any_of(windows.begin(), windows.end(), [](const SwayWindow& window) { return window.floating; });
    }

    std::string busAddress;
    std::unique_ptr<test::BackgroundProcess> bus;
    std::unique_ptr<test::BackgroundProcess> bar;
    bool barAtStart = true;
};

TEST_F(InterfaceOnSwayWithATray, TheTrayIconOpensThePanelAsAWindowTheCompositorPlacesAndClosesIt) {
    test::BackgroundProcess running({ULVO_EXECUTABLE}, environment({{"DBUS_SESSION_BUS_ADDRESS", busAddress}}), output);
    ASSERT_TRUE(waitOnSway([&] {
        return !running.running() || (!trayItems().empty() && mainWindowAmong(interfaceWindows(running.pid())));
    })) << running.standardError();
    ASSERT_TRUE(running.running()) << running.standardError();
    const auto items = trayItems();
    ASSERT_EQ(items.size(), 1u);
    // With a tray the panel waits for the icon: the main window alone is open.
    EXPECT_EQ(interfaceWindows(running.pid()).size(), 1u);

    clickTrayItem(items.front());
    ASSERT_TRUE(waitOnSway([&] { return floatingAmong(interfaceWindows(running.pid())); }))
        << "the panel opens as a window of its own\n"
        << running.standardError();
    for (const auto& window : interfaceWindows(running.pid())) EXPECT_EQ(window.appID, "org.ulvo.Ulvo");

    // The panel is in front (sway focuses a new window): the next click closes it.
    clickTrayItem(items.front());
    EXPECT_TRUE(waitOnSway([&] { return !floatingAmong(interfaceWindows(running.pid())); })) << running.standardError();
    EXPECT_TRUE(mainWindowAmong(interfaceWindows(running.pid())));
    EXPECT_TRUE(running.running()) << running.standardError();
    EXPECT_TRUE(running.stopsCleanly());
}

// At login Ulvo's autostart may win the race with the bar that shows the tray: Ulvo starts with
// the session bus but no tray, shows its panel as a window, and moves it to the tray when the bar
// comes, leaving one window (the main window) and its tray icon.
class InterfaceOnSwayWithALateTray : public InterfaceOnSwayWithATray {
protected:
    InterfaceOnSwayWithALateTray() { barAtStart = false; }
};

TEST_F(InterfaceOnSwayWithALateTray, TheBarStartedAfterUlvoGetsItsIconAndThePanelWindowGoes) {
    test::BackgroundProcess running({ULVO_EXECUTABLE}, environment({{"DBUS_SESSION_BUS_ADDRESS", busAddress}}), output);
    ASSERT_TRUE(waitOnSway([&] { return !running.running() || interfaceWindows(running.pid()).size() == 2; }))
        << "without a tray the panel is a window beside the main window\n"
        << running.standardError();
    ASSERT_TRUE(running.running()) << running.standardError();

    startBar();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitOnSway([&] {
        return !running.running() || (trayItems().size() == 1 && interfaceWindows(running.pid()).size() == 1);
    })) << "tray entries: "
        << trayItems().size() << ", windows: " << interfaceWindows(running.pid()).size() << "\n"
        << running.standardError();
    EXPECT_TRUE(mainWindowAmong(interfaceWindows(running.pid())));

    // The icon opens the panel as it would have from the start.
    clickTrayItem(trayItems().front());
    EXPECT_TRUE(waitOnSway([&] { return floatingAmong(interfaceWindows(running.pid())); })) << running.standardError();
    EXPECT_TRUE(running.running()) << running.standardError();
    EXPECT_TRUE(running.stopsCleanly());
}

} // namespace
} // namespace ulvo
