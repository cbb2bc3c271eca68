/*
 * Runs the safe-apply commands for presets and scenes against fakes for displays, colour tables,
 * settings and the rollback store, then checks the exit status, the output and what reached those
 * fakes. A run checks its arguments before the settings, looks up what was asked for, takes a lock
 * and stores a record of the coming change, writes the tables, and saves the values of displays
 * that accepted. Fakes have to be arranged before the run that uses them. Their writes and counts
 * add up within a test, so later runs are judged by totals or by the last write.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/CLI/Commands/CLICommandFixture.h"
#include "Models/DisplayControlError.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/PlatformErrors.h"
#include "Models/UUID.h"
#include "Services/CLI/Commands/CLISafeApplyCommands.h"

namespace ulvo {
namespace {

using test::externalDisplay;

// Two values that differ from each other in brightness, so a comparison of saved maps or table
// writes shows which of the two went where. Fields that are not named keep their defaults.
const ColorAdjustment warm{.softwareBrightness = 0.9, .warmth = 0.4};
const ColorAdjustment cool{.softwareBrightness = 0.8, .blueGain = 1.1};

// Holds the two displays that the tests share and runs each command through a CLI built for that
// one call. State that has to outlast a call therefore sits in the fakes, not in the CLI.
class CLISafeApplyCommandsTest : public test::CLICommandFixture {
protected:
    // The displays have different names and serial numbers, so their identities differ and each
    // can be selected by identity. Tests that need an ambiguous selector replace them with twins.
    DisplaySnapshot studio = externalDisplay(2, "Studio", 4242, {0, 0, 2560, 1440}, true);
    DisplaySnapshot office = externalDisplay(3, "Office", 77, {2560, 0, 1920, 1080});

    void SetUp() override {
        // The commands refuse with status 1 while this switch is off, so it is turned on here and
        // the tests about other behaviour get past that check.
        preferences->stored.urlPresetAutomationEnabled = true;
        displayProvider->displays = {studio, office};
    }

    std::int32_t applyPreset(const std::vector<std::string>& arguments) {
        return makeCLI().handleApplySafePreset(arguments);
    }
    std::int32_t applyScene(const std::vector<std::string>& arguments) {
        return makeCLI().handleApplySafeScene(arguments);
    }

    // Picks the preset by its position among the built-ins, so a change of their order would
    // change what the expectations compare with. The result is a reference into that list, which
    // has to outlive the call.
    static const DisplayPreset& night() { return DisplayPreset::builtIns()[2]; }
    // This text serves in two roles: as a selector after --display, and as the key of a display's
    // saved adjustment when no look-alike or existing manual key calls for another.
    static std::string identity(const DisplaySnapshot& display) { return DisplayIdentity::of(display).rawValue; }

    // Compares with the state at the start of the test, because writes and mutations add up. It
    // fits only tests in which no earlier run has applied anything. The error text is left out,
    // since a refusal is expected to write there.
    void expectNothingChanged() {
        EXPECT_TRUE(gamma->writes().empty());
        EXPECT_EQ(preferences->mutationCount, 0);
        EXPECT_EQ(standardOutput, "");
    }
};

// One refused command line with the state of the automation switch and the expected result. The
// message is kept without its line end, which the loop adds when it compares.
struct RefusalCase {
    std::string label;
    std::vector<std::string> arguments;
    bool automationEnabled;
    std::int32_t status;
    std::string message;
};

TEST_F(CLISafeApplyCommandsTest, RefusalsComeInOrderAndChangeNothing) {
    // The trailing space makes this a second match for Night once names are trimmed and compared
    // without case. The query NIGHT equals no id exactly, so it falls through to the names, finds
    // both, and is refused as ambiguous.
    preferences->stored.customPresets = {test::customPreset("p-1", "night ")};
    const std::string automationOff =
        "D-Bus·URL 자동화가 꺼져 있습니다. 설정에서 먼저 켜야 CLI가 저장된 화면 색감을 적용합니다.";
    // Status 1 stands for a request that cannot be carried out as written, 2 for a preset or
    // display that was not found. The case with no target also has automation off and still
    // expects the target message, which fixes the order of those two checks. The unknown preset is
    // quoted with its trailing space, while the display selector " 9 " is reported trimmed as 9.
    const std::vector<RefusalCase> cases{
        {"unknown option", {"night", "--display", "2", "--force"}, true, 1, "알 수 없는 옵션: --force"},
        {"file",
         {"night", "--file", "x", "--display", "2"},
         true,
         1,
         "apply-safe-preset 명령에서는 --file 옵션을 사용할 수 없습니다."},
        {"no query", {"--all-visible"}, true, 1, "apply-safe-preset에는 프리셋 id 또는 이름이 하나 필요합니다."},
        {"two queries",
         {"night", "coding", "--all-visible"},
         true,
         1,
         "apply-safe-preset에는 프리셋 id 또는 이름이 하나 필요합니다."},
        {"both targets",
         {"night", "--display", "2", "--all-visible"},
         true,
         1,
         "--display와 --all-visible은 함께 사용할 수 없습니다."},
        {"no target before automation",
         {"night"},
         false,
         1,
         "apply-safe-preset에는 --display 또는 --all-visible 대상이 필요합니다."},
        {"automation off", {"night", "--display", "2"}, false, 1, automationOff},
        {"unknown preset", {"Sunset ", "--all-visible"}, true, 2, "프리셋을 찾지 못했습니다: Sunset "},
        {"ambiguous preset",
         {"NIGHT", "--all-visible"},
         true,
         1,
         "프리셋 이름이 중복됩니다. id를 사용하세요: Night (night), night  (p-1)"},
        {"unknown display", {"night", "--display", " 9 "}, true, 2, "디스플레이를 찾지 못했습니다: 9"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // The text is compared as a whole, so what the previous case wrote has to go first.
        standardError.clear();
        preferences->stored.urlPresetAutomationEnabled = testCase.automationEnabled;
        EXPECT_EQ(applyPreset(testCase.arguments), testCase.status);
        EXPECT_EQ(standardError, testCase.message + "\n");
        // Checked inside the loop so that a change is reported under the label of the case that
        // made it.
        expectNothingChanged();
    }
}

// Settings that cannot be read at all (another user's folder, a file that cannot be read) come
// back as the defaults, whose automation switch is off: the command names the settings as the
// cause, not the switch.
TEST_F(CLISafeApplyCommandsTest, UnreadableSettingsAreNamedAsTheCauseNotTheAutomationSwitch) {
    const std::string notice =
        "Cannot read the settings in /home/other/.config/ulvo/defaults: the folder belongs to user 1001, not to you. "
        "Point ULVO_DEFAULTS_DIR at a folder of your own.";
    // The load succeeds in form and hands back the defaults, so the flag for unreadable settings
    // is what separates this from a user who really left the switch off.
    PreferencesLoadResult unreadable;
    unreadable.preferences = Preferences::defaults();
    unreadable.recoveredFromCorruption = true;
    unreadable.damageNotice = notice;
    unreadable.storedSettingsUnreadable = true;
    preferences->loadAnswer = unreadable;
    // Pairs a command with the word its message must contain, so that both commands are held to
    // the same text.
    struct Command {
        std::string word;
        std::function<std::int32_t(const std::vector<std::string>&)> run;
    };
    const std::vector<Command> commands{
        {"apply-safe-preset", [this](const std::vector<std::string>& arguments) { return applyPreset(arguments); }},
        {"apply-safe-scene", [this](const std::vector<std::string>& arguments) { return applyScene(arguments); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.word);
        standardError.clear();
        // A command that looked only at the switch would answer 1 with the automation text, as in
        // the refusals above. Status 3 with the notice shows that the unreadable settings are
        // considered first.
        EXPECT_EQ(command.run({"night", "--all-visible"}), 3);
        EXPECT_EQ(standardError, "저장된 설정을 읽지 못해 " + command.word +
                                     "을 실행하지 않았습니다. 아무것도 바꾸지 않았습니다. " + notice + "\n");
        expectNothingChanged();
    }
}

// The conflict can be seen from the arguments alone, so a load count of zero is expected: a bad
// command line gets its answer whatever condition the settings are in.
TEST_F(CLISafeApplyCommandsTest, ConflictingTargetsAreRefusedBeforeThePreferencesAreRead) {
    EXPECT_EQ(applyScene({"work", "--display", "2", "--all-visible", "--json"}), 1);
    EXPECT_EQ(preferences->loadCount, 0);
    // With --json the refusal is a JSON object, and its exitCode repeats the status the command
    // returned.
    EXPECT_EQ(errorJSON()["exitCode"], 1);
    EXPECT_EQ(errorJSON()["message"], "--display와 --all-visible은 함께 사용할 수 없습니다.");
}

// Covers two ways for a target to fail after the arguments were accepted: a selector that fits two
// displays gives 1, and an empty list of displays gives 2.
TEST_F(CLISafeApplyCommandsTest, NoActiveDisplayAndLookAlikeSelectorsAreRefused) {
    // Same name and serial number 0 on both, so the identity taken from the first also fits the
    // second and cannot select either.
    const auto twinA = externalDisplay(5, "Twin", 0, {0, 0, 1920, 1080});
    const auto twinB = externalDisplay(6, "Twin", 0, {1920, 0, 1920, 1080});
    displayProvider->displays = {twinA, twinB};
    EXPECT_EQ(applyScene({"work", "--display", identity(twinA)}), 1);
    // Each look-alike carries the number that selects it.
    EXPECT_EQ(standardError, "디스플레이 식별자가 중복됩니다. display id를 사용하세요: Twin (#5) (" + identity(twinA) +
                                 "), Twin (#6) (" + identity(twinB) + ")\n");

    standardError.clear();
    displayProvider->displays.clear();
    // With no display, --all-visible is an error and not a successful apply to zero displays.
    EXPECT_EQ(applyScene({"work", "--all-visible", "--json"}), 2);
    EXPECT_EQ(errorJSON()["message"], "활성 디스플레이를 찾지 못했습니다.");
    expectNothingChanged();
}

// Applies twice in one test, first by number and then by identity, so the second half also shows
// that an apply adds to the saved values and leaves those of the other display in place.
TEST_F(CLISafeApplyCommandsTest, PresetAppliedToOneDisplayByNumberOrIdentity) {
    ASSERT_EQ(applyPreset({"night", "--display", "3"}), 0) << standardError;
    EXPECT_EQ(gamma->writes(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{{3, night().adjustment}}));
    EXPECT_EQ(standardOutput, "Safe preset applied: Night (1 display(s))\n");
    EXPECT_EQ(standardError, "");
    // The whole map is compared, so an entry for Studio, which was not selected, would fail the
    // test as well.
    EXPECT_EQ(preferences->stored.displayAdjustments,
              (std::map<std::string, ColorAdjustment>{{identity(office), night().adjustment}}));

    standardOutput.clear();
    // The query differs from the preset's id, so it is found by name, with the leading space and
    // the case ignored.
    ASSERT_EQ(applyPreset({" Bright room", "--display", identity(studio), "--json"}), 0) << standardError;
    // The write for Office from the first run is still in the list, so only the last entry belongs
    // to this run.
    EXPECT_EQ(gamma->writes().back().first, 2u);
    const auto document = outputJSON();
    EXPECT_EQ(document["command"], "apply-safe-preset");
    EXPECT_EQ(document["result"]["type"], "apply-safe-preset");
    const auto& applied = document["result"]["applied"];
    EXPECT_EQ(applied["preset"]["id"], "bright-room");
    EXPECT_EQ(applied["preset"]["kind"], "builtIn");
    EXPECT_FALSE(applied.contains("scene"));
    // The inner braces form one object from name and value pairs, and the array call around them
    // keeps it a list with a single element.
    EXPECT_EQ(applied["applied"],
              (nlohmann::json::array({{{"id", 2}, {"name", "Studio"}, {"identityRawValue", identity(studio)}}})));
    // A run without failures still carries the list, empty, so a reader of the JSON need not test
    // whether it is there.
    EXPECT_EQ(applied["failed"], nlohmann::json::array());
    EXPECT_EQ(preferences->stored.displayAdjustments.size(), 2u);
}

TEST_F(CLISafeApplyCommandsTest, LookAlikeDisplaysAreSavedUnderTheirOwnKeyingKeys) {
    // Serial-less twins share one identity raw value; saved under it, one would overwrite the
    // other and the application, which reads the keying key, would show neither.
    const auto twinA = externalDisplay(5, "Twin", 0, {0, 0, 1920, 1080});
    const auto twinB = externalDisplay(6, "Twin", 0, {1920, 0, 1920, 1080});
    displayProvider->displays = {twinA, twinB};
    // An entry that belongs to neither twin, put there to show that saving leaves foreign keys
    // alone.
    preferences->stored.displayAdjustments = {{"unrelated", cool}};

    ASSERT_EQ(applyPreset({"coding", "--all-visible"}), 0) << standardError;
    EXPECT_EQ(standardOutput, "Safe preset applied: Coding (2 display(s))\n");
    const auto coding = DisplayPreset::builtIns()[1].adjustment;
    // The keying decision takes the saved map as input, so the expected keys are worked out from
    // the map as it stood before the apply. The map after it already holds the new entries.
    const std::map<std::string, ColorAdjustment> before{{"unrelated", cool}};
    const std::string keyA = DisplayAdjustmentKeying::decision(twinA, {twinA, twinB}, before).storageKey;
    const std::string keyB = DisplayAdjustmentKeying::decision(twinB, {twinA, twinB}, before).storageKey;
    // With equal keys the expected map below would shrink from three entries to two and no longer
    // show that the twins are kept apart.
    ASSERT_NE(keyA, keyB);
    EXPECT_EQ(preferences->stored.displayAdjustments,
              (std::map<std::string, ColorAdjustment>{{"unrelated", cool}, {keyA, coding}, {keyB, coding}}));
    EXPECT_EQ(preferences->stored.displayAdjustments.count(identity(twinA)), 0u);
}

TEST_F(CLISafeApplyCommandsTest, AKeyThatAlreadyHoldsAValueKeepsBeingUsed) {
    // A display whose values the application already keeps under its manual key gets the new
    // values there, not under its identity.
    const std::string manual = DisplayAdjustmentKeying::manualKey(office);
    preferences->stored.displayAdjustments = {{manual, cool}};
    ASSERT_EQ(applyPreset({"night", "--display", "3"}), 0) << standardError;
    // Comparing the whole map proves both halves: the old value under the manual key was replaced,
    // and no second entry appeared under the identity.
    EXPECT_EQ(preferences->stored.displayAdjustments,
              (std::map<std::string, ColorAdjustment>{{manual, night().adjustment}}));
}

// With correction off, each display still gets a table write, but a neutral one, while Night is
// saved for both. The command succeeds, and its text says that the values were saved and not
// shown.
TEST_F(CLISafeApplyCommandsTest, WithCorrectionOffTheScreenStaysNeutralButTheValuesAreSaved) {
    preferences->stored.softwareColorCorrectionEnabled = false;
    ASSERT_EQ(applyPreset({"night", "--all-visible"}), 0) << standardError;
    EXPECT_EQ(gamma->writes(),
              (std::vector<std::pair<DisplayID, ColorAdjustment>>{{2, ColorAdjustment{}}, {3, ColorAdjustment{}}}));
    EXPECT_EQ(standardOutput,
              "Safe preset saved (software color correction off; screen kept neutral): Night (2 display(s))\n");
    EXPECT_EQ(preferences->stored.displayAdjustments.at(identity(studio)), night().adjustment);
    EXPECT_EQ(preferences->stored.displayAdjustments.at(identity(office)), night().adjustment);
}

// Guards against writing back the copy of the settings that the command loaded at its start. That
// copy has neither the "elsewhere" entry nor the changed auto-apply setting, so saving it whole
// would lose both.
TEST_F(CLISafeApplyCommandsTest, OnlyTheAppliedEntriesReplaceWhatAnotherProcessSavedMeanwhile) {
    auto latest = preferences->stored;
    latest.autoApplyEnabled = false;
    latest.displayAdjustments = {{identity(studio), cool}, {"elsewhere", warm}};
    // The hook swaps in the other process's settings just before the save changes them. Studio
    // then goes from cool to Night, and the rest of the swapped-in settings has to survive.
    preferences->beforeNextMutation = [latest](Preferences& stored) { stored = latest; };

    ASSERT_EQ(applyPreset({"night", "--display", "2"}), 0) << standardError;
    EXPECT_EQ(preferences->stored.autoApplyEnabled, false);
    EXPECT_EQ(preferences->stored.displayAdjustments,
              (std::map<std::string, ColorAdjustment>{{identity(studio), night().adjustment}, {"elsewhere", warm}}));
}

TEST_F(CLISafeApplyCommandsTest, SceneWithoutValuesForADisplayFailsOnlyThatDisplay) {
    // The scene has a value for Studio and no fallback, so Office is left with nothing to apply.
    preferences->stored.customScenes = {test::customScene("s-1", "Focus", std::nullopt, {{identity(studio), warm}})};

    // A partial failure returns 3, yet the display that worked keeps its new table and its value
    // is saved. A caller must not read 3 as proof that nothing changed.
    EXPECT_EQ(applyScene({"focus", "--all-visible"}), 3);
    EXPECT_EQ(gamma->writes(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{{2, warm}}));
    EXPECT_EQ(standardError, "Some displays failed: Office\nOffice: There are no work-mode color values to apply to "
                             "this display\n")
        << "the failed names, then each display with its reason, in the English of the text output";
    EXPECT_EQ(standardOutput, "Safe scene applied to 1 display(s); 1 failed.\n");
    EXPECT_EQ(preferences->stored.displayAdjustments,
              (std::map<std::string, ColorAdjustment>{{identity(studio), warm}}));

    standardOutput.clear();
    standardError.clear();
    EXPECT_EQ(applyScene({"s-1", "--all-visible", "--json"}), 3);
    // In JSON mode the failed displays and their reasons are part of the result document, so the
    // error stream stays empty even though the status is 3.
    EXPECT_EQ(standardError, "");
    const auto applied = outputJSON()["result"]["applied"];
    EXPECT_EQ(applied["scene"]["id"], "s-1");
    EXPECT_EQ(applied["failed"],
              (nlohmann::json::array({{{"id", 3},
                                       {"name", "Office"},
                                       {"identityRawValue", identity(office)},
                                       {"message", "이 디스플레이에 적용할 작업 모드 색상값이 없습니다"}}})));
}

// A display's own value wins over the scene's fallback: Studio gets warm, and Office, which has no
// entry, gets cool. Ignored monitor settings add a sentence to the output but do not turn the run
// into a failure.
TEST_F(CLISafeApplyCommandsTest, FallbackCoversDisplaysWithoutOwnValuesAndHardwareActionsAreOnlyReported) {
    preferences->stored.customScenes = {test::customScene("s-2", "Evening", cool, {{identity(studio), warm}}, 1)};

    ASSERT_EQ(applyScene({"Evening", "--all-visible"}), 0) << standardError;
    EXPECT_EQ(gamma->writes(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{{2, warm}, {3, cool}}));
    EXPECT_EQ(standardOutput,
              "Safe scene applied: Evening (2 display(s)). Saved monitor setting changes were ignored.\n");

    standardOutput.clear();
    // The built-in scene brings no such settings, so the extra sentence has to be absent here.
    ASSERT_EQ(applyScene({"work", "--display", "2"}), 0);
    EXPECT_EQ(standardOutput, "Safe scene applied: Work (1 display(s)).\n");
}

TEST_F(CLISafeApplyCommandsTest, WhenEveryDisplayRefusesNothingIsSaved) {
    // Maps a display number to the error code its table write fails with. The codes differ so that
    // the output shows whether each reason stays with its own display.
    gamma->refusing = {{2, 1001}, {3, 1004}};
    EXPECT_EQ(applyPreset({"night", "--all-visible"}), 3);
    // Only values of displays that accepted their table are saved, so with none the store is not
    // touched at all, not even for an empty change.
    EXPECT_EQ(preferences->mutationCount, 0);
    EXPECT_EQ(standardOutput, "");
    // The line scripts read names the failed displays joined by ", "; each reason follows on a line
    // of its own.
    EXPECT_EQ(standardError, "Some displays failed: Studio, Office\n"
                             "Studio: Could not change the screen settings. Try again shortly. (code 1001)\n"
                             "Office: Could not change the screen settings. Try again shortly. (code 1004)\n");

    standardError.clear();
    EXPECT_EQ(applyPreset({"night", "--all-visible", "--json"}), 3);
    // Unlike the text form, which leaves standard output empty, the JSON form prints its result
    // document even when no display took the values.
    const auto applied = outputJSON()["result"]["applied"];
    EXPECT_EQ(applied["applied"], nlohmann::json::array());
    ASSERT_EQ(applied["failed"].size(), 2u);
    EXPECT_EQ(applied["failed"][1]["message"],
              "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 1004)");
    // The count covers both runs, so neither the text nor the JSON form tried to save.
    EXPECT_EQ(preferences->mutationCount, 0);
}

// A desktop that gives no colour tables (GNOME keeps them for Night Light) refuses each display
// with its reason: the text output says it per display in English, the JSON keeps the message.
TEST_F(CLISafeApplyCommandsTest, ADesktopWithoutColourTablesIsNamedAsTheReasonOfEachDisplay) {
    const std::string withheld(platform::GnomeProblemTexts::colourTablesWithheld);
    gamma->withoutTables = {{2, withheld}, {3, withheld}};
    // Both maps are needed: this one makes the write fail with a code, and the one above supplies
    // the reason that goes with it.
    gamma->refusing = {{2, platform::DisplayErrorCode::notImplemented},
                       {3, platform::DisplayErrorCode::notImplemented}};
    const std::string english =
        "Could not change the screen settings: software colour unavailable: GNOME gives other programs no colour "
        "tables (its own Night Light uses them), so Ulvo's software colour adjustments are not available in a GNOME "
        "session; use Night Light or a colour profile in GNOME's settings (code 1006)";

    EXPECT_EQ(applyPreset({"night", "--display", "2"}), 3);
    EXPECT_EQ(standardError, "Some displays failed: Studio\nStudio: " + english + "\n");
    EXPECT_EQ(standardOutput, "");

    standardError.clear();
    EXPECT_EQ(applyScene({"work", "--all-visible"}), 3);
    // The reason is the same for both displays and is still repeated under each name, so every
    // line can be read alone.
    EXPECT_EQ(standardError,
              "Some displays failed: Studio, Office\nStudio: " + english + "\nOffice: " + english + "\n");
    EXPECT_EQ(preferences->mutationCount, 0);

    standardError.clear();
    EXPECT_EQ(applyPreset({"night", "--display", "2", "--json"}), 3);
    EXPECT_EQ(standardError, "");
    const auto failed = outputJSON()["result"]["applied"]["failed"];
    ASSERT_EQ(failed.size(), 1u);
    // The expected text is built from the same code and reason the fake was given, which ties the
    // JSON message to the error's own description and not to the English wording above.
    EXPECT_EQ(failed[0]["message"],
              DisplayControlError::displayService(platform::DisplayErrorCode::notImplemented, withheld).description());
}

// Runs the same refused save in both output forms. No result may be printed in either, since a
// success line would claim values that were not kept.
TEST_F(CLISafeApplyCommandsTest, AFailedSaveIsReportedAndNoResultIsPrinted) {
    preferences->refuseMutations = true;
    for (const bool json : {false, true}) {
        standardOutput.clear();
        standardError.clear();
        std::vector<std::string> arguments{"night", "--display", "2"};
        if (json) arguments.push_back("--json");
        EXPECT_EQ(applyPreset(arguments), 3);
        EXPECT_EQ(standardOutput, "");
        const std::string message = "설정 저장 잠금을 얻지 못해 적용 결과를 저장하지 않았습니다. 이미 바꾼 화면은 "
                                    "저장된 색으로 되돌렸습니다.";
        if (json) {
            EXPECT_EQ(errorJSON()["exitCode"], 3);
            EXPECT_EQ(errorJSON()["message"], message);
        } else {
            EXPECT_EQ(standardError, message + "\n");
        }
    }
    // The tables were written before the save was tried; each run set its display back to what
    // is saved (neutral here), so no screen shows a colour the next start would not bring back.
    const auto writes = gamma->writes();
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_NE(writes[0].second, ColorAdjustment());
    EXPECT_EQ(writes[1], std::make_pair(writes[0].first, ColorAdjustment()));
    EXPECT_EQ(writes[3], std::make_pair(writes[2].first, ColorAdjustment()));
    EXPECT_TRUE(preferences->stored.displayAdjustments.empty());
}

// A save that fails after the tables were written is told with the store's words for its cause,
// under a head that names no cause of its own: a full disk is no lock.
TEST_F(CLISafeApplyCommandsTest, AFailedSaveIsToldWithItsTrueCause) {
    struct FailedSaveCase {
        std::string words;
    };
    const std::vector<FailedSaveCase> cases{
        {"잠금 파일 /home/u/.config/ulvo/defaults/ulvo-preferences-x.lock을(를) 얻지 못했습니다: 5초가 지나도록 설정을 "
         "저장하는 다른 Ulvo 창이나 명령 (프로세스 6918 (ulvo), 멈춘 상태)이(가) 잡고 있었습니다. 그 프로세스를 계속 "
         "실행하거나(kill -CONT 6918) 끝낸 뒤 다시 시도하세요."},
        {"설정 모음 com.pelloran.ulvo을(를) 저장하지 못했습니다: "
         "/home/u/.config/ulvo/defaults/com.pelloran.ulvo.json에 쓰지 못했습니다: /home에 마운트된 "
         "디스크가 가득 찼습니다(장치에 남은 공간이 없음). 그 디스크의 공간을 비운 뒤 다시 시도하세요."},
    };
    // The refusal stays on for the whole loop, and only the words for its cause change from case
    // to case.
    preferences->refuseMutations = true;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.words);
        standardError.clear();
        preferences->refusalWords = testCase.words;
        EXPECT_EQ(applyPreset({"night", "--display", "2"}), 3);
        // The store's words stand between a head that states only the failed save and a closing
        // sentence about the screens. Without words, as in the test before, the message speaks of
        // the lock instead.
        EXPECT_EQ(standardError, "적용 결과를 설정 파일에 저장하지 못했습니다. " + testCase.words +
                                     " 이미 바꾼 화면은 저장된 색으로 되돌렸습니다.\n");
        EXPECT_EQ(standardOutput, "");
    }
}

// The locks and the record of what is about to be written come before the first table: a safe
// apply that cannot have one of them writes nothing and saves nothing, and names the cause.
TEST_F(CLISafeApplyCommandsTest, ARefusalBeforeTheFirstTableWritesNothing) {
    // The arrange step is a function because it has to act on the store of its own case, which
    // does not exist yet when the table is built.
    struct Case {
        std::string label;
        std::function<void()> arrange;
        std::string message;
    };
    // The causes in the words the lock and the settings give them: Korean, like the head before them.
    const std::string lockWords =
        "잠금 파일 /d/ulvo-display-config-x.lock을(를) 얻지 못했습니다: 5초가 지나도록 다른 display-config apply 또는 "
        "rollback (프로세스 77 (ulvo))이(가) 잡고 있었습니다. 그 프로세스가 끝난 뒤 다시 시도하세요.";
    const std::string suiteWords = "설정 모음 com.pelloran.ulvo을(를) 저장하지 못했습니다: /d/com.pelloran.ulvo.json에 "
                                   "쓰지 못했습니다: /d에 마운트된 디스크가 가득 찼습니다(장치에 남은 공간이 없음). 그 "
                                   "디스크의 공간을 비운 뒤 다시 시도하세요.";
    // The lambdas reach the store through the fixture when they are called, so they change the one
    // put in place by the loop and not the one present here.
    const std::vector<Case> cases{
        {"apply lock held",
         [&] {
             rollbackStore->refuseLock = true;
             rollbackStore->lockRefusal = lockWords;
         },
         "다른 명령이 화면 색 변경 잠금을 쥐고 있어 어떤 디스플레이에도 적용하지 않았습니다. " + lockWords},
        {"intent not stored",
         [&] {
             rollbackStore->refuseWrites = true;
             rollbackStore->saveRefusal = suiteWords;
         },
         "적용하기 전에 무엇을 바꿀지 기록하지 못해 어떤 디스플레이에도 적용하지 않았습니다. " + suiteWords},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // A fresh store keeps the refused lock of the first case out of the second, which would
        // otherwise stop at the lock and never reach the record. It has to be in place before the
        // arrange step and before the command builds its CLI.
        rollbackStore = std::make_shared<test::FakeRollbackStore>();
        testCase.arrange();
        standardError.clear();
        EXPECT_EQ(applyPreset({"night", "--all-visible"}), 3);
        EXPECT_EQ(standardError, testCase.message + "\n");
        expectNothingChanged();
        // A record left behind would make a later command report and undo an apply that never
        // wrote anything.
        EXPECT_FALSE(rollbackStore->pending.has_value());
    }
}

// What a killed safe apply left (its record of what it was writing) is reported by a command that
// writes nothing and repaired by the next one that writes, whichever displays that one is about.
TEST_F(CLISafeApplyCommandsTest, AKilledApplyIsReportedThenRepairedByTheNextApply) {
    // A safe apply of Night to both displays was killed after Studio's table: nothing saved.
    DisplayDesiredStateIntent left;
    left.action = DisplayDesiredStateIntent::Action::safePreset;
    left.journalEntryID = UUID::random();
    left.change.id = left.journalEntryID;
    // The map of storage keys is optional and has to be created before the loop below dereferences
    // it.
    left.change.adjustmentStorageKeysByIdentity.emplace();
    for (const auto* display : {&studio, &office}) {
        const auto key = identity(*display);
        // Neutral is what was saved before, as the settings hold no adjustments, so this is the
        // state a repair should bring back.
        left.change.previousAdjustmentsByDisplayIdentity[key] = ColorAdjustment{};
        left.change.appliedAdjustmentsByDisplayIdentity[key] = night().adjustment;
        left.change.displayNamesByIdentity[key] = display->name;
        left.change.displayIDsByIdentity[key] = display->id;
        (*left.change.adjustmentStorageKeysByIdentity)[key] = key;
    }
    rollbackStore->pending = left;

    ASSERT_EQ(makeCLI().handleList({"displays"}), 0);
    // Searches for the Studio line only, so other text on the error stream does not matter to this
    // check.
    EXPECT_NE(standardError.find("Studio: an interrupted apply-safe-preset may have left its screen apart from its "
                                 "saved values; the next apply-safe-preset, apply-safe-scene, display-config apply or "
                                 "rollback (or starting Ulvo) shows the saved values again.\n"),
              std::string::npos)
        << standardError;
    EXPECT_TRUE(gamma->writes().empty()) << "listing writes nothing";
    // Listing must leave the record in place, because the apply below needs it for the repair.
    ASSERT_TRUE(rollbackStore->pending.has_value());

    standardError.clear();
    standardOutput.clear();
    // Selects Office alone, so the repair of Studio shows that the record decides what is undone
    // and not the target of the new command.
    ASSERT_EQ(applyPreset({"coding", "--display", "3"}), 0) << standardError;
    EXPECT_EQ(standardError,
              "apply-safe-preset: An interrupted apply-safe-preset was undone for Studio and Office (the "
              "values it wrote had not been saved); these displays show their saved values again.\n");
    EXPECT_EQ(standardOutput, "Safe preset applied: Coding (1 display(s))\n");
    const auto coding = DisplayPreset::builtIns()[1].adjustment;
    // Both displays of the killed apply show what is saved (neutral) before Office takes Coding.
    EXPECT_EQ(gamma->writes(), (std::vector<std::pair<DisplayID, ColorAdjustment>>{
                                   {2, ColorAdjustment{}}, {3, ColorAdjustment{}}, {3, coding}}));
    // Studio has no entry: the repair changes its screen but does not save anything for it, and
    // Night is not kept for either display.
    EXPECT_EQ(preferences->stored.displayAdjustments,
              (std::map<std::string, ColorAdjustment>{{identity(office), coding}}));
    EXPECT_FALSE(rollbackStore->pending.has_value()) << "nothing is left to repair";
    EXPECT_TRUE(journalStore->stored.entries.empty()) << "a safe apply keeps no journal";
}

} // namespace
} // namespace ulvo
