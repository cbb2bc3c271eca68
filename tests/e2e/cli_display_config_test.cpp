/*
 * Runs the built ulvo executable's `cli display-config` actions as child processes and checks exit
 * status, both output streams and the files left behind. The fixture gives a test its own
 * temporary folder; the simulated displays live in one JSON file there and the program's settings
 * in a folder beside it, so state passes between commands through these files. A typical test
 * writes a TOML file, snapshots or prepares the world, runs one or more commands, then reads back
 * the gamma tables, the saved values, the rollback record and the journal. Later tests kill a
 * command between two steps, damage or block the settings folder, or fill its disk, and check what
 * the next command makes of it. The environment map is shared by a test's commands, so a variable
 * set for one stays until it is erased.
 */
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/DisplayID.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Support/OffscreenInterfaceEnvironment.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

// The three displays of the default simulated world.
const std::string builtinIdentity = "vendor-1552-model-41234-serial-missing-name-Built-in-Display-builtin";
// Display number 2 in the world. The TOML files mostly select it by that number, while saved
// values and records are keyed by this string.
const std::string referenceIdentity = "vendor-4268-model-41200-serial-808464432-external";
// Display number 3. Its key carries the name because the serial is missing, and it is the display
// that the tests make fail or unplug.
const std::string officeIdentity = "vendor-7789-model-23305-serial-missing-name-Ulvo-Office-24-external";

// Holds the saved values under "displayAdjustments", keyed by display identity.
const std::string preferencesKey = "com.pelloran.ulvo.preferences.v1";
// Holds what the last apply replaced and what it wrote, both keyed by identity. The same key with
// ".pending" appended exists while a command is under way, and stays behind when that command is
// killed.
const std::string rollbackKey = "com.pelloran.ulvo.displayDesiredState.rollback.v1";
// Holds "entries" with the newest first, so index 0 is the entry of the command that ran last.
const std::string journalKey = "com.pelloran.ulvo.recoveryJournal.v1";

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    // Keyed by path, so two snapshots compare equal whatever order the directory iterator took.
    // Folders themselves are not recorded: a missing folder and one without files both give an
    // empty map.
    std::map<std::string, std::string> contents;
    // The iterator below would throw on a missing folder, and the defaults folder need not exist
    // before the first command that saves.
    if (!std::filesystem::exists(folder)) {
        return contents;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            contents[entry.path().string()] = fileBytes(entry.path());
        }
    }
    return contents;
}

// `ulvo cli display-config ...` in a fresh simulated world (three displays), defaults folder and
// temporary folder.
class DisplayConfigCLI : public ::testing::Test {
protected:
    // Declared first because members are initialised in declaration order and the paths below are
    // built from it. It is also destroyed after them.
    test::TempDir dir;
    std::filesystem::path worldPath = dir / "world.json";
    std::filesystem::path defaultsFolder = dir / "defaults";
    // Passed to every `cli` and `sim` child. The paths in it keep settings, state and temporary
    // files inside the test's own folder, and tests add ULVO_TEST_KILL_AT_STEP to it when a
    // command is to die midway.
    std::map<std::string, std::string> environment{
        {"ULVO_PLATFORM", "simulated"},
        {"ULVO_SIMULATION", worldPath.string()},
        {"ULVO_DEFAULTS_DIR", defaultsFolder.string()},
        {"TMPDIR", dir.path().string()},
        {"XDG_CONFIG_HOME", (dir / "config").string()},
        {"XDG_STATE_HOME", (dir / "state").string()},
        {"XDG_DATA_HOME", (dir / "data").string()},
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", ""},
        // Under the sanitizers: LeakSanitizer's tracer crashes scanning the thread-local storage
        // of these commands (see leakOptionsWithoutThreadStorage).
        {"LSAN_OPTIONS", test::leakOptionsWithoutThreadStorage()},
    };

    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without a world
    // file.
    void SetUp() override {
        // The world file exists before the first command, so that "unchanged" means byte-identical.
        ASSERT_EQ(sim({"show"}).exitStatus, 0);
    }

