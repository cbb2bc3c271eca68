#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "Models/GammaTransferTables.h"
#include "Models/Presets/DisplayPreset.h"
#include "e2e/InterfaceURLAutomation.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Support/BackgroundProcess.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Support/XvfbKeyboardServer.h"

namespace ulvo {
namespace {

// Polls `done` until it holds; the limit only ends a failing test.
bool waitForInstanceCondition(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

// The interface on a private Xvfb server, with its own simulated world, settings and runtime
// folder (where it listens), as a user's desktop session would have them.
class SingleInstanceUnderXvfb : public ::testing::Test {
protected:
    test::TempDir dir;
    std::unique_ptr<test::XvfbKeyboardServer> xvfb;
    std::filesystem::path runtimeFolder = dir / "run";
    std::filesystem::path defaultsFolder = dir / "defaults";

    void SetUp() override {
        std::string problem;
        xvfb = test::XvfbKeyboardServer::start(&problem);
        if (!xvfb) GTEST_SKIP() << "no Xvfb: " << problem;
        std::filesystem::create_directory(runtimeFolder);
        std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all);
        ASSERT_EQ(test::runCommand({ULVO_SIM_EXECUTABLE, "show"}, environment()).exitStatus, 0);
    }

    std::map<std::string, std::string> environment() const {
        return {{"ULVO_PLATFORM", "simulated"},
                {"ULVO_SIMULATION", (dir / "world.json").string()},
                {"ULVO_DEFAULTS_DIR", defaultsFolder.string()},
                {"ULVO_INSTANCE_NAME", ""},
                {"TMPDIR", dir.path().string()},
                {"XDG_RUNTIME_DIR", runtimeFolder.string()},
                {"XDG_CONFIG_HOME", (dir / "config").string()},
                {"XDG_STATE_HOME", (dir / "state").string()},
                {"DISPLAY", xvfb ? xvfb->display() : ""},
                {"WAYLAND_DISPLAY", ""},
                {"QT_QPA_PLATFORM", "xcb"},
                {"ULVO_INTERFACE_SMOKE_TEST", ""}};
    }

    void enableURLAutomation() const { ASSERT_NO_FATAL_FAILURE(test::enableInterfaceURLAutomation(defaultsFolder)); }

    // The socket the running interface listens on, once there is one.
    bool listening() const { return listeningIn(runtimeFolder); }
    static bool listeningIn(const std::filesystem::path& folder) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".socket" && entry.is_socket()) return true;
        return false;
    }

    // Without a session runtime folder: the interface keeps its lock and socket in a folder of
    // the user's own in the temporary folder, which is this one.
    std::map<std::string, std::string> environmentWithoutRuntimeFolder() const {
        auto variables = environment();
        variables["XDG_RUNTIME_DIR"] = "";
        return variables;
    }
    std::filesystem::path privateTemporaryFolder() const { return dir / ("ulvo-" + std::to_string(::getuid())); }

    nlohmann::json gammaTablesOf(int number) const {
        const auto shown = test::runCommand({ULVO_SIM_EXECUTABLE, "show", "--json"}, environment());
        EXPECT_EQ(shown.exitStatus, 0) << shown.standardError;
        const auto world = nlohmann::json::parse(shown.standardOutput);
        for (const auto& display : world["displays"])
            if (display["number"] == number) return display["gamma"]["tables"];
        ADD_FAILURE() << "no display " << number;
        return nullptr;
    }

    nlohmann::json journalEntries() const {
        auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", defaultsFolder);
        EXPECT_TRUE(opened.defaults);
        const auto read = opened.defaults->value("com.pelloran.ulvo.recoveryJournal.v1");
        if (!read.value) return nlohmann::json::array();
        const auto* data = read.value->getIf<platform::SettingsData>();
        if (data == nullptr) return nlohmann::json::array();
        return nlohmann::json::parse(data->bytes).value("entries", nlohmann::json::array());
    }

