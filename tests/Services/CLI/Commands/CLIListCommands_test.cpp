/*
 * Checks the list and read commands: presets, scenes, displays, the settings summary and the
 * diagnostics, each as text and as JSON. A test fills the fixture's fake preferences and display
 * provider, runs a command through a newly made CLI, and compares the captured output, the exit
 * status and the counters of what was loaded, changed or asked. The two commands are tested
 * together because they share their argument rules and, for displays, the same report. Later tests
 * cover what is told beside a report, such as blocked monitor access or damaged settings, and the
 * case where the settings cannot be read and the report is withheld. Output is cleared between
 * runs, since most checks compare it whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/CLI/Commands/CLICommandFixture.h"

namespace ulvo {
namespace {

using test::builtInDisplay;
using test::externalDisplay;

class CLIListCommandsTest : public test::CLICommandFixture {
protected:
    // The arguments start after the command word: "list presets --json" is passed here as presets
    // and --json.
    std::int32_t list(const std::vector<std::string>& arguments) { return makeCLI().handleList(arguments); }
    std::int32_t read(const std::vector<std::string>& arguments) { return makeCLI().handleRead(arguments); }

    // The write counts are reset with the texts, so a later check of one write speaks of the
    // latest run alone.
    void clearOutput() {
        standardOutput.clear();
        standardError.clear();
        outputWrites = errorWrites = 0;
    }
};

// Whether a row expects JSON is not stored; the loop works it out from the arguments.
struct ArgumentCase {
    std::string command;
    std::vector<std::string> arguments;
    std::string message;
};

TEST_F(CLIListCommandsTest, ArgumentErrorsAreUsageErrorsCheckedInOrder) {
    const std::string listOptions = "list 명령에서는 --display/--all-visible/--file 옵션을 사용할 수 없습니다.";
    const std::string readOptions = "read 명령에서는 --display/--all-visible/--file 옵션을 사용할 수 없습니다.";
    // The rows follow the order of the checks: no target, extra arguments, unknown options,
    // options these commands refuse, unknown target. An option that lacks its value counts as
    // unknown, so the last --file in the --verbose row is listed beside it. A --display value of
    // blanks is still refused as a given option, and target names are case-sensitive: Presets is
    // not presets.
    const std::vector<ArgumentCase> cases{
        {"list", {}, "list 대상이 필요합니다. presets, scenes, displays 중 하나를 사용하세요."},
        {"read", {"--json"}, "read 대상이 필요합니다. settings, displays, diagnostics 중 하나를 사용하세요."},
        {"list", {"presets", "scenes"}, "list 명령 인자가 너무 많습니다: scenes"},
        // Extra arguments come before unknown options.
        {"read", {"settings", "a", "-b", "--zz"}, "read 명령 인자가 너무 많습니다: a -b"},
        {"list", {"presets", "--display"}, "알 수 없는 옵션: --display requires a value"},
        {"list", {"presets", "--verbose", "--file", "a", "--file"}, "알 수 없는 옵션: --verbose --file"},
        {"list", {"presets", "--file", "settings.json"}, listOptions},
        // Options are refused before the target is looked at.
        {"list", {"monitors", "--display", "1"}, listOptions},
        {"read", {"settings", "--all-visible"}, readOptions},
        {"read", {"displays", "--display", "  "}, readOptions},
        {"list", {"Presets"}, "알 수 없는 list 대상입니다: Presets"},
        {"read", {"presets"}, "알 수 없는 read 대상입니다: presets"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.command + " / " + testCase.message);
        clearOutput();
        const auto status = testCase.command == "list" ? list(testCase.arguments) : read(testCase.arguments);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(standardOutput, "");
        // With --json an argument error is a JSON document too, even when the target itself is
        // missing.
        const bool json =
            std::find(testCase.arguments.begin(), testCase.arguments.end(), "--json") != testCase.arguments.end();
        if (json) {
            // Comparing the whole object also rules out extra keys.
            EXPECT_EQ(errorJSON(),
                      (nlohmann::json{
                          {"schemaVersion", 1}, {"error", true}, {"exitCode", 1}, {"message", testCase.message}}));
        } else {
            EXPECT_EQ(standardError, testCase.message + "\n");
        }
        // The message goes out in one write rather than in pieces.
        EXPECT_EQ(errorWrites, 1);
    }
    // No row gets as far as loading the settings, so a mistyped command gives the same answer
    // whatever is stored.
    EXPECT_EQ(preferences->loadCount, 0);
}

TEST_F(CLIListCommandsTest, PresetListShowsBuiltInsThenCustomPresets) {
    preferences->stored.customPresets = {
        test::customPreset("c0ffee", "Late Shift", ColorAdjustment{.softwareBrightness = 0.8, .warmth = 0.3})};

    ASSERT_EQ(list({"presets"}), 0);
    // The whole text is compared, so the order of the built-in presets and the place of the custom
    // one after them are part of the contract.
    EXPECT_EQ(standardOutput, "Presets:\n"
                              "- neutral · Neutral · builtIn\n"
                              "- coding · Coding · builtIn\n"
                              "- night · Night · builtIn\n"
                              "- movie · Movie · builtIn\n"
                              "- bright-room · Bright Room · builtIn\n"
                              "- blue-overlay-relief · Blue Overlay Relief · builtIn\n"
                              "- c0ffee · Late Shift · custom\n");
    EXPECT_EQ(outputWrites, 1);

    clearOutput();
    // The option stands before the target here; both orders have to work.
    ASSERT_EQ(list({"--json", "presets"}), 0);
    const auto document = outputJSON();
    EXPECT_EQ(document["command"], "list presets");
    EXPECT_EQ(document["result"]["type"], "presets");
    const auto& items = document["result"]["items"];
    // Six built-in presets and one custom make seven, so index 6 is the custom one.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[6]["kind"], "custom");
    EXPECT_EQ(items[6]["adjustment"]["softwareBrightness"], 0.8);
    // The preset was made without an output filter, yet the document writes the field out with its
    // default.
    EXPECT_EQ(items[6]["adjustment"]["outputFilter"], "none");
    EXPECT_EQ(standardOutput.back(), '\n');
    // Listing must leave the stored settings as they were.
    EXPECT_EQ(preferences->mutationCount, 0);
}

TEST_F(CLIListCommandsTest, SceneListMarksScenesWithSavedHardwareActions) {
    // The arguments nullopt and 1 come back below as hasFallbackAdjustment false and
    // hardwareActionCount 1.
    preferences->stored.customScenes = {test::customScene("desk", "Desk", std::nullopt, {}, 1)};

    ASSERT_EQ(list({"scenes"}), 0);
    // The first and last lines are enough here: one scene without hardware actions and one with
    // them. The built-in scenes between are left open.
    EXPECT_EQ(standardOutput.rfind("Scenes:\n- work · Work · builtIn · software-only\n", 0), 0u) << standardOutput;
    EXPECT_TRUE(standardOutput.ends_with("- desk · Desk · custom · saved hardware actions present (not executed)\n"))
        << standardOutput;

    clearOutput();
    ASSERT_EQ(list({"scenes", "--json"}), 0);
    const auto items = outputJSON()["result"]["items"];
    // Five built-in scenes and the custom one, which comes last at index 5.
    ASSERT_EQ(items.size(), 6u);
    // softwareOnly is false because one hardware action is saved. The object is compared whole, so
    // nothing more about the scene may be listed.
    EXPECT_EQ(items[5], (nlohmann::json{{"id", "desk"},
                                        {"name", "Desk"},
                                        {"kind", "custom"},
                                        {"softwareOnly", false},
                                        {"hardwareActionCount", 1},
                                        {"hasFallbackAdjustment", false}}));
}

TEST_F(CLIListCommandsTest, DisplayListGivesEachDisplayItsSelector) {
    auto builtIn = builtInDisplay(1);
    // A brightness is set on this display alone, so the JSON checks below can tell a known value
    // from an unknown one.
    builtIn.hardwareBrightness = 0.5;
    const auto external = externalDisplay(4, "Studio", 77, {1512, 0, 2560, 1440});
    displayProvider->displays = {builtIn, external};

    ASSERT_EQ(list({"displays"}), 0);
    // The selector is the display's stored identity. For the external display it is spelled out,
    // with its serial 77 in it, so a change to the identity format fails here too.
    EXPECT_EQ(standardOutput, "Displays:\n"
                              "- 1 · Built-in Display · Main · Built-in · selector: " +
                                  DisplayIdentity::of(builtIn).rawValue +
                                  "\n"
                                  "- 4 · Studio · selector: vendor-1234-model-5678-serial-77-external\n");
    // One query for the whole list, not one for each display.
    EXPECT_EQ(displayProvider->brightnessRequests, std::vector<bool>{true});

    clearOutput();
    ASSERT_EQ(list({"displays", "--json"}), 0);
    // Kept before clearing, so the read form can be compared byte for byte. The command name
    // inside the document therefore stays "list displays" whichever command was typed.
    const std::string listed = standardOutput;
    clearOutput();
    ASSERT_EQ(read({"displays", "--json"}), 0);
    EXPECT_EQ(standardOutput, listed) << "read displays is the same report, command name included";

    const auto document = outputJSON();
    EXPECT_EQ(document["command"], "list displays");
    const auto& items = document["result"]["items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["hardwareBrightness"], 0.5);
    EXPECT_EQ(items[0]["hasReliableSerial"], false);
    // An unknown brightness leaves the key out instead of writing null or 0.
    EXPECT_FALSE(items[1].contains("hardwareBrightness"));
    EXPECT_EQ(items[1]["identityRawValue"], "vendor-1234-model-5678-serial-77-external");
    EXPECT_EQ(items[1]["title"], "Studio");
}

TEST_F(CLIListCommandsTest, TwoDisplaysOfOneNameAreListedApart) {
    // With serial 0 and the same make, nothing in the identity tells the twins apart; the
    // connector does so in the shown name.
    auto left = externalDisplay(2, "Twin", 0, {0, 0, 1920, 1080});
    auto right = externalDisplay(3, "Twin", 0, {1920, 0, 1920, 1080});
    left.connector = "DP-1";
    right.connector = "DP-2";
    displayProvider->displays = {left, right};

    ASSERT_EQ(list({"displays"}), 0);
    // Taken from the left display but expected on both lines, so the test also requires that the
    // two identities are equal.
    const std::string selector = DisplayIdentity::of(left).rawValue;
    EXPECT_EQ(standardOutput, "Displays:\n"
                              "- 2 · Twin (DP-1) · selector: " +
                                  selector +
                                  "\n"
                                  "- 3 · Twin (DP-2) · selector: " +
                                  selector + "\n");
    clearOutput();
    ASSERT_EQ(list({"displays", "--json"}), 0);
    const auto document = outputJSON();
    const auto& items = document["result"]["items"];
    ASSERT_EQ(items.size(), 2u);
    // The connector is added in the JSON name as well, while identityRawValue stays shared.
    EXPECT_EQ(items[0]["name"], "Twin (DP-1)");
    EXPECT_EQ(items[1]["name"], "Twin (DP-2)");
    EXPECT_EQ(items[0]["identityRawValue"], items[1]["identityRawValue"]) << "the stored identity is unchanged";
}

TEST_F(CLIListCommandsTest, NoActiveDisplayGivesOnlyTheHeaderOrAnEmptyList) {
    // No displays are set up. An empty list is a valid answer with status 0, not a failure.
    ASSERT_EQ(list({"displays"}), 0);
    EXPECT_EQ(standardOutput, "Displays:\n");
    clearOutput();
    ASSERT_EQ(read({"displays", "--json"}), 0);
    // The items key must be there as an empty array, so a reader can loop over it without a
    // special case.
    EXPECT_EQ(outputJSON()["result"], (nlohmann::json{{"type", "displays"}, {"items", nlohmann::json::array()}}));
}

TEST_F(CLIListCommandsTest, SettingsSummaryReportsCountsAndSwitches) {
    // A reference into the fake store: the change to the group ID further down reaches the next
    // run through it.
    auto& stored = preferences->stored;
    stored.textSize = TextSize::extraLarge;
    stored.appearance = Appearance::dark;
    stored.autoApplyEnabled = false;
    stored.brightnessSyncEnabled = true;
    stored.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{"a", 0.1}, {"b", -0.1}};
    stored.sceneHotKeysEnabled = true;
    // Entries are counted by key, so adjustments left at their default values still count, three
    // here.
    stored.displayAdjustments = {{"x", ColorAdjustment{}}, {"y", ColorAdjustment{}}, {"z", ColorAdjustment{}}};
    stored.customPresets = {test::customPreset("p", "P")};

    ASSERT_EQ(read({"settings"}), 0);
    // Schema and software color correction are not set above and show the defaults. The last line
    // packs four counts in the order its label gives them, so one custom preset reads 1/0/0/0.
    EXPECT_EQ(standardOutput, "Settings:\n"
                              "- schema: 1\n"
                              "- text size: extraLarge\n"
                              "- appearance: dark\n"
                              "- auto apply: off\n"
                              "- software color correction: on\n"
                              "- brightness sync: on\n"
                              "- brightness sync calibration offsets: 2\n"
                              "- scene hotkeys: on\n"
                              "- saved display adjustments: 3\n"
                              "- custom presets/scenes/groups/setup: 1/0/0/0\n");

    clearOutput();
    ASSERT_EQ(read({"settings", "--json"}), 0);
    auto document = outputJSON();
    EXPECT_EQ(document["command"], "read settings");
    EXPECT_EQ(document["result"]["type"], "settings");
    // Without a sync group the key is left out; it appears in the next run, once an ID is stored.
    EXPECT_FALSE(document["result"]["settings"].contains("brightnessSyncGroupID"));
    EXPECT_EQ(document["result"]["settings"]["savedAdjustmentCount"], 3);

    stored.brightnessSyncGroupID = "group-1";
    clearOutput();
    ASSERT_EQ(read({"settings", "--json"}), 0);
    EXPECT_EQ(outputJSON()["result"]["settings"]["brightnessSyncGroupID"], "group-1");
    EXPECT_EQ(preferences->mutationCount, 0);
}

TEST_F(CLIListCommandsTest, DiagnosticsNeverNameTheDisplays) {
    // The names and the serial 55 are there to be found if they leak. The last display has ID 7
    // but stands third, which separates numbering by place from numbering by ID.
    displayProvider->displays = {builtInDisplay(1), externalDisplay(2, "Secret Lab Panel", 55, {0, 0, 10, 10}),
                                 externalDisplay(7, "Other Panel", 0, {10, 0, 10, 10})};
    preferences->stored.softwareColorCorrectionEnabled = false;

    ASSERT_EQ(read({"diagnostics"}), 0);
    EXPECT_EQ(standardOutput, "Diagnostics (CLI read-only):\n"
                              "- source: cli-read-only\n"
                              "- displays: 3\n"
                              "- saved display adjustments: 0\n"
                              "- custom presets/scenes/groups/setup: 0/0/0/0\n"
                              "- auto apply: on\n"
                              "- software color correction: off\n"
                              "- brightness sync: off\n"
                              "- brightness sync calibration offsets: 0\n"
                              "- scene hotkeys: off\n");

    clearOutput();
    ASSERT_EQ(read({"diagnostics", "--json"}), 0);
    // "Secret" would give away the name and "vendor-" an identity.
    EXPECT_EQ(standardOutput.find("Secret"), std::string::npos);
    EXPECT_EQ(standardOutput.find("vendor-"), std::string::npos);
    const auto diagnostics = outputJSON()["result"]["diagnostics"];
    EXPECT_EQ(diagnostics["displayCount"], 3);
    // Title and name are both replaced by the place in the list. Comparing the whole object keeps
    // an identity key out, and hasReliableSerial tells that a serial exists without giving it.
    EXPECT_EQ(diagnostics["displays"][1], (nlohmann::json{{"title", "Display 2"},
                                                          {"name", "Display 2"},
                                                          {"hasReliableSerial", true},
                                                          {"isMain", false},
                                                          {"isBuiltin", false}}));
    // ID 7 becomes "Display 3": the number is the place in the list.
    EXPECT_EQ(diagnostics["displays"][2]["title"], "Display 3");
    EXPECT_EQ(diagnostics["displays"][0]["isBuiltin"], true);
    // Two runs, one query each, both recorded as false, where the display list above records true.
    EXPECT_EQ(displayProvider->brightnessRequests, (std::vector<bool>{false, false}));
}

// When this computer keeps the user from the monitors' buses, the diagnostics say which file, why
// and what to do for the way Ulvo was installed, in text and JSON; a machine with only its built-in
// panel is not asked, and a machine where access is fine says so in one line.
TEST_F(CLIListCommandsTest, DiagnosticsNameTheAccessThatKeepsMonitorsOut) {
    const platform::AccessProblem denied{platform::AccessProblemKind::permissionDenied, "/dev/i2c-5",
                                         platform::AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt};
    // The same problem and the same remedy; the installed files are the sole difference, so they
    // alone must switch the advice from installing the rule to logging in again.
    auto deniedWithPackage = denied;
    deniedWithPackage.installedUdevRule = "/usr/lib/udev/rules.d/60-ulvo-i2c.rules";
    deniedWithPackage.installedModuleFile = "/usr/lib/modules-load.d/ulvo-i2c-dev.conf";
    const std::string sourceBuildWords =
        "No permission to open /dev/i2c-5. Ulvo's udev rule (60-ulvo-i2c.rules) is not installed where udev reads it "
        "(udev does not read it under /usr/local or ~/.local): install it with sudo cmake --install build "
        "--component access --prefix /usr in Ulvo's source folder, then run sudo udevadm trigger.";
    const std::string packageWords =
        "No permission to open /dev/i2c-5. Ulvo's udev rule is installed (/usr/lib/udev/rules.d/60-ulvo-i2c.rules). "
        "It gives access to the user logged in at this computer (the local seat), and takes effect after a new login "
        "or sudo udevadm trigger.";
    const std::string worksLine = "- monitor access: works (this user may open the monitors' I2C buses)";
    // expectedQuestions counts one run. A row with no expected words and works false stands for
    // silence: the report says nothing about monitor access.
    const struct {
        const char* name;
        std::vector<DisplaySnapshot> displays;
        std::optional<platform::AccessProblem> problem;
        int expectedQuestions;
        std::optional<std::string> expected;
        bool works;
    } cases[] = {
        {"a monitor the user may not reach, nothing installed",
         {builtInDisplay(1), externalDisplay(2, "Studio", 5, {0, 0, 10, 10})},
         denied,
         1,
         sourceBuildWords,
         false},
        {"a monitor the user may not reach, the package installed",
         {externalDisplay(2, "Studio", 5, {0, 0, 10, 10})},
         deniedWithPackage,
         1,
         packageWords,
         false},
        {"only the built-in panel", {builtInDisplay(1)}, denied, 0, std::nullopt, false},
        {"access is fine", {externalDisplay(2, "Studio", 5, {0, 0, 10, 10})}, std::nullopt, 1, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        displayProvider->displays = c.displays;
        int questions = 0;
        // Counts how often the report asks. The lambda refers to this turn's locals, so each turn
        // must install its own before the first run.
        monitorAccessProblem = [&] {
            ++questions;
            return c.problem;
        };
        clearOutput();
        ASSERT_EQ(read({"diagnostics"}), 0);
        // Stays empty when the report should be silent on access.
        std::optional<std::string> line;
        if (c.expected) line = "- monitor access: " + *c.expected;
        if (c.works) line = worksLine;
        // The first mention of monitor access must start where the expected line starts; with no
        // line expected, both sides are npos. A missing line would also give npos twice, which the
        // check of the last line below catches.
        EXPECT_EQ(standardOutput.find("- monitor access"), line ? standardOutput.find(*line) : std::string::npos)
            << standardOutput;
        if (line) {
            // Keeps the unsigned subtraction in the next check from wrapping round on short
            // output.
            ASSERT_GE(standardOutput.size(), line->size() + 1);
            EXPECT_EQ(standardOutput.substr(standardOutput.size() - line->size() - 1), *line + "\n");
        }

        clearOutput();
        ASSERT_EQ(read({"diagnostics", "--json"}), 0);
        const auto diagnostics = outputJSON()["result"]["diagnostics"];
        // The JSON value is the sentence alone, without the label the text form puts before it.
        if (c.expected) {
            EXPECT_EQ(diagnostics["monitorAccess"], *c.expected);
        } else {
            EXPECT_FALSE(diagnostics.contains("monitorAccess")) << diagnostics.dump();
        }
        // The key is written when access is fine and left out otherwise; it does not appear as
        // false.
        EXPECT_EQ(diagnostics.contains("monitorAccessWorks"), c.works) << diagnostics.dump();
        if (c.works) {
            EXPECT_EQ(diagnostics["monitorAccessWorks"], true);
        }
        // The factor 2 stands for the text run and the JSON run. The row with only the built-in
        // panel expects 0 although its answer would be a refusal: the question itself must not be
        // asked.
        EXPECT_EQ(questions, 2 * c.expectedQuestions);
    }
}

// Told beside the answer, never in place of it: a line on standard error in text mode; with
// --json, in the document's "notices", standard error left for failure documents alone.
TEST_F(CLIListCommandsTest, DamagedStoredStateIsToldBesideTheAnswerWithoutChangingIt) {
    // The first word picks the handler and the rest are its arguments. Both handlers and both
    // output forms are covered.
    const std::vector<std::vector<std::string>> commands{{"read", "settings"},
                                                         {"read", "settings", "--json"},
                                                         {"list", "presets"},
                                                         {"list", "scenes", "--json"},
                                                         {"read", "diagnostics"}};
    // What the store says, and the English the report's notice tells.
    const std::vector<std::pair<std::string, std::string>> notices{
        {"The settings file /d/com.pelloran.ulvo.json was damaged (it is not JSON); it was moved to "
         "/d/com.pelloran.ulvo.json.damaged-20261212T115500Z and the settings start again from their defaults.",
         "The settings file /d/com.pelloran.ulvo.json was damaged (it is not JSON); it was moved to "
         "/d/com.pelloran.ulvo.json.damaged-20261212T115500Z and the settings start again from their defaults."},
        {"설정 모음 com.pelloran.ulvo의 환경설정 기록 \"com.pelloran.ulvo.preferences.v1\"을(를) 읽을 수 없어 기본값을 "
         "사용합니다. 기록은 그대로 두며, 무엇이든 그 위에 저장하기 전에 그 옆에 "
         "\"com.pelloran.ulvo.preferences.v1.damaged-<UTC 날짜>\"(으)로 사본을 남깁니다.",
         "The preferences record \"com.pelloran.ulvo.preferences.v1\" in the settings suite com.pelloran.ulvo cannot "
         "be read; the defaults are used. It stays as it is, and before anything replaces it a copy is kept beside it "
         "as \"com.pelloran.ulvo.preferences.v1.damaged-<UTC date>\"."},
    };
    for (const auto& [stored, notice] : notices)
        for (const auto& command : commands) {
            // The cut counts bytes. It is taken from the English text, where it cannot split a
            // character.
            std::string trace = notice.substr(0, 20) + ": ";
            for (const auto& word : command) trace += word + " ";
            SCOPED_TRACE(trace);
            const std::vector<std::string> arguments(command.begin() + 1, command.end());
            const auto run = [&] { return command.front() == "list" ? list(arguments) : read(arguments); };

            clearOutput();
            // The first run is the baseline without a notice; the reset is needed because the turn
            // before left one in place.
            preferences->damageNotice.reset();
            ASSERT_EQ(run(), 0);
            const std::string quietOutput = standardOutput;
            EXPECT_EQ(standardError, "");

            clearOutput();
            preferences->damageNotice = stored;
            EXPECT_EQ(run(), 0);
            // In text mode the report must match the quiet run byte for byte, with the notice as
            // the sole line on standard error.
            if (command.back() != "--json") {
                EXPECT_EQ(standardOutput, quietOutput);
                EXPECT_EQ(standardError, notice + "\n");
                continue;
            }
            EXPECT_EQ(standardError, "") << "no prose beside the JSON document";
            // Parsing with exceptions off turns bad output into a value that is not an object, so
            // the assertion below can print what was written instead of throwing.
            auto document = nlohmann::json::parse(standardOutput, nullptr, false);
            ASSERT_TRUE(document.is_object()) << standardOutput;
            // An array of exactly one: the notice is told once.
            EXPECT_EQ(document["notices"], nlohmann::json::array({notice}));
            // With the notices taken out, the document must equal the quiet one, so the damage
            // changed no other field.
            document.erase("notices");
            EXPECT_EQ(document, nlohmann::json::parse(quietOutput)) << "the answer is the same";
        }
}

// Settings that could not be read at all are not shown as if the defaults were stored: each
// report of stored settings says so on standard output, names the file and what to do in its
// failure, and ends with 3; JSON output gets the failure document alone.
TEST_F(CLIListCommandsTest, StoredSettingsOutOfReachAreAFailureNotTheDefaults) {
    // An empty line marks a JSON case, which must leave standard output empty; the loop reads its
    // json flag from this.
    struct OutOfReachCase {
        std::vector<std::string> command;
        std::string line;
    };
    const std::vector<OutOfReachCase> cases{
        {{"read", "settings"}, "Settings: not shown, because the stored settings could not be read.\n"},
        {{"read", "settings", "--json"}, ""},
        {{"list", "presets"}, "Presets: not shown, because the stored settings could not be read.\n"},
        {{"list", "scenes", "--json"}, ""},
        {{"read", "diagnostics"},
         "Diagnostics (CLI read-only): not shown, because the stored settings could not be read.\n"},
    };
    const std::string notice =
        "Cannot read the settings file /d/com.pelloran.ulvo.json: it is a folder, not a file. The stored settings "
        "stay as they are and nothing is saved over them; make the file readable to you (or move it aside to start "
        "again from the defaults), then try again.";
    // The failure is a fixed Korean sentence followed by the notice in full, so the user learns
    // which file it is and what to do.
    const std::string message = "저장된 설정을 읽지 못해 보여 주지 않았습니다. " + notice;
    // The last field is storedSettingsUnreadable, which the second half of the loop switches off.
    // The defaults in the first field are what a careless report would show.
    PreferencesLoadResult outOfReach{
        Preferences::defaults(), true, "저장된 설정을 읽지 못해 기본값으로 복구했습니다.", false, notice, true};
    for (const auto& testCase : cases) {
        std::string trace;
        for (const auto& word : testCase.command) trace += word + " ";
        SCOPED_TRACE(trace);
        const std::vector<std::string> arguments(testCase.command.begin() + 1, testCase.command.end());
        const bool json = testCase.line.empty();

        clearOutput();
        preferences->loadAnswer = outOfReach;
        const auto status = testCase.command.front() == "list" ? list(arguments) : read(arguments);
        // The same status in text and JSON, for both commands.
        EXPECT_EQ(status, 3);
        EXPECT_EQ(standardOutput, testCase.line);
        if (json) {
            // The notice is part of the message here, not a separate key; comparing the whole
            // object rules out a notices array beside it.
            EXPECT_EQ(errorJSON(),
                      (nlohmann::json{{"schemaVersion", 1}, {"error", true}, {"exitCode", 3}, {"message", message}}));
        } else {
            EXPECT_EQ(standardError, message + "\n");
        }
        EXPECT_EQ(errorWrites, 1);

        // The same defaults with the file set aside are what is stored now: shown, status 0.
        clearOutput();
        // Nothing but the flag changes, the notice stays. So it is the flag, not the presence of a
        // notice, that decides between a failure and a report.
        outOfReach.storedSettingsUnreadable = false;
        preferences->loadAnswer = outOfReach;
        EXPECT_EQ(testCase.command.front() == "list" ? list(arguments) : read(arguments), 0);
        // For JSON cases the line is empty, so this requires that something was written; for text
        // cases it requires that the "not shown" sentence is gone.
        EXPECT_NE(standardOutput, testCase.line);
        if (json) {
            EXPECT_EQ(standardError, "");
            // The same words move from the failure message into the notices of a normal answer,
            // and standard error stays empty.
            EXPECT_EQ(outputJSON()["notices"], nlohmann::json::array({notice})) << standardOutput;
        } else {
            EXPECT_EQ(standardError, notice + "\n");
        }
        // Put back for the next command, whose first run expects the failure again.
        outOfReach.storedSettingsUnreadable = true;
    }
}

} // namespace
} // namespace ulvo