    // Each call is a new process that knows nothing of the previous one except through the files.
    // The arguments go in as a vector, so a value with spaces or line feeds stays one argument.
    test::CommandResult cli(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{ULVO_EXECUTABLE, "cli", "display-config"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test::runCommand(argv, environment);
    }

    // Runs the simulator's own tool with the same environment, so it acts on the same world file.
    // Tests use it to create the world and to unplug or reconnect a display.
    test::CommandResult sim(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{ULVO_SIM_EXECUTABLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test::runCommand(argv, environment);
    }

    // Puts the file beside the defaults folder, not in it, so it does not show up in a snapshot of
    // the settings. A second call with the same name replaces the text.
    std::string writeFile(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before a command is given its path.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Parsed anew on each call, because the commands change the file from outside this process.
    nlohmann::json world() { return nlohmann::json::parse(fileBytes(worldPath)); }

    // Returns a copy, so changing the result does not change the world. An unknown number marks
    // the test failed and gives null, but does not stop the test.
    nlohmann::json displayOf(DisplayID number) {
        const auto document = world();
        for (const auto& display : document["displays"]) {
            if (display["number"] == number) {
                return display;
            }
        }
        ADD_FAILURE() << "no display " << number;
        return {};
    }

    // The red transfer table loaded into a display, or nothing when none is loaded.
    std::optional<std::vector<double>> redTable(DisplayID number) {
        // The indexed value is a temporary that is not const, so a missing key reads as null
        // instead of being undefined behaviour. A display without gamma data therefore ends up as
        // "no table".
        const auto tables = displayOf(number)["gamma"]["tables"];
        if (tables.is_null()) {
            return std::nullopt;
        }
        return tables["red"].get<std::vector<double>>();
    }

    // Makes the next writes of this display's gamma table fail with `code`; 0 lets them succeed
    // again. It rewrites the world file itself, so a "before" snapshot of that file has to be
    // taken after this call.
    void setGammaFault(DisplayID number, int code) {
        auto document = world();
        for (auto& display : document["displays"]) {
            if (display["number"] == number) {
                display["faults"]["gammaSetError"] = code;
            }
        }
        std::ofstream(worldPath, std::ios::binary | std::ios::trunc) << document.dump(2);
    }

    // The JSON stored as a data value under `key` in the standard suite; null when none.
    nlohmann::json storedJSON(const std::string& key) {
        // Opened again on each call so that it sees what the child processes have saved since the
        // last one.
        auto opened = platform::JSONFileSettingsSuite::open("com.pelloran.ulvo", defaultsFolder);
        EXPECT_TRUE(opened.defaults);
        const auto read = opened.defaults->value(key);
        EXPECT_FALSE(read.error.has_value());
        // An absent key is an ordinary result here: tests use the null to show that a record was
        // not written or has been removed.
        if (!read.value) {
            return nullptr;
        }
        // A value of another type is a test failure, since these records are stored as JSON text
        // inside a data value and not as plain settings.
        const auto* data = read.value->getIf<platform::SettingsData>();
        EXPECT_NE(data, nullptr);
        return data == nullptr ? nlohmann::json() : nlohmann::json::parse(data->bytes);
    }

    // Gives null for a display without saved values, but needs a "displayAdjustments" object to be
    // there: value() throws on null. Where nothing may have been saved yet, read the preferences
    // with storedJSON instead.
    nlohmann::json savedAdjustment(const std::string& key) {
        return storedJSON(preferencesKey)["displayAdjustments"].value(key, nlohmann::json());
    }
};

// A ramp maps every input to itself: entry i of n must be i / (n - 1) within 1e-6. In a table of
// 256, entry 51 must be 51 / 255 = 0.2.
bool isIdentityRamp(const std::vector<double>& table) {
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (std::fabs(table[index] - static_cast<double>(index) / static_cast<double>(table.size() - 1)) > 1e-6) {
            return false;
        }
    }
    // Checking the size last also rejects the odd cases. An empty table skips the loop, and a
    // table of one entry compares with 0 / 0, which is NaN and never counts as too far off; both
    // fail here.
    return table.size() == 256;
}

TEST_F(DisplayConfigCLI, PlanAndDriftWriteNothingAtAll) {
    // The three entries use the three ways to select a display: by number, by identity and by
    // name. The first and third ask for values the displays already have; only the warmth of 0.2
    // differs.
    const auto file =
        writeFile("display.toml", "schemaVersion = 1\n"
                                  "[[display]]\ndisplayID = 1\nsoftwareBrightness = 1.0\n"
                                  "[[display]]\nidentity = \"" +
                                      referenceIdentity +
                                      "\"\nwarmth = 0.2\n"
                                      "[[display]]\nname = \"Ulvo Office 24\"\noutputFilter = \"none\"\n");
    // Taken before both commands and compared after both, so a write by either plan or drift
    // shows.
    const auto worldBefore = fileBytes(worldPath);
    const auto defaultsBefore = folderContents(defaultsFolder);

    // Changes that are found do not make plan fail: the status stays 0 and the finding is in the
    // text.
    auto result = cli({"plan", "--file", file});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput,
              "display-config plan: 3 target(s), changes found. Local-only; no telemetry; zero writes.\n");
    EXPECT_EQ(result.standardError, "");

    result = cli({"drift", "--file", file, "--json"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    const auto json = nlohmann::json::parse(result.standardOutput);
    EXPECT_EQ(json["command"], "display-config drift");
    EXPECT_EQ(json["schemaVersion"], 1);
    const auto& payload = json["result"]["displayConfig"];
    EXPECT_EQ(json["result"]["type"], "display-config");
    EXPECT_EQ(payload["action"], "drift");
    EXPECT_EQ(payload["telemetry"], "none");
    // The three lists are present and empty in a drift result, so a reader of the JSON can index
    // them without testing for the key first.
    EXPECT_EQ(payload["applied"], nlohmann::json::array());
    EXPECT_EQ(payload["blocked"], nlohmann::json::array());
    EXPECT_EQ(payload["rolledBack"], nlohmann::json::array());
    const auto& changes = payload["plan"]["changes"];
    // Changes come in the order of the file's entries, which the indexes below rely on. The ASSERT
    // stops the test before they could reach past the end.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0]["status"], "unchanged");
    EXPECT_EQ(changes[1]["status"], "drift");
    EXPECT_EQ(changes[1]["changedFields"], nlohmann::json::array({"warmth"}));
    EXPECT_EQ(changes[1]["identityRawValue"], referenceIdentity);
    // The identity is given to the reader; the storage key is kept out of the output.
    EXPECT_FALSE(changes[1].contains("adjustmentStorageKey"));
    // The name selector has been resolved to a display number, while the selector text keeps the
    // form in which the file gave it.
    EXPECT_EQ(changes[2]["displayID"], 3);
    EXPECT_EQ(changes[2]["selector"], "name:Ulvo Office 24");

    EXPECT_EQ(fileBytes(worldPath), worldBefore);
    EXPECT_EQ(folderContents(defaultsFolder), defaultsBefore);
}

TEST_F(DisplayConfigCLI, ApplyChangesTheTablesAndSavesTheValuesAndRollbackRestoresThem) {
    // Display 1 is left out on purpose so that the test can show that apply touches the named
    // displays alone.
    const auto file = writeFile("display.toml", "[[display]]\ndisplayID = 2\nwarmth = 0.3\ngamma = 1.2\n"
                                                "[[display]]\ndisplayID = 3\nsoftwareBrightness = 0.8\n");
    // The starting point is no loaded table at all. Without this check, the tables found after the
    // apply could have been there before.
    ASSERT_FALSE(redTable(2).has_value());

    auto result = cli({"apply", "--file", file});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput,
              "display-config apply: applied 2 safe software change(s). Local-only; no telemetry.\n");
    EXPECT_EQ(result.standardError, "");

    ASSERT_TRUE(redTable(2).has_value());
    // Warmth and gamma both move the red channel away from the straight line, so the red table is
    // enough to show that the apply reached the display.
    EXPECT_FALSE(isIdentityRamp(*redTable(2)));
    ASSERT_TRUE(redTable(3).has_value());
    EXPECT_FALSE(isIdentityRamp(*redTable(3)));
    EXPECT_FALSE(redTable(1).has_value()) << "a display the file does not name is left alone";
    EXPECT_EQ(savedAdjustment(referenceIdentity)["warmth"], 0.3);
    EXPECT_EQ(savedAdjustment(referenceIdentity)["gamma"], 1.2);
    EXPECT_EQ(savedAdjustment(officeIdentity)["softwareBrightness"], 0.8);

    // The record pairs, for one identity, the value before with the value written: here warmth 0
    // and 0.3. The 0 is the default, recorded although nothing had been saved for the display
    // before.
    const auto record = storedJSON(rollbackKey);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["previousAdjustmentsByDisplayIdentity"][referenceIdentity]["warmth"], 0);
    EXPECT_EQ(record["appliedAdjustmentsByDisplayIdentity"][referenceIdentity]["warmth"], 0.3);
    EXPECT_EQ(record["displayNamesByIdentity"][officeIdentity], "Ulvo Office 24");
    EXPECT_EQ(storedJSON(journalKey)["entries"][0]["status"], "applied");

    // The same file that apply has just carried out must now give no drift, which shows that drift
    // compares with the values apply saved.
    result = cli({"drift", "--file", file});
    EXPECT_EQ(result.standardOutput,
              "display-config drift: 2 target(s), no drift. Local-only; no telemetry; zero writes.\n");

    result = cli({"rollback", "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const auto json = nlohmann::json::parse(result.standardOutput);
    EXPECT_EQ(json["command"], "display-config rollback");
    // A rollback works from the stored record and not from a file, so there is no plan to report.
    EXPECT_FALSE(json["result"]["displayConfig"].contains("plan"));
    const auto& rolledBack = json["result"]["displayConfig"]["rolledBack"];
    ASSERT_EQ(rolledBack.size(), 2u);
    EXPECT_EQ(rolledBack[0]["identityRawValue"], referenceIdentity);
    EXPECT_EQ(rolledBack[1]["displayName"], "Ulvo Office 24");

    // Rollback loads a straight ramp; it does not unload the table. redTable therefore has a value
    // here, unlike before the apply.
    ASSERT_TRUE(redTable(2).has_value());
    EXPECT_TRUE(isIdentityRamp(*redTable(2)));
    EXPECT_TRUE(isIdentityRamp(*redTable(3)));
    // The defaults are saved as values of their own: the display keeps its entry with warmth 0 and
    // gamma 1.
    EXPECT_EQ(savedAdjustment(referenceIdentity)["warmth"], 0);
    EXPECT_EQ(savedAdjustment(referenceIdentity)["gamma"], 1);
    // A complete rollback uses up its record, which is why the second rollback further down finds
    // nothing to do.
    EXPECT_TRUE(storedJSON(rollbackKey).is_null());
    const auto journal = storedJSON(journalKey)["entries"];
    ASSERT_EQ(journal.size(), 2u);
    // Newest first: the rollback stands at 0 and the apply it undid at 1.
    EXPECT_EQ(journal[0]["actionTitle"], "display-config rollback");
    EXPECT_EQ(journal[0]["status"], "undone");

    result = cli({"rollback"});
    // Status 3 marks a command that was understood but blocked in whole or in part. Mistakes in
    // the arguments or in the TOML file give 1.
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "display-config rollback blocked: No rollback data available.\n");
}

TEST_F(DisplayConfigCLI, APartialApplyKeepsOnlyTheWrittenDisplaysAndAPartialRollbackKeepsTheRest) {
    const auto file = writeFile("display.toml", "[[display]]\ndisplayID = 2\nwarmth = 0.3\n"
                                                "[[display]]\ndisplayID = 3\nwarmth = -0.2\n");
    // Display 2 can still be written, so the apply succeeds for one of its two targets.
    setGammaFault(3, 1001);
    auto result = cli({"apply", "--file", file, "--json"});
    // One blocked display is enough for status 3, even though the other was changed and saved.
    EXPECT_EQ(result.exitStatus, 3);
    auto json = nlohmann::json::parse(result.standardOutput);
    EXPECT_EQ(json["result"]["displayConfig"]["applied"].size(), 1u);
    EXPECT_EQ(json["result"]["displayConfig"]["blocked"],
              nlohmann::json::array(
                  {"Ulvo Office 24: Could not change the screen settings. Try again shortly. (code 1001)"}));
    // The failed display must get no saved value, or the settings would claim something its screen
    // does not show. The lookup gives null and does not throw because display 2 has been saved.
    EXPECT_TRUE(savedAdjustment(officeIdentity).is_null());
    // The record names just the display that was written, so a later rollback has no reason to
    // touch the other.
    auto record = storedJSON(rollbackKey);
    EXPECT_EQ(record["displayNamesByIdentity"], nlohmann::json({{referenceIdentity, "Ulvo Reference 27"}}));
    EXPECT_EQ(storedJSON(journalKey)["entries"][0]["status"], "partial");

    // Now both displays take an apply; then the office monitor is unplugged before the rollback.
    setGammaFault(3, 0);
    // Display 2 now goes from 0.3 to 0.5 and display 3 from 0 to -0.2. The new record therefore
    // holds 0.3 as the previous warmth of display 2, not the 0 from before the first apply.
    const auto second = writeFile("second.toml", "[[display]]\ndisplayID = 2\nwarmth = 0.5\n"
                                                 "[[display]]\ndisplayID = 3\nwarmth = -0.2\n");
    result = cli({"apply", "--file", second});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    // Kept to show later that the record left by a partial rollback is the same one, cut down, and
    // not a new one.
    const auto recordId = storedJSON(rollbackKey)["id"];
    ASSERT_EQ(sim({"disconnect", "3"}).exitStatus, 0);

    result = cli({"rollback"});
    // Display 2 is restored, yet the status is 3 because display 3 could not be found.
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardError,
              "display-config rollback blocked: Ulvo Office 24: no matching active display; rollback skipped to avoid "
              "using a stale display ID.\n");
    EXPECT_FALSE(isIdentityRamp(*redTable(2))) << "Reference goes back to the first apply's value";
    EXPECT_EQ(savedAdjustment(referenceIdentity)["warmth"], 0.3);
    // What has been restored leaves the record and what was skipped stays in it, so the same
    // command can finish the work once the display is back.
    record = storedJSON(rollbackKey);
    EXPECT_EQ(record["id"], recordId);
    EXPECT_EQ(record["displayNamesByIdentity"], nlohmann::json({{officeIdentity, "Ulvo Office 24"}}));

    ASSERT_EQ(sim({"connect", "3"}).exitStatus, 0);
    // The second rollback handles only the remaining display, hence "restored 1". Display 2 is no
    // longer in the record and is not moved again.
    result = cli({"rollback"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput,
              "display-config rollback: restored 1 saved software value(s). Local-only; no telemetry.\n");
    EXPECT_TRUE(isIdentityRamp(*redTable(3)));
    EXPECT_EQ(savedAdjustment(officeIdentity)["warmth"], 0);
    EXPECT_TRUE(storedJSON(rollbackKey).is_null());
}

TEST_F(DisplayConfigCLI, AnApplyThatWritesNoDisplayReportsEveryReasonAndKeepsTheEarlierRecord) {
    // Gives the later, failing apply an existing record that it could wrongly overwrite. It uses
    // display 1, which the second file does not name.
    const auto earlier = writeFile("earlier.toml", "[[display]]\ndisplayID = 1\nwarmth = 0.1\n");
    ASSERT_EQ(cli({"apply", "--file", earlier}).exitStatus, 0);
    const auto earlierRecord = storedJSON(rollbackKey);
    const auto preferencesBefore = storedJSON(preferencesKey);

    // Two different codes, so that the message proves each display is reported with its own error
    // and not with the first one twice.
    setGammaFault(2, 1001);
    setGammaFault(3, 1004);
    const auto file = writeFile("display.toml", "[[display]]\ndisplayID = 2\nwarmth = 0.3\n"
                                                "[[display]]\ndisplayID = 3\nwarmth = -0.2\n");
    const auto result = cli({"apply", "--file", file});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(
        result.standardError,
        "display-config apply blocked: Ulvo Reference 27: Could not change the screen settings. Try again shortly. "
        "(code 1001); Ulvo Office 24: Could not change the screen settings. Try again shortly. (code 1004)\n");
    // With no display written there is nothing new to undo. Replacing the record would lose the
    // way back from the earlier apply, which is still in effect.
    EXPECT_EQ(storedJSON(rollbackKey), earlierRecord) << "the earlier apply can still be rolled back";
    EXPECT_EQ(storedJSON(preferencesKey), preferencesBefore);
    // The journal does get an entry for the failed attempt. Its target list is empty because it
    // names what was written.
    const auto entry = storedJSON(journalKey)["entries"][0];
    EXPECT_EQ(entry["status"], "blocked");
    EXPECT_EQ(entry["summary"], "display.toml apply incomplete");
    EXPECT_EQ(entry["targets"], nlohmann::json::array());
}

TEST_F(DisplayConfigCLI, TwoAppliesAtOnceLeaveAConsistentRecordAndJournal) {
    // Each round two processes apply different warmth values to one display at the same time.
    // Whichever ends last, the record must say it replaced the other one's value.
    const auto script = dir / "race.sh";
    // $1 is the executable, $2 and $3 are the two TOML files. Both applies run in the background,
    // and each sends its two output streams to a file named after its own TOML file.
    std::ofstream(script) << "\"$1\" cli display-config apply --file \"$2\" > \"$2.out\" 2>&1 &\n"
                             "\"$1\" cli display-config apply --file \"$3\" > \"$3.out\" 2>&1 &\n"
                             "wait\n";
    // The number of entries expected so far: two more a round, held at 20. Six rounds give 12.
    std::size_t journalEntries = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Round 0 gives 0.11 and 0.12, round 5 gives 0.21 and 0.22. No value comes twice, so each
        // apply has something to change whichever runs first.
        const std::string firstText = "0." + std::to_string(11 + 2 * round);
        const std::string secondText = "0." + std::to_string(12 + 2 * round);
        const double first = std::stod(firstText);
        const double second = std::stod(secondText);
        const auto fileA = writeFile("a.toml", "[[display]]\ndisplayID = 2\nwarmth = " + firstText + "\n");
        const auto fileB = writeFile("b.toml", "[[display]]\ndisplayID = 2\nwarmth = " + secondText + "\n");
        const auto raced = test::runCommand({"/bin/sh", script.string(), ULVO_EXECUTABLE, fileA, fileB}, environment);
        // A plain `wait` returns 0 whatever became of the jobs, so this shows only that the script
        // ran. Whether both applies succeeded is read from their output files below.
        ASSERT_EQ(raced.exitStatus, 0);
        for (const auto& file : {fileA, fileB}) {
            EXPECT_EQ(fileBytes(file + ".out"),
                      "display-config apply: applied 1 safe software change(s). Local-only; no telemetry.\n");
        }

        const double saved = savedAdjustment(referenceIdentity)["warmth"].get<double>();
        const auto record = storedJSON(rollbackKey);
        ASSERT_TRUE(record.is_object());
        const double applied = record["appliedAdjustmentsByDisplayIdentity"][referenceIdentity]["warmth"];
        const double previous = record["previousAdjustmentsByDisplayIdentity"][referenceIdentity]["warmth"];
        EXPECT_EQ(applied, saved) << "the record belongs to the apply whose value is saved";
        // In round 0, if 0.12 is the saved value, the previous one must be 0.11. A previous value
        // of 0 would mean that both processes had read the state before either wrote, and rolling
        // back would skip one apply.
        EXPECT_EQ(previous, saved == first ? second : first) << "it replaced the other apply's value";
        EXPECT_NE(applied, previous);

        const auto entries = storedJSON(journalKey)["entries"];
        journalEntries = std::min<std::size_t>(journalEntries + 2, 20);
        EXPECT_EQ(entries.size(), journalEntries);
        // The two newest entries are this round's. Either order will do, since title and status
        // are the same for both.
        for (int index : {0, 1}) {
            EXPECT_EQ(entries[index]["actionTitle"], "display-config apply");
            EXPECT_EQ(entries[index]["status"], "applied");
        }
    }
    // The record still rolls back to the value of the apply that ran first in the last round.
    const double before = storedJSON(rollbackKey)["previousAdjustmentsByDisplayIdentity"][referenceIdentity]["warmth"];
    // Goes by what is saved afterwards, so the last round's record is shown to be usable and not
    // merely well formed.
    EXPECT_EQ(cli({"rollback"}).exitStatus, 0);
    EXPECT_EQ(savedAdjustment(referenceIdentity)["warmth"].get<double>(), before);
}

TEST_F(DisplayConfigCLI, EveryErrorHasItsTextAndStatusAndChangesNothing) {
    const auto valid = writeFile("display.toml", "[[display]]\ndisplayID = 2\nwarmth = 0.3\n");
    const auto unsupported = writeFile("ddc.toml", "[[display]]\ndisplayID = 2\nbrightness = 0.3\n");
    const auto unknownDisplay = writeFile("nine.toml", "[[display]]\ndisplayID = 9\nwarmth = 0.3\n");
    // Filled with '#' so that the text is nothing but a comment: size alone can be the reason for
    // refusing it.
    const auto tooLarge = writeFile("large.toml", std::string(206057, '#'));
    // The smallest file over the limit of 65536 bytes.
    const auto oneOver = writeFile("one-over.toml", std::string(65537, '#'));
    const auto missing = (dir / "missing.toml").string();

    // `message` is the expected text without its final line feed. The same text must appear plain
    // on standard error and as "message" in the JSON form.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // Several cases hold two mistakes at once and so fix which is reported: `--display` wins over
    // a file that does not exist, and an unknown option and an option without its value are named
    // together.
    const std::vector<Case> cases{
        {{}, 1, "display-config action is required: plan, drift, apply, or rollback. Local-only; no telemetry."},
        {{"plan", "drift", "apply"}, 1, "display-config has too many arguments: drift apply"},
        {{"plan", "--bogus", "--file", valid}, 1, "알 수 없는 옵션: --bogus"},
        {{"plan", "--file"}, 1, "알 수 없는 옵션: --file requires a value"},
        {{"drift", "--bogus", "--file"}, 1, "알 수 없는 옵션: --bogus --file requires a value"},
        {{"plan", "--display", "2", "--file", missing},
         1,
         "display-config uses selectors from display.toml; --display/--all-visible are not supported."},
        {{"apply", "--all-visible", "--file", valid},
         1,
         "display-config uses selectors from display.toml; --display/--all-visible are not supported."},
        {{"rollback", "--file", valid},
         1,
         "display-config rollback does not read --file; it restores the last successful local G002 apply."},
        {{"plan"}, 1, "Malformed display.toml line 0: display-config requires --file <display.toml>"},
        {{"apply", "--file", " \n "},
         1,
         "Malformed display.toml line 0: display-config requires --file <display.toml>"},
        {{"drift", "--file", missing}, 1, missing + ": No such file or directory"},
        // A file larger than the limit is never read whole: it is said with the count read, the
        // limit and one byte, whatever its size; an endless stream alike.
        {{"apply", "--file", tooLarge}, 1, "display.toml is too large (65537 bytes); maximum is 65536 bytes."},
        {{"plan", "--file", oneOver}, 1, "display.toml is too large (65537 bytes); maximum is 65536 bytes."},
        {{"drift", "--file", "/dev/zero"}, 1, "display.toml is too large (65537 bytes); maximum is 65536 bytes."},
        {{"apply", "--file", unsupported},
         1,
         "Unsupported display action on line 3: brightness. DDC/input/resolution/HDR/undocumented display API "
         "actions are not supported."},
        {{"apply", "--file", unknownDisplay}, 1, "No active display matched selector displayID:9."},
        {{"Plan", "--file", valid}, 1, "Unknown display-config action: Plan. Use plan, drift, apply, or rollback."},
    };
    // Taken once for the whole list and compared after the last case, so a change made by any of
    // them is caught.
    const auto worldBefore = fileBytes(worldPath);
    for (const auto& c : cases) {
        std::string name = "display-config";
        for (const auto& argument : c.arguments) {
            name += " '" + argument + "'";
        }
        // Names the arguments in a failure message; without it, the cases in this loop could not
        // be told apart.
        SCOPED_TRACE(name);
        auto result = cli(c.arguments);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_EQ(result.standardError, c.message + "\n");

        // "--json" first, so that no option takes it as its value.
        auto arguments = c.arguments;
        arguments.insert(arguments.begin(), "--json");
        result = cli(arguments);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_EQ(result.standardOutput, "");
        // Parses without exceptions, so output that is not JSON fails this case with its text
        // shown instead of ending the test with a parse error.
        const auto record = nlohmann::json::parse(result.standardError, nullptr, false);
        ASSERT_FALSE(record.is_discarded()) << result.standardError;
        // Compares the whole object, so an added or a missing key fails as well as a wrong value.
        EXPECT_EQ(record, (nlohmann::json{
                              {"schemaVersion", 1}, {"error", true}, {"exitCode", c.status}, {"message", c.message}}));
    }
    EXPECT_EQ(fileBytes(worldPath), worldBefore);
    EXPECT_TRUE(storedJSON(preferencesKey).is_null());
    EXPECT_TRUE(storedJSON(rollbackKey).is_null());
}

// Said beside the outcome: a line on standard error, or with --json in the one document on
// standard output, with no prose on standard error beside it.
TEST_F(DisplayConfigCLI, AnApplyOverADamagedDefaultsFileKeepsItAsideFirstAndSaysWhere) {
    std::filesystem::create_directories(defaultsFolder);
    const auto suiteFile = std::filesystem::path(defaultsFolder) / "com.pelloran.ulvo.json";
    // The text is well-formed JSON, but 1e400 is beyond the largest double (about 1.8e308), so the
    // number cannot be read as a real value.
    const std::string damaged = R"({"version" : 1, "values" : {"x" : {"type" : "real", "value" : 1e400}}})";
    const auto file = writeFile("display.toml", "[[display]]\ndisplayID = 2\nwarmth = 0.3\n");

    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "text");
        // The copy the first run kept aside goes, so that the second one's is its own.
        for (const auto& entry : std::filesystem::directory_iterator(defaultsFolder))
            if (entry.path().filename().string().starts_with("com.pelloran.ulvo.json.damaged-"))
                std::filesystem::remove(entry.path());
        // Written anew for each run, because the previous run's apply replaced the damaged file
        // with a good one.
        std::ofstream(suiteFile, std::ios::binary | std::ios::trunc) << damaged;
        std::vector<std::string> arguments{"apply", "--file", file};
        if (json) arguments.emplace_back("--json");
        const auto result = cli(arguments);
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
        // From here on `notice` is the sentence about the damaged file, whichever way it was
        // delivered, so the checks after the branch serve both forms.
        std::string notice = result.standardError;
        if (json) {
            EXPECT_EQ(result.standardError, "") << "no prose beside the JSON document";
            const auto document = nlohmann::json::parse(result.standardOutput, nullptr, false);
            ASSERT_TRUE(document.is_object()) << result.standardOutput;
            EXPECT_EQ(document["command"], "display-config apply");
            ASSERT_TRUE(document["notices"].is_array() && document["notices"].size() == 1) << document.dump(2);
            notice = document["notices"][0].get<std::string>();
        } else {
            EXPECT_EQ(result.standardOutput,
                      "display-config apply: applied 1 safe software change(s). Local-only; no telemetry.\n");
            // The success line goes to standard output, so standard error must hold the notice and
            // nothing more.
            EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << "one line";
        }
        EXPECT_NE(notice.find(suiteFile.string() + " was damaged"), std::string::npos) << notice;
        const auto copyAt = notice.find(suiteFile.string() + ".damaged-");
        ASSERT_NE(copyAt, std::string::npos) << notice;
        // Cuts the path of the copy out of the sentence: from where it begins up to the next
        // space. This relies on the test folder's path having no spaces.
        const auto copy = notice.substr(copyAt, notice.find(' ', copyAt) - copyAt);
        std::ifstream kept(copy, std::ios::binary);
        // The copy must be the damaged file byte for byte, so that nothing the user had in it is
        // lost.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
        // The damage does not stop the apply: it goes on after the copy is made and saves its
        // value in a new settings file.
        EXPECT_EQ(savedAdjustment(referenceIdentity)["warmth"], 0.3);
    }
}