    test::CommandResult ulvo(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{ULVO_EXECUTABLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test::runCommand(argv, environment());
    }
};

bool gammaTablesShowAdjustment(const nlohmann::json& tables, const ColorAdjustment& adjustment) {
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

ColorAdjustment nightPresetAdjustment() {
    for (const auto& preset : DisplayPreset::builtIns())
        if (preset.id == "night") return preset.adjustment;
    ADD_FAILURE() << "no built-in night preset";
    return {};
}

TEST_F(SingleInstanceUnderXvfb, ALaterStartHandsItsURLToTheRunningInterfaceAndEnds) {
    enableURLAutomation();
    test::BackgroundProcess running({ULVO_EXECUTABLE}, environment(), dir.path());
    ASSERT_TRUE(waitForInstanceCondition([&] { return listening() || !running.running(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(running.running()) << running.standardError();
    const auto night = nightPresetAdjustment();
    ASSERT_FALSE(gammaTablesShowAdjustment(gammaTablesOf(2), night));
    const auto journalBefore = journalEntries().size();

    const auto forwarded = ulvo({"ulvo://apply-safe-preset?preset=night&display=2"});
    EXPECT_EQ(forwarded.exitStatus, 0) << forwarded.standardError;
    EXPECT_EQ(forwarded.standardError, "");

    // The running interface wrote the display and journaled it; the later start did neither
    // itself (it has no display platform of its own to write with before it ends).
    EXPECT_TRUE(waitForInstanceCondition([&] { return gammaTablesShowAdjustment(gammaTablesOf(2), night); },
                                         std::chrono::seconds(10)))
        << gammaTablesOf(2).dump().substr(0, 200) << "\n"
        << running.standardError();
    EXPECT_TRUE(waitForInstanceCondition([&] { return journalEntries().size() == journalBefore + 1; },
                                         std::chrono::seconds(10)))
        << journalEntries().dump(2);
    const auto journal = journalEntries();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0].value("status", ""), "applied") << journal[0].dump(2);
    // Display 3 was not named and stays as it was.
    EXPECT_FALSE(gammaTablesShowAdjustment(gammaTablesOf(3), night));

    // A bare start while one runs brings that one forward and ends; a URL in capitals and the
    // other scheme are the application's too.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"QUILLANE://open"}}) {
        const auto later = ulvo(arguments);
        EXPECT_EQ(later.exitStatus, 0) << later.standardError;
    }
    EXPECT_TRUE(running.running()) << running.standardError();
    const int status = running.stop();
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
}

// A URL the running interface does not carry out is not a success where it was started: the
// later start prints what the interface's status line says and ends with 3, the status of a
// command line's refused apply. Under held settings locks that is after the one lock bound, with
// nothing written to any screen; then, the locks free, the same URL goes through.
TEST_F(SingleInstanceUnderXvfb, ALaterStartSaysWhyTheRunningInterfaceRefusedItsURL) {
    enableURLAutomation();
    test::BackgroundProcess running({ULVO_EXECUTABLE}, environment(), dir.path());
    ASSERT_TRUE(waitForInstanceCondition([&] { return listening() || !running.running(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(running.running()) << running.standardError();
    const auto night = nightPresetAdjustment();
    const auto tablesBefore = gammaTablesOf(2);
    const std::string allVisibleNight = "ulvo://apply-safe-preset?preset=night&scope=all-visible";

    // Every lock file beside the settings, held as `flock -x` in another process holds them.
    std::vector<int> holders;
    std::string lockFiles;
    for (const auto& entry : std::filesystem::directory_iterator(defaultsFolder)) {
        if (entry.path().extension() != ".lock") continue;
        const int holder = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0) << entry.path();
        ASSERT_EQ(::flock(holder, LOCK_EX), 0) << entry.path();
        holders.push_back(holder);
        lockFiles += entry.path().string() + " ";
    }
    ASSERT_GE(holders.size(), 2u) << "the settings file's lock and the preferences' lock: " << lockFiles;

    struct RefusedURLCase {
        std::string label;
        std::string url;
        // Words of the reason whatever the interface's language.
        std::string named;
    };
    const std::vector<RefusedURLCase> cases{
        {"held settings locks", allVisibleNight, defaultsFolder.string() + "/"},
        {"a preset that does not exist", "ulvo://apply-safe-preset?preset=sunset&display=2", "sunset"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const auto refused = ulvo({testCase.url});
        EXPECT_EQ(refused.exitStatus, 3) << refused.standardError;
        EXPECT_TRUE(refused.standardError.starts_with("ulvo: ")) << refused.standardError;
        EXPECT_EQ(std::count(refused.standardError.begin(), refused.standardError.end(), '\n'), 1)
            << refused.standardError;
        EXPECT_NE(refused.standardError.find(testCase.named), std::string::npos) << refused.standardError;
        EXPECT_EQ(refused.standardOutput, "");
        EXPECT_EQ(gammaTablesOf(2), tablesBefore) << "nothing reached the screen";
    }

    for (const int holder : holders) ::close(holder);

    // The settings file's own lock alone: the save needs it as much as the preferences' lock, so
    // the URL is refused before any table is written, not applied and left unsaved.
    const auto settingsFileLock = defaultsFolder / "com.pelloran.ulvo.lock";
    const int settingsFileHolder = ::open(settingsFileLock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(settingsFileHolder, 0) << settingsFileLock;
    ASSERT_EQ(::flock(settingsFileHolder, LOCK_EX), 0);
    const auto refusedBySettingsFileLock = ulvo({allVisibleNight});
    ::close(settingsFileHolder);
    EXPECT_EQ(refusedBySettingsFileLock.exitStatus, 3) << refusedBySettingsFileLock.standardError;
    EXPECT_NE(refusedBySettingsFileLock.standardError.find(settingsFileLock.string()), std::string::npos)
        << refusedBySettingsFileLock.standardError;
    EXPECT_EQ(gammaTablesOf(2), tablesBefore) << "nothing reached the screen";

    const auto applied = ulvo({allVisibleNight});
    EXPECT_EQ(applied.exitStatus, 0) << applied.standardError;
    EXPECT_EQ(applied.standardError, "");
    EXPECT_TRUE(gammaTablesShowAdjustment(gammaTablesOf(2), night));
    EXPECT_TRUE(running.running()) << running.standardError();
}

TEST_F(SingleInstanceUnderXvfb, AURLGivenWhenNoneRunsStartsTheInterfaceWhichCarriesItOut) {
    enableURLAutomation();
    const auto night = nightPresetAdjustment();
    // Carried out by the interface the URL started, on the display it names and no other.
    test::BackgroundProcess started({ULVO_EXECUTABLE, "ulvo://apply-safe-preset?preset=night&display=3"}, environment(),
                                    dir.path());
    EXPECT_TRUE(waitForInstanceCondition(
        [&] { return gammaTablesShowAdjustment(gammaTablesOf(3), night) || !started.running(); },
        std::chrono::seconds(30)));
    EXPECT_TRUE(started.running()) << started.standardError();
    EXPECT_TRUE(gammaTablesShowAdjustment(gammaTablesOf(3), night)) << started.standardError();
    EXPECT_FALSE(gammaTablesShowAdjustment(gammaTablesOf(2), night));
    EXPECT_TRUE(waitForInstanceCondition([&] { return listening(); }, std::chrono::seconds(10)));
}

// A URL the interface was started with waits, under a preferences lock another program holds, for
// that lock: the main window is on screen meanwhile, and the refusal follows it. Nothing reaches the
// screens' colour.
TEST_F(SingleInstanceUnderXvfb, AStartsURLUnderAHeldLockFollowsTheWindow) {
    enableURLAutomation();
    std::filesystem::path preferencesLock;
    for (const auto& entry : std::filesystem::directory_iterator(defaultsFolder)) {
        if (entry.path().filename().string().starts_with("ulvo-preferences-")) preferencesLock = entry.path();
    }
    ASSERT_FALSE(preferencesLock.empty()) << "the preferences' lock file beside the settings";
    const int holder = ::open(preferencesLock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const auto tablesBefore = gammaTablesOf(2);
    const auto journalBefore = journalEntries().size();

    auto variables = environment();
    variables["ULVO_REPORT_FIRST_WINDOW"] = "1";
    test::BackgroundProcess started({ULVO_EXECUTABLE, "ulvo://apply-safe-preset?preset=night&scope=all-visible"},
                                    variables, dir.path());
    const bool shown = waitForInstanceCondition(
        [&] {
            return started.standardError().find("ulvo: first window shown at") != std::string::npos ||
                   !started.running();
        },
        std::chrono::seconds(30));
    // Read at once: the URL's wait for the lock is five seconds long.
    const auto journalWhenShown = journalEntries().size();
    ASSERT_TRUE(shown && started.running()) << started.standardError();
    EXPECT_EQ(journalWhenShown, journalBefore) << "the URL was refused before the window was on screen";

    // The refusal follows, journaled as blocked, with every screen as it was.
    EXPECT_TRUE(waitForInstanceCondition([&] { return journalEntries().size() == journalBefore + 1; },
                                         std::chrono::seconds(30)))
        << journalEntries().dump(2);
    ::close(holder);
    const auto journal = journalEntries();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0].value("status", ""), "blocked") << journal[0].dump(2);
    EXPECT_NE(journal[0].dump().find(preferencesLock.filename().string()), std::string::npos) << journal[0].dump(2);
    EXPECT_EQ(gammaTablesOf(2), tablesBefore);
    EXPECT_TRUE(started.running()) << started.standardError();
}

TEST_F(SingleInstanceUnderXvfb, ACrashedRunLeavesNothingThatBlocksTheNextStart) {
    {
        test::BackgroundProcess crashed({ULVO_EXECUTABLE}, environment(), dir.path());
        ASSERT_TRUE(
            waitForInstanceCondition([&] { return listening() || !crashed.running(); }, std::chrono::seconds(30)));
        ASSERT_TRUE(crashed.running()) << crashed.standardError();
        ::kill(crashed.pid(), SIGKILL);
        crashed.stop();
    }
    ASSERT_TRUE(listening()) << "a killed run leaves its socket file";
    // The next start is the running one (its window comes up and the smoke run ends it), not a
    // client of a dead socket.
    auto environmentWithSmokeTest = environment();
    environmentWithSmokeTest["ULVO_INTERFACE_SMOKE_TEST"] = "1";
    const auto next = test::runCommand({ULVO_EXECUTABLE}, environmentWithSmokeTest);
    EXPECT_EQ(next.exitStatus, 0) << next.standardError;
    // Neither "already running" nor "later starts cannot reach this one".
    EXPECT_EQ(next.standardError.find("ulvo:"), std::string::npos) << next.standardError;
}

TEST_F(SingleInstanceUnderXvfb, WithoutARuntimeFolderTheLockLivesInAPrivateFolderAndAnUnusableLockStartsNothing) {
    auto running = std::make_unique<test::BackgroundProcess>(std::vector<std::string>{ULVO_EXECUTABLE},
                                                             environmentWithoutRuntimeFolder(), dir.path());
    const auto folder = privateTemporaryFolder();
    ASSERT_TRUE(
        waitForInstanceCondition([&] { return listeningIn(folder) || !running->running(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(running->running()) << running->standardError();
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, ::getuid());

    // The lock file is replaced by a folder while the interface runs: a later start cannot lock,
    // but the running interface still answers, and takes the request.
    std::filesystem::path lock;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".lock") lock = entry.path();
    ASSERT_FALSE(lock.empty());
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
    auto withSmokeTest = environmentWithoutRuntimeFolder();
    withSmokeTest["ULVO_INTERFACE_SMOKE_TEST"] = "1";
    const auto handedOver = test::runCommand({ULVO_EXECUTABLE, "ulvo://open"}, withSmokeTest);
    EXPECT_EQ(handedOver.exitStatus, 0) << handedOver.standardError;
    EXPECT_EQ(handedOver.standardError, "");

    // Once it has gone, nothing answers: the next start says why and what to do, and does not
    // come up (a smoke run that started would end with 0).
    running->stop();
    running.reset();
    const auto refused = test::runCommand({ULVO_EXECUTABLE, "ulvo://open"}, withSmokeTest);
    EXPECT_EQ(refused.exitStatus, 1) << refused.standardError;
    EXPECT_NE(refused.standardError.find("does not start"), std::string::npos) << refused.standardError;
    EXPECT_NE(refused.standardError.find(lock.string() + " is a folder"), std::string::npos) << refused.standardError;
    EXPECT_NE(refused.standardError.find("rm -r"), std::string::npos) << refused.standardError;
}

TEST_F(SingleInstanceUnderXvfb, AFolderAnotherUserMadeFirstStartsNoInterface) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving the folder to another user needs root";
    // Another user has taken the name of this user's folder in the shared temporary folder.
    const auto folder = privateTemporaryFolder();
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
    auto withSmokeTest = environmentWithoutRuntimeFolder();
    withSmokeTest["ULVO_INTERFACE_SMOKE_TEST"] = "1";
    // Twice: neither start comes up, and neither leaves anything behind for the other.
    for (int start = 0; start < 2; ++start) {
        const auto refused = test::runCommand({ULVO_EXECUTABLE, "ulvo://open"}, withSmokeTest);
        EXPECT_EQ(refused.exitStatus, 1) << refused.standardError;
        EXPECT_NE(refused.standardError.find(folder.string() + " belongs to uid 4242"), std::string::npos)
            << refused.standardError;
        EXPECT_EQ(refused.standardError.find("starting anyway"), std::string::npos) << refused.standardError;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

} // namespace
} // namespace ulvo
