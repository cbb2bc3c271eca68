/*
 * Runs the built command line as a child process against a simulated world and checks its exit
 * status, its text and JSON output, and what it leaves behind. The fixture keeps the world file,
 * the defaults folder and the environment in one temporary folder, so the command, the simulator
 * tool and the test itself work on the same state. What a display shows is read back through the
 * simulator's JSON; what is saved is read by opening the preferences store in the test process.
 * Tests of the apply commands switch automation on first, which itself writes the preferences, so
 * tests that expect no preferences file leave it off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayIdentity.h"
#include "Models/GammaTransferTables.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Platform/Simulated/SimulatedDisplayPlatform.h"
#include "Services/CLI/CLIDisplaySnapshotProvider.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Support/Fakes/FakeBrightnessController.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using test::CommandResult;
using test::runCommand;

// Throws on an unknown id instead of returning a fallback, so a renamed built-in ends the test
// with the id in the message rather than comparing the screen with the wrong values.
const DisplayPreset& builtInPreset(const std::string& id) {
    for (const auto& preset : DisplayPreset::builtIns())
        if (preset.id == id) return preset;
    throw std::logic_error("no built-in preset " + id);
}

const DisplayScene& builtInScene(const std::string& id) {
    for (const auto& scene : DisplayScene::builtIns())
        if (scene.id == id) return scene;
    throw std::logic_error("no built-in scene " + id);
}

// Every test gets a fresh simulated world (three displays: 1 built-in, 2 and 3 external), a fresh
// defaults folder (which holds the preferences lock too) and its own temporary folder.
class CLICommandsEndToEnd : public ::testing::Test {
protected:
    // Declared before the two paths below because members are initialised in declaration order and
    // both paths are built from it. It is also destroyed after them.
    test::TempDir dir;
    std::string worldPath = (dir / "world.json").string();
    std::filesystem::path defaultsDirectory = dir / "defaults";

    // Built again for each process from the fixture's paths. Tests that need one more variable add
    // it to their own copy, as the kill test does, and the commands after it start without that
    // variable.
    std::map<std::string, std::string> environment() const {
        return {{"ULVO_PLATFORM", "simulated"},
                {"ULVO_SIMULATION", worldPath},
                {"ULVO_DEFAULTS_DIR", defaultsDirectory.string()},
                {"TMPDIR", dir.path().string()},
                {"XDG_STATE_HOME", (dir / "state").string()},
                {"XDG_CONFIG_HOME", (dir / "config").string()},
                {"DISPLAY", ""}};
    }

    // Takes the arguments by value, because it puts the executable and the "cli" word in front of
    // them: {"list", "displays"} is run as {ULVO_EXECUTABLE, "cli", "list", "displays"}. The
    // caller's list stays as it was and can be reused, which the tables of cases rely on.
    CommandResult cli(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {ULVO_EXECUTABLE, "cli"});
        return runCommand(arguments, environment());
    }

    CommandResult sim(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), ULVO_SIM_EXECUTABLE);
        return runCommand(arguments, environment());
    }

    // The world as the simulator tool reports it at this moment; each call starts a process, so a
    // test that compares several displays keeps one result. The status check is an EXPECT because
    // the fatal assertions cannot be used in a function that returns a value; output that is not
    // JSON then throws in the parse.
    nlohmann::json world() const {
        const auto shown = sim({"show", "--json"});
        EXPECT_EQ(shown.exitStatus, 0) << shown.standardError;
        return nlohmann::json::parse(shown.standardOutput);
    }

    // Changes the world file directly, for what ulvo-sim has no command for.
    void editWorld(const std::function<void(nlohmann::json&)>& change) const {
        auto value = world();
        change(value);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the next command opens the file. The whole document is written back, which keeps
        // the fields `change` did not touch.
        std::ofstream(worldPath, std::ios::trunc) << value.dump(2);
    }

    // The preferences exactly as the application's store reads and writes them.
    SettingsSuitePreferencesStore preferencesStore() const {
        // Opened afresh on each call, so that a test reads what a child process has just written
        // and not values held from before the command ran.
        auto opened = platform::JSONFileSettingsSuite::open(
            std::string(platform::JSONFileSettingsSuite::standardSuiteName), defaultsDirectory);
        EXPECT_TRUE(opened.defaults);
        return SettingsSuitePreferencesStore::production(
            std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults)), nullptr);
    }

    // Has to run after the defaults folder is emptied, if a test does that, since the switch is
    // stored there. The other preferences are left as the store read them.
    void enableAutomation() const {
        ASSERT_TRUE(preferencesStore().mutateLatest(
            [](Preferences& preferences) { preferences.urlPresetAutomationEnabled = true; }));
    }

    // Keyed by the storage key of each display. For a display that can be told apart this is its
    // identity raw value, which the tests of a single display compare with; look-alike displays
    // get other keys.
    std::map<std::string, ColorAdjustment> savedAdjustments() const {
        return preferencesStore().loadResult().preferences.displayAdjustments;
    }

    // The active displays as the command line sees them.
    std::vector<DisplaySnapshot> displays() const {
        // Reads the world file in the test process through the same provider type, given the path
        // directly instead of through the environment. The fake brightness controller stands where
        // the provider asks for one, so no real hardware is involved.
        CLIDisplaySnapshotProvider provider(
            std::make_shared<platform::sim::SimulatedDisplayPlatform>(platform::sim::SimulatedWorldFile(worldPath)));
        test::FakeBrightnessController brightness;
        return provider.activeCLIDisplays(brightness, false);
    }

    // Looks the display up in the world as it is now, so the answer changes when a test edits the
    // vendor, model or serial number. Two displays may give the same identity. An unknown id
    // records a failure and returns an empty string, and the test goes on.
    std::string identityOf(DisplayID id) const {
        for (const auto& display : displays())
            if (display.id == id) return DisplayIdentity::of(display).rawValue;
        ADD_FAILURE() << "no display " << id;
        return {};
    }

    // The tables loaded into display `number` (index number - 1 in the default world); null
    // while the display shows its profile's own tables.
    static nlohmann::json loadedTables(const nlohmann::json& world, DisplayID number) {
        // Matches on the "number" field and not on the position. The null returned for an unknown
        // display equals the value of a display without loaded tables, so the recorded failure is
        // what tells the two apart when a test expects null.
        for (const auto& display : world["displays"])
            if (display["number"] == number) return display["gamma"]["tables"];
        ADD_FAILURE() << "no display " << number;
        return nullptr;
    }

    // Computes the tables the adjustment should give, 256 entries for each of three channels, and
    // compares them entry by entry. The object check comes first because a display with no loaded
    // tables has null here, which cannot be indexed by channel name.
    static void expectTables(const nlohmann::json& tables, const ColorAdjustment& adjustment) {
        ASSERT_TRUE(tables.is_object()) << tables.dump();
        const auto expected = makeTransferTables(adjustment, 256);
        const std::map<std::string, const std::vector<float>*> channels{
            {"red", &expected.red}, {"green", &expected.green}, {"blue", &expected.blue}};
        for (const auto& [name, values] : channels) {
            // The sizes must agree before the loop, since indexing a constant JSON array past its
            // end is undefined.
            ASSERT_EQ(tables[name].size(), values->size()) << name;
            for (std::size_t index = 0; index < values->size(); ++index) {
                // The tolerance covers the way through decimal text: the expected entries are
                // floats, the ones read back are doubles. A fatal assertion stops at the first
                // wrong entry instead of printing up to 768 of them.
                ASSERT_NEAR(tables[name][index].get<double>(), (*values)[index], 1e-6) << name << " " << index;
            }
        }
    }

    // Looks for the suite file itself and not for its folder, since the folder holds the lock as
    // well and may exist with no settings saved.
    bool preferencesFileExists() const { return std::filesystem::exists(defaultsDirectory / "com.pelloran.ulvo.json"); }
};

TEST_F(CLICommandsEndToEnd, EveryReadOnlyCommandAnswersInTextAndJSONAndWritesNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string textStart;
        std::string jsonCommand;
        std::string jsonType;
    };
    // The expected text is only a beginning, because what follows depends on identities and on the
    // state of the world. "read displays" is another way to ask for "list displays": its JSON
    // names the latter as the command.
    const std::vector<Case> cases{
        {{"list", "presets"}, "Presets:\n- neutral · Neutral · builtIn\n", "list presets", "presets"},
        {{"list", "scenes"}, "Scenes:\n- work · Work · builtIn · software-only\n", "list scenes", "scenes"},
        {{"list", "displays"},
         "Displays:\n- 1 · Built-in Display · Main · Built-in · selector: ",
         "list displays",
         "displays"},
        {{"read", "displays"}, "Displays:\n", "list displays", "displays"},
        {{"read", "settings"}, "Settings:\n- schema: 1\n", "read settings", "settings"},
        {{"read", "diagnostics"},
         "Diagnostics (CLI read-only):\n- source: cli-read-only\n- displays: 3\n",
         "read diagnostics",
         "diagnostics"},
    };
    const auto worldBefore = world();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.arguments[0] + " " + testCase.arguments[1]);
        const auto text = cli(testCase.arguments);
        EXPECT_EQ(text.exitStatus, 0) << text.standardError;
        EXPECT_EQ(text.standardError, "");
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix; a match further on gives npos, not 0.
        EXPECT_EQ(text.standardOutput.rfind(testCase.textStart, 0), 0u) << text.standardOutput;

        auto arguments = testCase.arguments;
        arguments.push_back("--json");
        const auto json = cli(arguments);
        ASSERT_EQ(json.exitStatus, 0) << json.standardError;
        const auto document = nlohmann::json::parse(json.standardOutput);
        EXPECT_EQ(document["schemaVersion"], 1);
        EXPECT_EQ(document["command"], testCase.jsonCommand);
        EXPECT_EQ(document["result"]["type"], testCase.jsonType);
    }

    // The items come in the order of the world's displays, so index 0 is display 1 and index 1 is
    // display 2. An external display has no "hardwareBrightness" key at all here, rather than a
    // null one.
    const auto listed = nlohmann::json::parse(cli({"list", "displays", "--json"}).standardOutput)["result"]["items"];
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0]["hardwareBrightness"], 0.75) << "the built-in panel's backlight level";
    EXPECT_FALSE(listed[1].contains("hardwareBrightness"));
    EXPECT_EQ(listed[1]["identityRawValue"], identityOf(2));

    EXPECT_FALSE(preferencesFileExists());
    // Only the displays are compared, so a change elsewhere in the world file would not fail this
    // check.
    EXPECT_EQ(world()["displays"], worldBefore["displays"]);
}

TEST_F(CLICommandsEndToEnd, ADamagedDefaultsFileIsReportedKeptAsideAndReadAsTheDefaults) {
    const std::string valid = R"({"version" : 1, "values" : {}})";
    // Each entry is damaged in a different way. 1e400 is well-formed JSON but larger than a double
    // can hold (about 1.8e308); the byte C3 opens a two-byte UTF-8 sequence that 28 cannot
    // continue; the truncated text loses its last three characters, "{}}"; and the nested arrays
    // are balanced, so it is their depth that a recursive parser would have to survive.
    const std::vector<std::pair<std::string, std::string>> damages = {
        {"a number beyond a double", R"({"version" : 1, "values" : {}, "x" : 1e400})"},
        {"text that is not UTF-8", "{\"version\" : 1, \"values\" : {\"\xC3\x28\" : 1}}"},
        {"truncated", valid.substr(0, valid.size() - 3)},
        {"100000 nested arrays", std::string(100000, '[') + std::string(100000, ']')},
    };
    const auto suiteFile = defaultsDirectory / "com.pelloran.ulvo.json";
    // Taken while no settings file exists yet. The output for each damaged file must equal this
    // one, which is how the test shows that the defaults were used.
    const auto defaultSettings = cli({"read", "settings"});
    ASSERT_EQ(defaultSettings.exitStatus, 0);
    for (const auto& [name, contents] : damages) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"read", "settings"}, {"list", "presets", "--json"}}) {
            SCOPED_TRACE(name + ": " + arguments[0] + " " + arguments[1]);
            // Each pass starts from an empty folder. Otherwise the copy set aside by the pass
            // before would still lie there, and the notice could not be tied to this damage and
            // this command.
            std::filesystem::remove_all(defaultsDirectory);
            std::filesystem::create_directories(defaultsDirectory);
            std::ofstream(suiteFile, std::ios::binary) << contents;

            const auto result = cli(arguments);
            EXPECT_EQ(result.exitStatus, 0) << result.standardError;
            // One line on standard error names the damaged file and where its copy is; with
            // --json the document says it instead, and standard error holds nothing.
            std::string notice = result.standardError;
            // The two commands are told apart by their first word: "read" runs as plain text,
            // "list" with --json. Both branches leave the sentence to check in `notice`, so the
            // checks on the file name and the copy below serve for either.
            if (arguments[0] == "read") {
                EXPECT_EQ(result.standardOutput, defaultSettings.standardOutput);
                EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1);
            } else {
                EXPECT_EQ(result.standardError, "");
                // Parsed without exceptions: text that is not JSON gives a discarded value, which
                // contains no "notices", so the assertion below fails with the output printed
                // instead of the test ending in a parse error.
                const auto document = nlohmann::json::parse(result.standardOutput, nullptr, false);
                ASSERT_TRUE(document.contains("notices")) << result.standardOutput;
                ASSERT_EQ(document["notices"].size(), 1u) << result.standardOutput;
                notice = document["notices"][0].get<std::string>();
            }
            EXPECT_NE(notice.find(suiteFile.string() + " was damaged"), std::string::npos) << notice;
            const auto copyAt = notice.find(suiteFile.string() + ".damaged-");
            ASSERT_NE(copyAt, std::string::npos) << notice;
            // The copy's path runs from the match to the next space, so this relies on a temporary
            // folder whose path has no spaces. The bytes kept in the copy must equal the damaged
            // ones exactly, hence the binary stream.
            const auto copy = notice.substr(copyAt, notice.find(' ', copyAt) - copyAt);
            std::ifstream kept(copy, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), contents);

            // Told once: the next command reads the defaults quietly.
            const auto again = cli(arguments);
            EXPECT_EQ(again.exitStatus, 0);
            EXPECT_EQ(again.standardError, "");
        }
    }
}

// A settings file that cannot be read at all is not a damaged one set aside: what it holds is
// still the user's, so `read settings` does not show the defaults in its place. Standard output
// says the settings could not be read, standard error names the file and what to do in the
// language of the command's refusals (Korean, head and detail alike), and the status is 3; JSON
// output is the failure document alone.
TEST_F(CLICommandsEndToEnd, ASettingsFileThatCannotBeReadIsAFailureNotTheDefaults) {
    const auto suiteFile = defaultsDirectory / "com.pelloran.ulvo.json";
    // Creates a folder where the settings file belongs, along with its parents. The expected
    // message names this cause, that it is a folder and not a file, so the outcome does not rest
    // on the permissions removed next, which would not hold back a root user.
    std::filesystem::create_directories(suiteFile);
    std::filesystem::permissions(suiteFile, std::filesystem::perms::none);
    const std::string message =
        "저장된 설정을 읽지 못해 보여 주지 않았습니다. 설정 파일 " + suiteFile.string() +
        "을(를) 읽지 못했습니다: 파일이 아니라 폴더입니다. 저장된 설정은 그대로 두고 그 위에 아무것도 저장하지 "
        "않습니다: 파일을 자신이 읽을 수 있게 바꾼(또는 기본값에서 다시 시작하려면 다른 곳으로 옮긴) 뒤 다시 "
        "시도하세요.";

    const auto text = cli({"read", "settings"});
    EXPECT_EQ(text.exitStatus, 3);
    EXPECT_EQ(text.standardOutput, "Settings: not shown, because the stored settings could not be read.\n");
    EXPECT_EQ(text.standardError, message + "\n");

    const auto json = cli({"read", "settings", "--json"});
    EXPECT_EQ(json.exitStatus, 3);
    EXPECT_EQ(json.standardOutput, "");
    // Compares the whole document, so a field added to the failure output fails here too.
    EXPECT_EQ(nlohmann::json::parse(json.standardError),
              (nlohmann::json{{"schemaVersion", 1}, {"error", true}, {"exitCode", 3}, {"message", message}}));
    EXPECT_TRUE(std::filesystem::is_directory(suiteFile)) << "left as it was";
}

TEST_F(CLICommandsEndToEnd, ExitCodesOfRefusedCommands) {
    enableAutomation();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Status 2 stands for a well-formed command that names something not found, such as preset
    // "sunset" or display 7. Status 1 stands for a command that is itself wrong: a missing target,
    // a missing value, or an option that does not belong to it.
    const std::vector<Case> cases{
        {{"apply-safe-preset", "sunset", "--display", "2"}, 2, "프리셋을 찾지 못했습니다: sunset"},
        {{"apply-safe-scene", "gaming", "--all-visible"}, 2, "작업 모드를 찾지 못했습니다: gaming"},
        {{"apply-safe-preset", "night", "--display", "7"}, 2, "디스플레이를 찾지 못했습니다: 7"},
        {{"apply-safe-preset", "night", "--display", "vendor-1-model-1-serial-1-external"},
         2,
         "디스플레이를 찾지 못했습니다: vendor-1-model-1-serial-1-external"},
        {{"apply-safe-preset", "night"}, 1, "apply-safe-preset에는 --display 또는 --all-visible 대상이 필요합니다."},
        {{"apply-safe-scene", "--all-visible"}, 1, "apply-safe-scene에는 작업 모드 id 또는 이름이 하나 필요합니다."},
        {{"apply-safe-preset", "night", "--display"}, 1, "알 수 없는 옵션: --display requires a value"},
        {{"list"}, 1, "list 대상이 필요합니다. presets, scenes, displays 중 하나를 사용하세요."},
        {{"read", "settings", "--file", "x"},
         1,
         "read 명령에서는 --display/--all-visible/--file 옵션을 사용할 수 없습니다."},
        {{"preview", "import-plan"}, 1, "preview import-plan에는 --file <settings-json> 옵션이 필요합니다."},
    };
    for (const auto& testCase : cases) {
        std::string described;
        for (const auto& argument : testCase.arguments) described += argument + " ";
        SCOPED_TRACE(described);
        const auto text = cli(testCase.arguments);
        EXPECT_EQ(text.exitStatus, testCase.status);
        EXPECT_EQ(text.standardError, testCase.message + "\n");
        EXPECT_EQ(text.standardOutput, "");

        auto arguments = testCase.arguments;
        arguments.push_back("--json");
        const auto json = cli(arguments);
        // "--display" takes "--json" as its value; that case stays a plain-text error.
        if (testCase.message.find("requires a value") != std::string::npos) continue;
        EXPECT_EQ(json.exitStatus, testCase.status);
        const auto error = nlohmann::json::parse(json.standardError);
        EXPECT_EQ(error["exitCode"], testCase.status);
        EXPECT_EQ(error["message"], testCase.message);
    }
    // Checked once after all cases, in both output forms. This also covers the run left out of the
    // JSON checks above, where "--json" was taken as the display: it must have applied nothing
    // either.
    EXPECT_TRUE(savedAdjustments().empty());
    const auto worldAfter = world();
    for (const auto& display : worldAfter["displays"]) EXPECT_TRUE(display["gamma"]["tables"].is_null());
}

TEST_F(CLICommandsEndToEnd, ADamagedWorldEndsACommandWithStatusThreeNamingTheFile) {
    ASSERT_EQ(sim({"show"}).exitStatus, 0);
    // One text stops in the middle of an object, the other is a number no double can hold. The
    // order matters to the check after the loop, which expects the last of them, "1e400", still in
    // the file.
    for (const std::string& damaged : {std::string("{\"displays\": [{\"number\": 1"), std::string("1e400")}) {
        SCOPED_TRACE(damaged);
        std::ofstream(worldPath, std::ios::trunc) << damaged;

        const auto text = cli({"list", "displays"});
        EXPECT_EQ(text.exitStatus, 3);
        EXPECT_EQ(text.standardOutput, "");
        EXPECT_NE(text.standardError.find(worldPath + " is not a valid world file"), std::string::npos)
            << text.standardError;

        const auto json = cli({"list", "displays", "--json"});
        EXPECT_EQ(json.exitStatus, 3);
        EXPECT_EQ(json.standardOutput, "");
        const auto error = nlohmann::json::parse(json.standardError);
        EXPECT_EQ(error["exitCode"], 3);
        EXPECT_NE(error["message"].get<std::string>().find(worldPath), std::string::npos) << json.standardError;
    }
    // The file is left for the user to look at or reset.
    std::ifstream in(worldPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1e400");
}

TEST_F(CLICommandsEndToEnd, SafePresetByNumberLoadsTheTablesAndSavesTheValues) {
    enableAutomation();
    const auto result = cli({"apply-safe-preset", "night", "--display", "2"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "Safe preset applied: Night (1 display(s))\n");

    const auto after = world();
    expectTables(loadedTables(after, 2), builtInPreset("night").adjustment);
    EXPECT_TRUE(loadedTables(after, 1).is_null());
    EXPECT_TRUE(loadedTables(after, 3).is_null());
    // The whole map is compared, so an entry for display 1 or 3 would fail the test as surely as a
    // wrong value for display 2.
    EXPECT_EQ(savedAdjustments(),
              (std::map<std::string, ColorAdjustment>{{identityOf(2), builtInPreset("night").adjustment}}));
    EXPECT_EQ(preferencesStore().loadResult().preferences.urlPresetAutomationEnabled, true)
        << "the rest of the record is kept";
}

TEST_F(CLICommandsEndToEnd, SafeSceneByIdentityAnswersInJSON) {
    enableAutomation();
    const std::string office = identityOf(3);
    // The scene is given by its name, "Work", and not by its id, and the identity has a space on
    // each side. Both must still be resolved: the answer below carries the id "work" and the
    // identity without the spaces.
    const auto result = cli({"apply-safe-scene", "Work", "--display", " " + office + " ", "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const auto document = nlohmann::json::parse(result.standardOutput);
    EXPECT_EQ(document["command"], "apply-safe-scene");
    // There are two levels with the same name: the outer "applied" describes the result as a
    // whole, with its scene, and the inner one lists the displays that took the values.
    const auto& applied = document["result"]["applied"];
    EXPECT_EQ(applied["scene"]["id"], "work");
    EXPECT_EQ(applied["applied"],
              (nlohmann::json::array({{{"id", 3}, {"name", "Ulvo Office 24"}, {"identityRawValue", office}}})));

    const auto work = *builtInScene("work").adjustment(office);
    expectTables(loadedTables(world(), 3), work);
    EXPECT_EQ(savedAdjustments(), (std::map<std::string, ColorAdjustment>{{office, work}}));
}

TEST_F(CLICommandsEndToEnd, LookAlikeDisplaysAreSavedUnderTheKeysTheApplicationReads) {
    enableAutomation();
    // Display 2 becomes a second "Ulvo Office 24" without a serial number: both externals now
    // share one identity raw value.
    editWorld([](nlohmann::json& value) {
        // Index 1 is display 2 and index 2 is display 3. The "number" field is not copied, so the
        // twins can still be addressed by display id, which the refusal below tells the user to
        // use.
        auto& reference = value["displays"][1];
        const auto& office = value["displays"][2];
        for (const char* field : {"name", "vendor", "model", "serial"}) reference[field] = office[field];
    });
    const std::string shared = identityOf(3);
    ASSERT_EQ(identityOf(2), shared);

    const auto ambiguous = cli({"apply-safe-preset", "night", "--display", shared});
    EXPECT_EQ(ambiguous.exitStatus, 1);
    EXPECT_EQ(
        ambiguous.standardError.rfind("디스플레이 식별자가 중복됩니다. display id를 사용하세요: Ulvo Office 24 (", 0),
        0u)
        << ambiguous.standardError;

    const auto result = cli({"apply-safe-preset", "movie", "--all-visible"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "Safe preset applied: Movie (3 display(s))\n");
    const auto movie = builtInPreset("movie").adjustment;
    const auto after = world();
    for (const DisplayID number : {1u, 2u, 3u}) expectTables(loadedTables(after, number), movie);

    const auto visible = displays();
    std::map<std::string, ColorAdjustment> expected;
    for (const auto& display : visible) {
        // The expected keys come from the application's own keying rule, given the full list of
        // displays, because whether a display has a twin can only be decided against the others.
        expected[DisplayAdjustmentKeying::decision(display, visible, {}).storageKey] = movie;
    }
    const auto saved = savedAdjustments();
    EXPECT_EQ(saved, expected);
    // The equality above is not enough: if the rule gave both twins one key, `expected` would also
    // shrink to two entries and still match. The count shows that there are three separate keys.
    EXPECT_EQ(saved.size(), 3u) << "each look-alike keeps its own values";
    EXPECT_EQ(saved.count(shared), 0u) << "not under the identity both twins share";
}

TEST_F(CLICommandsEndToEnd, ADisplayThatRefusesTheTablesFailsAloneWithStatusThree) {
    enableAutomation();
    // Index 2 is display 3. The simulated error number comes back in the messages below as code
    // 1001, in the text and in the JSON alike.
    editWorld([](nlohmann::json& value) { value["displays"][2]["faults"]["gammaSetError"] = 1001; });

    const auto result = cli({"apply-safe-preset", "coding", "--all-visible"});
    // One failed display is enough for status 3, although the other two were set and saved.
    // Standard output still reports the part that succeeded.
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardError, "Some displays failed: Ulvo Office 24\nUlvo Office 24: Could not change the screen "
                                    "settings. Try again shortly. (code 1001)\n");
    EXPECT_EQ(result.standardOutput, "Safe preset applied to 2 display(s); 1 failed.\n");

    const auto coding = builtInPreset("coding").adjustment;
    const auto after = world();
    expectTables(loadedTables(after, 1), coding);
    expectTables(loadedTables(after, 2), coding);
    EXPECT_TRUE(loadedTables(after, 3).is_null());
    const auto saved = savedAdjustments();
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.count(identityOf(3)), 0u);

    const auto json = cli({"apply-safe-preset", "coding", "--display", "3", "--json"});
    EXPECT_EQ(json.exitStatus, 3);
    // A display that fails is part of the command's result, so the JSON is on standard output; a
    // refused command puts its error document on standard error instead.
    const auto failed = nlohmann::json::parse(json.standardOutput)["result"]["applied"]["failed"];
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["message"], "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1001)");
}

// The real executable killed (SIGKILL, through the test seam ULVO_TEST_KILL_AT_STEP) as
// apply-safe-preset completes each of its steps, night on all three displays with neutral saved.
// Until the next command that writes, the displays are said to be unknown: `list displays` says so
// beside its answer, and drift marks each as drifting, in its text and its JSON alike. The next
// command of any kind that writes repairs all three, whichever displays it is about itself, and
// says whether it finished or undid the killed apply; afterwards every screen shows what is saved.
TEST_F(CLICommandsEndToEnd, ASafeApplyKilledAtAnyStepIsReportedAndRepairedByTheNextCommand) {
    struct KillCase {
        std::string step;
        // Whether the killed apply's values had reached the saved values.
        bool reachedSavedValues;
        // The next command, and the display it sets and to what (display 2 in the table below).
        std::vector<std::string> next;
        // A status other than 0 does not mean that the repair was left out: the rollback here ends
        // with 3, and must still repair the displays and say so.
        int nextStatus;
    };
    const auto gamma12 = (dir / "g12.toml").string();
    // Names display 2 only. The file serves two ends: as the plan that drift compares with, which
    // is why one change is expected there, and as the configuration that one of the next commands
    // applies.
    std::ofstream(gamma12) << "[[display]]\ndisplayID = 2\ngamma = 1.2\n";
    // In the first three cases the kill comes before the new values are saved, so the repair goes
    // back to the neutral state. In the last one the values are already saved, so the repair
    // brings the screens forward to them.
    const std::vector<KillCase> cases{
        {"intent-saved", false, {"apply-safe-preset", "coding", "--display", "2"}, 0},
        {"table-written", false, {"display-config", "apply", "--file", gamma12}, 0},
        {"table-written:3", false, {"display-config", "rollback"}, 3},
        {"values-saved", true, {"apply-safe-scene", "work", "--display", "2"}, 0},
    };
    const auto night = builtInPreset("night").adjustment;
    const std::vector<std::string> names{"Built-in Display", "Ulvo Reference 27", "Ulvo Office 24"};
    for (const auto& kill : cases) {
        SCOPED_TRACE("killed after " + kill.step);
        // Both the preferences and the world go, so that a repair in one round cannot help the
        // next. Automation is switched on after this, since the switch lies in the folder just
        // removed.
        std::filesystem::remove_all(defaultsDirectory);
        std::filesystem::remove(worldPath);
        enableAutomation();

        auto killing = environment();
        killing["ULVO_TEST_KILL_AT_STEP"] = "apply-safe-preset:" + kill.step;
        const auto killed =
            runCommand({ULVO_EXECUTABLE, "cli", "apply-safe-preset", "night", "--all-visible"}, killing);
        // A status of -1 is how a process ended by a signal shows here. Without this check a step
        // name that no longer matches would let the apply run to its end, and the rest would test
        // nothing.
        ASSERT_EQ(killed.exitStatus, -1) << "the command was not killed: " << killed.standardError;

        // Commands that write nothing say what is unknown, and change nothing.
        const auto worldAfterKill = world();
        const auto listed = cli({"list", "displays"});
        EXPECT_EQ(listed.exitStatus, 0) << listed.standardError;
        for (const auto& name : names) {
            EXPECT_NE(listed.standardError.find(name + ": an interrupted apply-safe-preset may have left its screen "
                                                       "apart from its saved values"),
                      std::string::npos)
                << listed.standardError;
        }
        const auto drift = cli({"display-config", "drift", "--file", gamma12});
        EXPECT_EQ(drift.exitStatus, 0) << drift.standardError;
        EXPECT_NE(drift.standardOutput.find("\ndrift: Ulvo Reference 27: an interrupted apply-safe-preset"),
                  std::string::npos)
            << drift.standardOutput;
        EXPECT_EQ(drift.standardOutput.find("unknown"), std::string::npos) << "one word, as in the JSON";
        const auto driftJSON = cli({"display-config", "drift", "--file", gamma12, "--json"});
        const auto driftDocument = nlohmann::json::parse(driftJSON.standardOutput);
        ASSERT_EQ(driftDocument["result"]["displayConfig"]["plan"]["changes"].size(), 1u) << driftJSON.standardOutput;
        EXPECT_EQ(driftDocument["result"]["displayConfig"]["plan"]["changes"][0]["status"], "drift");
        EXPECT_EQ(world(), worldAfterKill);

        // The next command that writes repairs every display the killed one was writing.
        const auto next = cli(kill.next);
        EXPECT_EQ(next.exitStatus, kill.nextStatus) << next.standardError;
        // The sentence names all three displays although the next command sets display 2 at most,
        // which shows that the repair follows what the killed command was writing.
        const std::string said = "An interrupted apply-safe-preset was " +
                                 std::string(kill.reachedSavedValues ? "finished" : "undone") +
                                 " for Built-in Display, Ulvo Reference 27 and Ulvo Office 24";
        EXPECT_NE(next.standardError.find(said), std::string::npos) << next.standardError;

        // Every screen shows what is saved, and nothing is left to report.
        const auto saved = savedAdjustments();
        const auto after = world();
        for (const DisplayID number : {1u, 2u, 3u}) {
            SCOPED_TRACE("display " + std::to_string(number));
            const auto found = saved.find(identityOf(number));
            // Display 2 is left out because the next command may have given it values of its own.
            // The others show the repair alone: with "values-saved" displays 1 and 3 hold night,
            // and in the undone cases they have no saved entry.
            if (number != 2) {
                EXPECT_EQ(found != saved.end(), kill.reachedSavedValues);
                if (kill.reachedSavedValues && found != saved.end()) {
                    EXPECT_EQ(found->second, night);
                }
            }
            // No saved entry counts as the neutral adjustment. A display may show that in two
            // ways, with its own tables (null) or with loaded tables that are neutral; null is
            // accepted only when the saved values are neutral too.
            const auto shown = found == saved.end() ? ColorAdjustment{} : found->second;
            const auto tables = loadedTables(after, number);
            if (tables.is_null()) {
                EXPECT_EQ(shown, ColorAdjustment{}) << "shows its own tables while its saved values are not neutral";
            } else {
                expectTables(tables, shown);
            }
        }
        const auto listedAfter = cli({"list", "displays"});
        EXPECT_EQ(listedAfter.standardError, "");
    }
}

TEST_F(CLICommandsEndToEnd, ImportPreviewReadsTheDocumentAndSavesNothing) {
    Preferences exported = Preferences::defaults();
    exported.displayAdjustments = {{identityOf(2), ColorAdjustment{.softwareBrightness = 0.9}}};
    exported.urlPresetAutomationEnabled = true;
    const auto encoded = SettingsDocumentCoder().encode(
        SettingsDocument::exporting(exported, Date(std::chrono::seconds(1'800'000'000))));
    ASSERT_TRUE(encoded.succeeded());
    const auto valid = dir / "Ulvo-Settings.json";
    std::ofstream(valid, std::ios::binary) << encoded.text;
    const auto oversize = dir / "big.json";
    // Padded with spaces to 1,048,577 bytes, one more than 1 MiB. Trailing spaces are allowed in
    // JSON, so the size is the only thing wrong with this file.
    std::ofstream(oversize, std::ios::binary) << encoded.text << std::string(1'048'577 - encoded.text.size(), ' ');
    // A folder opens but cannot be read as a file, whoever runs the tests.
    const auto unreadable = dir / "folder.json";
    std::filesystem::create_directory(unreadable);
    const auto worldBefore = world();

    const auto text = cli({"preview", "import-plan", "--file", valid.string()});
    ASSERT_EQ(text.exitStatus, 0) << text.standardError;
    std::istringstream lines(text.standardOutput);
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);) read.push_back(line);
    ASSERT_EQ(read.size(), 5u) << text.standardOutput;
    EXPECT_EQ(read[0], "Settings import preview:");
    EXPECT_EQ(read[1], "- 가져오기 전 미리보기");
    EXPECT_EQ(read[3], "- entries: 4");
    EXPECT_EQ(read[4], "This preview command saved no settings and called no display APIs.");

    const auto json = cli({"preview", "import-plan", "--json", "--file", valid.string()});
    ASSERT_EQ(json.exitStatus, 0) << json.standardError;
    const auto plan = nlohmann::json::parse(json.standardOutput)["result"]["changePlan"];
    EXPECT_EQ(plan["entryCount"], 4);
    EXPECT_EQ(plan["entries"][2]["id"], "display-1");
    EXPECT_EQ(plan["entries"][2]["targetLabel"], "현재 디스플레이 1");
    // The plan calls the display by a position, "display-1", and its identity must not appear
    // anywhere in the output.
    EXPECT_EQ(json.standardOutput.find(identityOf(2)), std::string::npos);

    const auto big = cli({"preview", "import-plan", "--file", oversize.string()});
    EXPECT_EQ(big.exitStatus, 1);
    EXPECT_EQ(big.standardError.rfind("설정 파일이 너무 큽니다.", 0), 0u) << big.standardError;

    const auto folder = cli({"preview", "import-plan", "--file", unreadable.string()});
    EXPECT_EQ(folder.exitStatus, 1) << "a folder is the wrong argument, not a missing file";
    EXPECT_EQ(folder.standardError.rfind("설정 파일을 읽지 못했습니다: " + unreadable.string() +
                                             " — it is a folder, not a settings file",
                                         0),
              0u)
        << folder.standardError;
    // A path with nothing there gives status 2, as other things not found do, while the oversize
    // file and the folder above give 1.
    const auto missing = cli({"preview", "import-plan", "--json", "--file", (dir / "missing.json").string()});
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_EQ(nlohmann::json::parse(missing.standardError)["exitCode"], 2);

    EXPECT_FALSE(preferencesFileExists());
    EXPECT_EQ(world()["displays"], worldBefore["displays"]);
}

} // namespace
} // namespace ulvo