// What keeps an apply from saving is named, by path, with what to do: the settings file that
// cannot be read (no lock helps with that), or a settings folder that others could write to (where
// they could hold or remove the locks). Nothing is written to a display.
TEST_F(DisplayConfigCLI, AnApplyThatCannotSaveNamesTheFileAndWhatIsWrong) {
    const auto file = writeFile("display.toml", "[[display]]\ndisplayID = 2\nwarmth = 0.3\n");
    const auto suiteFile = defaultsFolder / "com.pelloran.ulvo.json";
    // The lock's name is built from the rollback record's key, with the dots turned into
    // underscores.
    const auto lockFile = defaultsFolder / "ulvo-display-config-com_pelloran_ulvo_displayDesiredState_rollback_v1.lock";
    // `arrange` spoils a newly made defaults folder, and `blocked` is the end of the expected
    // standard error, final line feed included.
    struct BlockedCase {
        std::string name;
        std::function<void()> arrange;
        std::string blocked;
    };
    const std::vector<BlockedCase> cases{
        {"a folder, mode 000, in place of the settings file",
         [&] {
             std::filesystem::create_directory(suiteFile);
             std::filesystem::permissions(suiteFile, std::filesystem::perms::none);
         },
         "display-config apply blocked: Unable to reserve the preferences for saving; apply failed closed before "
         "display writes. Cannot read the settings file " +
             suiteFile.string() +
             ": it is a folder, not a file. The stored settings stay as they are and nothing is saved over them; "
             "make the file readable to you (or move it aside to start again from the defaults), then try again.\n"},
        {"a settings folder that everyone may write to",
         [&] { std::filesystem::permissions(defaultsFolder, std::filesystem::perms::all); },
         "display-config apply blocked: Unable to acquire the display-config lock; apply failed closed before "
         "display writes. Cannot use the lock file " +
             lockFile.string() + ": its folder " + defaultsFolder.string() +
             " is open to other users (mode 0777), so they could hold or remove the lock. ULVO_DEFAULTS_DIR names " +
             defaultsFolder.string() +
             ", a folder Ulvo did not make and leaves as it is: point ULVO_DEFAULTS_DIR at a folder of your own "
             "that only you can change, or unset it, then try again.\n"},
    };
    const auto worldBefore = fileBytes(worldPath);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Begins from an empty folder so that the first case's obstacle is gone before the second
        // sets up its own.
        std::filesystem::remove_all(defaultsFolder);
        std::filesystem::create_directories(defaultsFolder);
        testCase.arrange();

        const auto result = cli({"apply", "--file", file});
        EXPECT_EQ(result.exitStatus, 3);
        EXPECT_EQ(result.standardOutput, "");
        // Compares the end only, as other lines, such as a warning about the journal, may come
        // before the reason.
        EXPECT_TRUE(result.standardError.ends_with(testCase.blocked)) << result.standardError;
        // The message must not blame a lock when the settings file itself is what cannot be used.
        EXPECT_EQ(result.standardError.find("preferences lock"), std::string::npos) << result.standardError;
        // Both obstacles have to be found before the first display write; a table written without
        // its values saved would leave screen and settings apart.
        EXPECT_EQ(fileBytes(worldPath), worldBefore);
    }
}

// The real executable killed (SIGKILL, through the test seam ULVO_TEST_KILL_AT_STEP) as an apply
// or a rollback completes each of its steps. Until the next apply or rollback, drift reports the
// display as unknown; that command repairs it and says whether it finished or undid the killed
// one; afterwards the screen (the simulated world's tables), the saved values, the rollback
// record and the journal agree.
TEST_F(DisplayConfigCLI, ACommandKilledAtAnyStepIsReportedAndRepairedByTheNext) {
    // The two commands pass through the same five steps, listed below in the order they happen.
    // Saving the values is the turning point: killed before it the command is undone, after it the
    // command is finished.
    struct KillCase {
        std::string action;
        std::string step;
        // Whether the killed command's values had reached the saved values.
        bool reachedSavedValues;
    };
    const std::vector<KillCase> cases{
        {"apply", "intent-saved", false},
        {"apply", "table-written", false},
        {"apply", "values-saved", true},
        {"apply", "rollback-record-saved", true},
        {"apply", "journal-written", true},
        {"rollback", "intent-saved", false},
        {"rollback", "table-written", false},
        {"rollback", "values-saved", true},
        {"rollback", "rollback-record-saved", true},
        {"rollback", "journal-written", true},
    };
    // The starting state has gamma 1.2 on screen and saved. The killed apply is on its way to 0.8
    // and the killed rollback to 1.0.
    const auto g12 = writeFile("g12.toml", "[[display]]\ndisplayID = 2\ngamma = 1.2\n");
    const auto g08 = writeFile("g08.toml", "[[display]]\ndisplayID = 2\ngamma = 0.8\n");
    for (const auto& kill : cases) {
        SCOPED_TRACE(kill.action + " killed after " + kill.step);
        // Each case needs a world, a record and a journal of its own, or the count of three
        // entries below would not hold.
        std::filesystem::remove_all(defaultsFolder);
        std::filesystem::remove(worldPath);
        ASSERT_EQ(sim({"show"}).exitStatus, 0);
        ASSERT_EQ(cli({"apply", "--file", g12}).exitStatus, 0);
        // The exact table for gamma 1.2, to be compared with what the repair and the last apply
        // leave on the screen.
        const auto shownAt12 = redTable(2);
        ASSERT_TRUE(shownAt12.has_value());

        // The value is the action and the step joined by a colon, such as "apply:values-saved".
        environment["ULVO_TEST_KILL_AT_STEP"] = kill.action + ":" + kill.step;
        const auto killed = kill.action == "apply" ? cli({"apply", "--file", g08}) : cli({"rollback"});
        // Erased at once, because the map is also used for the commands that follow and they must
        // run to their end.
        environment.erase("ULVO_TEST_KILL_AT_STEP");
        ASSERT_EQ(killed.exitStatus, -1) << "the command was not killed: " << killed.standardError;
        // Still there even when the kill came after the journal was written, so clearing the
        // pending record is the last thing a command does.
        ASSERT_TRUE(storedJSON(rollbackKey + ".pending").is_object());

        // Drift writes nothing, and does not call the display in order.
        auto result = cli({"drift", "--file", g12});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_NE(result.standardOutput.find("1 target(s), changes found."), std::string::npos)
            << result.standardOutput;
        // Each unknown display is said to drift, the word drift's JSON gives it too.
        EXPECT_NE(result.standardOutput.find("drift: Ulvo Reference 27: an interrupted display-config " + kill.action),
                  std::string::npos)
            << result.standardOutput;
        EXPECT_EQ(result.standardOutput.find("unknown"), std::string::npos) << result.standardOutput;
        const auto driftJSON = cli({"drift", "--file", g12, "--json"});
        const auto changes =
            nlohmann::json::parse(driftJSON.standardOutput)["result"]["displayConfig"]["plan"]["changes"];
        ASSERT_EQ(changes.size(), 1u) << driftJSON.standardOutput;
        EXPECT_EQ(changes[0]["status"], "drift");
        // The screen shows 1.2 or what the killed command wrote: not known, and gamma alone may differ.
        EXPECT_TRUE(changes[0]["current"].is_null()) << changes[0].dump();
        EXPECT_EQ(changes[0]["currentUnknown"], true);
        // The file asks for gamma 1.2, and the killed command was changing gamma and nothing else,
        // so no other field can be in doubt.
        EXPECT_EQ(changes[0]["changedFields"], nlohmann::json::array({"gamma"}));

        // The issue's next command: the file of the completed apply again.
        result = cli({"apply", "--file", g12});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        const std::string said = "display-config apply: An interrupted display-config " + kill.action + " was " +
                                 (kill.reachedSavedValues ? "finished" : "undone") + " for Ulvo Reference 27";
        EXPECT_TRUE(result.standardError.starts_with(said)) << result.standardError;
        const bool finishedApply = kill.action == "apply" && kill.reachedSavedValues;
        const bool finishedRollback = kill.action == "rollback" && kill.reachedSavedValues;
        // A finished apply leaves 0.8 saved and a finished rollback 1.0, so gamma 1.2 is one
        // change. An undone command leaves 1.2 in place, so there is nothing to apply and the
        // count is 0.
        EXPECT_EQ(result.standardOutput, "display-config apply: applied " +
                                             std::string(finishedApply || finishedRollback ? "1" : "0") +
                                             " safe software change(s). Local-only; no telemetry.\n");

        // Screen and saved values agree; nothing is left to repair.
        EXPECT_EQ(savedAdjustment(referenceIdentity)["gamma"], 1.2);
        EXPECT_EQ(redTable(2), shownAt12);
        EXPECT_TRUE(storedJSON(rollbackKey + ".pending").is_null());
        result = cli({"drift", "--file", g12});
        EXPECT_EQ(result.standardOutput,
                  "display-config drift: 1 target(s), no drift. Local-only; no telemetry; zero writes.\n");

        // The record rolls back what the saved values went through last.
        const auto record = storedJSON(rollbackKey);
        ASSERT_TRUE(record.is_object());
        // After a finished apply the value replaced was 0.8. After a finished rollback it was 1.0.
        // After an undone command nothing new was applied, so the first apply's record still
        // stands, also with 1.0.
        EXPECT_EQ(record["previousAdjustmentsByDisplayIdentity"][referenceIdentity]["gamma"],
                  finishedApply ? 0.8 : 1.0);
        EXPECT_EQ(record["appliedAdjustmentsByDisplayIdentity"][referenceIdentity]["gamma"], 1.2);

        // One journal entry for the killed command, saying what became of it.
        const auto entries = storedJSON(journalKey)["entries"];
        // Newest first: the apply just run, the killed command, and the apply that set the case
        // up. The repair must neither skip the killed command's entry nor add a second one.
        ASSERT_EQ(entries.size(), 3u) << entries.dump();
        EXPECT_EQ(entries[0]["status"], finishedApply || finishedRollback ? "applied" : "skipped");
        EXPECT_EQ(entries[1]["actionTitle"], "display-config " + kill.action);
        // An undone command is journalled as "blocked" since it had no lasting effect, while
        // "undone" is the status of a rollback that went through.
        EXPECT_EQ(entries[1]["status"], finishedApply ? "applied" : finishedRollback ? "undone" : "blocked");
        EXPECT_EQ(entries[2]["status"], "applied");
    }
}

// An apply of six values killed once it had written the screen and before it saved them: the
// screen shows the killed apply's colours, the saved values are still the earlier ones. Drift
// against a file of the saved values says so in its JSON: the display drifts, what its screen
// shows is unknown (not the saved values given as its current ones), and its changed fields are
// the six values that may differ; a display the apply did not touch keeps its known values.
TEST_F(DisplayConfigCLI, DriftAfterAKilledApplyGivesTheScreenAsUnknownAndOnlyTheValuesThatDiffer) {
    const auto six = writeFile("six.toml", "[[display]]\ndisplayID = 2\nsoftwareBrightness = 0.8\ncontrast = 1.2\n"
                                           "gamma = 1.4\nredGain = 0.9\nwarmth = 0.3\noutputFilter = \"invert\"\n");
    // These are the default values, which are still in force because the killed apply saved
    // nothing. The office display is added as one that the kill did not concern.
    const auto saved = writeFile("saved.toml", "[[display]]\ndisplayID = 2\nsoftwareBrightness = 1.0\ncontrast = 1.0\n"
                                               "gamma = 1.0\nredGain = 1.0\nwarmth = 0.0\noutputFilter = \"none\"\n"
                                               "[[display]]\nidentity = \"" +
                                                   officeIdentity + "\"\nwarmth = 0.0\n");
    // Dies after the gamma table is written and before the values are saved, the point at which
    // screen and settings disagree.
    environment["ULVO_TEST_KILL_AT_STEP"] = "apply:table-written";
    ASSERT_EQ(cli({"apply", "--file", six}).exitStatus, -1);
    environment.erase("ULVO_TEST_KILL_AT_STEP");
    const auto shown = redTable(2);
    ASSERT_TRUE(shown.has_value() && !isIdentityRamp(*shown)) << "the screen shows the killed apply's colours";
    const auto preferences = storedJSON(preferencesKey);
    // The preferences may not exist at all by now, so each level is tested before the next one is
    // looked into.
    ASSERT_FALSE(preferences.is_object() && preferences.contains("displayAdjustments") &&
                 preferences["displayAdjustments"].contains(referenceIdentity))
        << "and nothing of it is saved";

    const auto result = cli({"drift", "--file", saved, "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const auto payload = nlohmann::json::parse(result.standardOutput)["result"]["displayConfig"];
    const auto changes = payload["plan"]["changes"];
    ASSERT_EQ(changes.size(), 2u) << result.standardOutput;

    const auto& reference = changes[0];
    EXPECT_EQ(reference["status"], "drift");
    EXPECT_TRUE(reference["current"].is_null()) << reference.dump();
    EXPECT_EQ(reference["currentUnknown"], true);
    // The file's six values equal the saved ones, so a comparison with the settings alone would
    // report nothing. They are listed because the killed apply was writing other values for each
    // of them.
    EXPECT_EQ(reference["changedFields"],
              nlohmann::json::array({"softwareBrightness", "contrast", "gamma", "redGain", "warmth", "outputFilter"}));
    // What the file asks for is known even when the screen is not, so "desired" is still filled
    // in.
    EXPECT_EQ(reference["desired"]["gamma"], 1.0);
    EXPECT_EQ(reference["desired"]["outputFilter"], "none");

    const auto& office = changes[1];
    EXPECT_EQ(office["status"], "unchanged");
    // The marker is left out for a display whose values are known; it is not given as false.
    EXPECT_FALSE(office.contains("currentUnknown"));
    EXPECT_EQ(office["current"], office["desired"]);
    EXPECT_EQ(office["changedFields"], nlohmann::json::array());

    // One message, for the one display the killed apply was working on; the office display is not
    // mentioned.
    ASSERT_EQ(payload["interrupted"].size(), 1u) << payload.dump();
    EXPECT_TRUE(payload["interrupted"][0].get<std::string>().starts_with("Ulvo Reference 27: an interrupted "
                                                                         "display-config apply"))
        << payload["interrupted"].dump();
    EXPECT_EQ(redTable(2), shown) << "drift writes nothing";
}

// The interface finishes what a killed apply had saved as it starts: the apply's rollback record
// and journal entry are written, and nothing is left to repair.
TEST_F(DisplayConfigCLI, TheInterfaceRepairsAKilledApplyWhenItStarts) {
    const auto g12 = writeFile("g12.toml", "[[display]]\ndisplayID = 2\ngamma = 1.2\n");
    const auto g08 = writeFile("g08.toml", "[[display]]\ndisplayID = 2\ngamma = 0.8\n");
    ASSERT_EQ(cli({"apply", "--file", g12}).exitStatus, 0);
    // By this step 0.8 is saved, but the record and the journal entry are not yet written. The
    // interface has to finish the apply, not undo it.
    environment["ULVO_TEST_KILL_AT_STEP"] = "apply:values-saved";
    ASSERT_EQ(cli({"apply", "--file", g08}).exitStatus, -1);
    ASSERT_TRUE(storedJSON(rollbackKey + ".pending").is_object());

    // Takes its environment from the helper and not from the fixture's map, in which the kill step
    // is still set.
    const auto started = test::runCommand({ULVO_EXECUTABLE}, test::offscreenInterfaceEnvironment(dir.path()));
    EXPECT_EQ(started.exitStatus, 0) << started.standardError;

    EXPECT_TRUE(storedJSON(rollbackKey + ".pending").is_null());
    EXPECT_EQ(savedAdjustment(referenceIdentity)["gamma"], 0.8);
    const auto record = storedJSON(rollbackKey);
    // The finished record must describe the killed apply, 1.2 to 0.8, and not the first one, 1.0
    // to 1.2.
    EXPECT_EQ(record["previousAdjustmentsByDisplayIdentity"][referenceIdentity]["gamma"], 1.2);
    EXPECT_EQ(record["appliedAdjustmentsByDisplayIdentity"][referenceIdentity]["gamma"], 0.8);
    const auto entries = storedJSON(journalKey)["entries"];
    ASSERT_GE(entries.size(), 2u);
    // The entry and the rollback record share one id, which ties the entry to the killed apply
    // even if the interface adds others.
    EXPECT_EQ(entries[0]["id"], record["id"]) << "the killed apply's own entry";
    EXPECT_EQ(entries[0]["status"], "applied");
}

// A full disk during a rollback: the settings folder is a small file system filled up after the
// apply. The rollback cannot record what it is about to write, so it writes no table and changes
// nothing, and drift still tells the truth.
TEST_F(DisplayConfigCLI, ARollbackOnAFullDiskWritesNoTable) {
    // The mount point has to exist before the file system can be put on it.
    std::filesystem::create_directories(defaultsFolder);
    if (::mount("tmpfs", defaultsFolder.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
        GTEST_SKIP() << "a full disk is made by mounting a small tmpfs, which needs root";
    }
    // Takes the file system away however the test ends, also when an ASSERT returns early. As a
    // local it is destroyed before the fixture's folder, which could not be removed with the mount
    // still in it. MNT_DETACH works even if something still uses the mount.
    struct Unmount {
        std::filesystem::path folder;
        ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
    } unmount{defaultsFolder};

    const auto g12 = writeFile("g12.toml", "[[display]]\ndisplayID = 2\ngamma = 1.2\n");
    ASSERT_EQ(cli({"apply", "--file", g12}).exitStatus, 0);
    // Taken after the apply, so it holds the table for gamma 1.2 that the refused rollback has to
    // leave alone.
    const auto worldBefore = fileBytes(worldPath);
    {
        std::ofstream filler(defaultsFolder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Flushes after each block so that the stream's buffer does not hide a full disk. The loop
        // ends at the first write that fails.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    // Taken after filling, so the filler is part of the comparison and the refused rollback must
    // leave no new or changed file.
    const auto defaultsBefore = folderContents(defaultsFolder);

    const auto result = cli({"rollback"});
    EXPECT_EQ(result.exitStatus, 3);
    // The journal entry of the refusal could not be stored on the full disk either, and says so.
    EXPECT_TRUE(result.standardError.starts_with(
        "display-config rollback warning: The recovery journal entry for this command could not be stored. "))
        << result.standardError;
    EXPECT_NE(result.standardError.find("\ndisplay-config rollback blocked: Unable to record the rollback before "
                                        "writing; rollback made no changes."),
              std::string::npos)
        << result.standardError;
    EXPECT_EQ(fileBytes(worldPath), worldBefore) << "no table was written";
    EXPECT_EQ(folderContents(defaultsFolder), defaultsBefore);
    // Gamma 1.2 is still both shown and saved, so the refusal must not be taken for an interrupted
    // command.
    EXPECT_EQ(cli({"drift", "--file", g12}).standardOutput,
              "display-config drift: 1 target(s), no drift. Local-only; no telemetry; zero writes.\n");

    // With room again the rollback goes through.
    std::filesystem::remove(defaultsFolder / "filler");
    // The record survived the refusal, so the same command works as soon as there is space.
    EXPECT_EQ(cli({"rollback"}).exitStatus, 0);
    EXPECT_TRUE(isIdentityRamp(*redTable(2)));
}

TEST_F(DisplayConfigCLI, HelpPrintsTheUsageWithoutAFinalLineFeed) {
    // Compared in full, so a change to the usage text has to be made here too. The other text
    // outputs end in a line feed; this one does not.
    const std::string usage =
        "Ulvo display-config (G002)\n"
        "Usage:\n"
        "  ulvo cli display-config plan --file <display.toml> [--json]\n"
        "  ulvo cli display-config drift --file <display.toml> [--json]\n"
        "  ulvo cli display-config apply --file <display.toml> [--json]\n"
        "  ulvo cli display-config rollback [--json]\n"
        "\n"
        "Local-only: no network, server, or telemetry. plan/drift perform zero writes. apply fails closed unless "
        "rollback data can be captured and only executes safe software desired values. "
        "DDC/input/resolution/HDR/undocumented display API actions are rejected.";
    // A plain word and two options lead to the same text, with status 0 and nothing on standard
    // error.
    for (const char* word : {"help", "-h", "--help"}) {
        const auto result = cli({word});
        EXPECT_EQ(result.exitStatus, 0) << word;
        EXPECT_EQ(result.standardOutput, usage) << word;
        EXPECT_EQ(result.standardError, "") << word;
    }
}

TEST_F(DisplayConfigCLI, AnApplyWithNothingToChangeWritesOnlyItsJournalEntry) {
    // A brightness of 1 is what the display has by default, so the plan has a target but no
    // change.
    const auto file = writeFile("display.toml", "[[display]]\ndisplayID = 2\nsoftwareBrightness = 1\n");
    const auto worldBefore = fileBytes(worldPath);
    const auto result = cli({"apply", "--file", file});
    // Having nothing to do is a success, not a blocked command.
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput,
              "display-config apply: applied 0 safe software change(s). Local-only; no telemetry.\n");
    EXPECT_EQ(fileBytes(worldPath), worldBefore);
    // No values and no rollback record are stored, since a record without a change would have
    // nothing to restore.
    EXPECT_TRUE(storedJSON(preferencesKey).is_null());
    EXPECT_TRUE(storedJSON(rollbackKey).is_null());
    const auto entries = storedJSON(journalKey)["entries"];
    ASSERT_EQ(entries.size(), 1u);
    // "skipped" sets this entry apart from an apply that wrote something and from one that was
    // refused.
    EXPECT_EQ(entries[0]["status"], "skipped");
    EXPECT_EQ(entries[0]["summary"], "No display.toml changes");
}

} // namespace
} // namespace ulvo
