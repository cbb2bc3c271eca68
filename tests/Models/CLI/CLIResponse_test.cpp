/*
 * Pins the JSON that the command line prints, for successful responses and for errors. The tests
 * build model values, convert them with the from() functions where there is one, and compare
 * either the exact text or the parsed JSON value. Exact text fixes key order, spacing and escaping
 * as well, so a new or renamed member breaks these tests on purpose. The conversions also reduce
 * data: settings become counts, change plans lose display names, and scenes are cut down to a
 * short description. One test compares two ways of writing the same response, as a whole and item
 * by item.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Models/CLI/CLIErrorResponse.h"
#include "Models/CLI/CLIResponse.h"
#include "Models/ChangePlans/DisplayChangePlan.h"
#include "Models/Preferences/Preferences.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {
namespace {

// The text a command prints: the one writer, pretty with sorted keys.
template <typename Record>
std::string written(const Record& record) {
    // The record is turned into a JSON value first, so its own conversion decides which members
    // appear, and the writer decides only how they look. A failed write is reported but does not
    // stop the caller, which then compares whatever text there is.
    const auto result = JSONWriter(JSONLayout::pretty).write(nlohmann::json(record));
    EXPECT_TRUE(result.succeeded());
    return result.text;
}

TEST(CLIResponse, DisplayListLeavesOutABrightnessThatWasNotRead) {
    // Serial number 0 stands for no serial. The expected identity therefore says serial-missing
    // and falls back to the name, with spaces turned into dashes, and hasReliableSerial is false.
    DisplaySnapshot builtIn{.id = 1,
                            .name = "Built-in Display",
                            .vendorNumber = 1552,
                            .modelNumber = 41234,
                            .serialNumber = 0,
                            .isMain = true,
                            .isBuiltin = true,
                            .bounds = {},
                            .currentMode = std::nullopt,
                            .modes = {},
                            .hardwareBrightness = 0.5,
                            .connector = "",
                            .twinDistinction = ""};
    // The id is the largest 32-bit unsigned number, which a signed 32-bit conversion would print
    // as -1. The name has a slash because the writer escapes it as \/ in the output. The connector
    // "DP-1" is expected nowhere in the text.
    DisplaySnapshot monitor{.id = 4294967295u,
                            .name = "Desk/Left",
                            .vendorNumber = 4268,
                            .modelNumber = 41200,
                            .serialNumber = 77,
                            .isMain = false,
                            .isBuiltin = false,
                            .bounds = {},
                            .currentMode = std::nullopt,
                            .modes = {},
                            .hardwareBrightness = std::nullopt,
                            .connector = "DP-1",
                            .twinDistinction = ""};
    const CLIResponse response{
        .command = "list displays",
        .result =
            CLIResponse::DisplaysResult{{CLIResponse::Display::from(builtIn), CLIResponse::Display::from(monitor)}},
    };
    // The second item has no hardwareBrightness key at all. A reader has to treat the missing key
    // as "not read", as no null is written for it. The title adds "Main" and "Built-in" only where
    // the display's flags are set.
    EXPECT_EQ(
        written(response),
        "{\n"
        "  \"command\" : \"list displays\",\n"
        "  \"result\" : {\n"
        "    \"items\" : [\n"
        "      {\n"
        "        \"hardwareBrightness\" : 0.5,\n"
        "        \"hasReliableSerial\" : false,\n"
        "        \"id\" : 1,\n"
        "        \"identityRawValue\" : \"vendor-1552-model-41234-serial-missing-name-Built-in-Display-builtin\",\n"
        "        \"isBuiltin\" : true,\n"
        "        \"isMain\" : true,\n"
        "        \"name\" : \"Built-in Display\",\n"
        "        \"title\" : \"Built-in Display · Main · Built-in\"\n"
        "      },\n"
        "      {\n"
        "        \"hasReliableSerial\" : true,\n"
        "        \"id\" : 4294967295,\n"
        "        \"identityRawValue\" : \"vendor-4268-model-41200-serial-77-external\",\n"
        "        \"isBuiltin\" : false,\n"
        "        \"isMain\" : false,\n"
        "        \"name\" : \"Desk\\/Left\",\n"
        "        \"title\" : \"Desk\\/Left\"\n"
        "      }\n"
        "    ],\n"
        "    \"type\" : \"displays\"\n"
        "  },\n"
        "  \"schemaVersion\" : 1\n"
        "}");
}

TEST(CLIResponse, SettingsSummaryCountsAndCopiesThePreferences) {
    // Starts from the defaults and changes some members, so the expected text also pins the
    // untouched defaults, such as brightnessSyncEnabled false and softwareColorCorrectionEnabled
    // true.
    auto preferences = Preferences::defaults();
    preferences.textSize = TextSize::extraLarge;
    preferences.appearance = Appearance::dark;
    preferences.autoApplyEnabled = false;
    // Two adjustments here, one preset and one offset below, and three hot key bindings: the
    // expected counts are 2, 1, 1 and 3. The contents do not reach the output, so empty records
    // are enough.
    preferences.displayAdjustments = {{"a", ColorAdjustment{}}, {"b", ColorAdjustment{}}};
    preferences.customPresets = {
        DisplayPreset{.id = "p", .name = "P", .adjustment = {}, .kind = SavedRecordKind::custom}};
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{"x", 0.1}};
    preferences.sceneHotKeyBindings.resize(3);

    const auto settings = CLIResponse::Settings::from(preferences);
    // There is no brightnessSyncGroupID in this text, because the defaults have no group selected
    // and an unset group leaves its key out.
    EXPECT_EQ(written(CLIResponse{.command = "read settings", .result = CLIResponse::SettingsResult{settings}}),
              "{\n"
              "  \"command\" : \"read settings\",\n"
              "  \"result\" : {\n"
              "    \"settings\" : {\n"
              "      \"appearance\" : \"dark\",\n"
              "      \"autoApplyEnabled\" : false,\n"
              "      \"brightnessSyncCalibrationCount\" : 1,\n"
              "      \"brightnessSyncEnabled\" : false,\n"
              "      \"customDisplayGroupCount\" : 0,\n"
              "      \"customPresetCount\" : 1,\n"
              "      \"customSceneCount\" : 0,\n"
              "      \"customSetupPresetCount\" : 0,\n"
              "      \"savedAdjustmentCount\" : 2,\n"
              "      \"sceneHotKeyBindingCount\" : 3,\n"
              "      \"sceneHotKeysEnabled\" : false,\n"
              "      \"schemaVersion\" : 1,\n"
              "      \"softwareColorCorrectionEnabled\" : true,\n"
              "      \"textSize\" : \"extraLarge\"\n"
              "    },\n"
              "    \"type\" : \"settings\"\n"
              "  },\n"
              "  \"schemaVersion\" : 1\n"
              "}");

    preferences.brightnessSyncGroupID = "group-1";
    // The preferences are converted again, since the settings above were made before the group was
    // set. A missing key would read as null here and fail the comparison.
    EXPECT_EQ(nlohmann::json(CLIResponse::Settings::from(preferences))["brightnessSyncGroupID"], "group-1");
}

TEST(CLIResponse, DiagnosticsCountTheDisplaysGivenAndNeverCarryBrightness) {
    auto preferences = Preferences::defaults();
    preferences.brightnessSyncEnabled = true;
    std::vector<CLIResponse::DiagnosticDisplay> displays;
    // Position 2 alone has a reliable serial and position 1 alone is main and built-in, so an
    // entry that lands in the wrong place, or a flag written under another's name, changes the
    // result.
    for (int position = 1; position <= 3; ++position) {
        const std::string label = "Display " + std::to_string(position);
        displays.push_back({.title = label,
                            .name = label,
                            .hasReliableSerial = position == 2,
                            .isMain = position == 1,
                            .isBuiltin = position == 1,
                            .hardwareBrightness = std::nullopt});
    }
    const auto json = nlohmann::json(CLIResponse::Diagnostics::from(preferences, displays));
    EXPECT_EQ(json["source"], "cli-read-only");
    // Comes from the length of the list passed in, as the preferences hold no connected displays.
    EXPECT_EQ(json["displayCount"], 3);
    EXPECT_EQ(json["brightnessSyncEnabled"], true);
    ASSERT_EQ(json["displays"].size(), 3u);
    // Comparing the whole object also refuses extra keys. The entry has no hardwareBrightness
    // because none was given to it.
    EXPECT_EQ(json["displays"][1], (nlohmann::json{{"title", "Display 2"},
                                                   {"name", "Display 2"},
                                                   {"hasReliableSerial", true},
                                                   {"isMain", false},
                                                   {"isBuiltin", false}}));
    // Nine keys up to "displays" in sorted order and four after it. The number stays at 13 only
    // while neither monitor-access key is written.
    EXPECT_EQ(json.size(), 13u);
}

// Each count under its own name (no two alike, so a count written under another's name shows),
// and the monitor-access lines only when there is something to say.
TEST(CLIResponse, DiagnosticsWriteEachCountUnderItsOwnName) {
    // Filled in by hand and not through from(), so this tests the JSON conversion alone. The flags
    // left alone are expected as false, and source keeps its default text.
    CLIResponse::Diagnostics diagnostics;
    diagnostics.displayCount = 1;
    diagnostics.savedAdjustmentCount = 2;
    diagnostics.customPresetCount = 3;
    diagnostics.customSceneCount = 4;
    diagnostics.customDisplayGroupCount = 5;
    diagnostics.customSetupPresetCount = 6;
    diagnostics.brightnessSyncCalibrationCount = 7;
    diagnostics.displays = {{.title = "t",
                             .name = "n",
                             .hasReliableSerial = true,
                             .isMain = false,
                             .isBuiltin = true,
                             .hardwareBrightness = 0.5}};
    // Sorted order puts the monitor-access keys right after "displays", so everything up to that
    // point is the same text in all three rows.
    const std::string common =
        R"({"autoApplyEnabled":false,"brightnessSyncCalibrationCount":7,"brightnessSyncEnabled":false,)"
        R"("customDisplayGroupCount":5,"customPresetCount":3,"customSceneCount":4,"customSetupPresetCount":6,)"
        R"("displayCount":1,"displays":[{"hardwareBrightness":0.5,"hasReliableSerial":true,"isBuiltin":true,)"
        R"("isMain":false,"name":"n","title":"t"}],)";
    // monitorAccessWorks is written only when true. False with no message gives neither key, so a
    // reader cannot take a missing key as proof that access fails. A refusal shows as the message
    // alone, without a false beside it.
    const struct {
        const char* name;
        std::optional<std::string> monitorAccess;
        bool monitorAccessWorks;
        std::string expected;
    } cases[] = {
        {"nothing to say about access", std::nullopt, false,
         common + R"("savedAdjustmentCount":2,"sceneHotKeysEnabled":false,)"
                  R"("softwareColorCorrectionEnabled":false,"source":"cli-read-only"})"},
        {"access works", std::nullopt, true,
         common + R"("monitorAccessWorks":true,"savedAdjustmentCount":2,"sceneHotKeysEnabled":false,)"
                  R"("softwareColorCorrectionEnabled":false,"source":"cli-read-only"})"},
        {"access refused", "add yourself to the i2c group", false,
         common + R"("monitorAccess":"add yourself to the i2c group","savedAdjustmentCount":2,)"
                  R"("sceneHotKeysEnabled":false,"softwareColorCorrectionEnabled":false,"source":"cli-read-only"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same object serves every row, so both members are set each time and nothing is
        // carried over from the row before.
        diagnostics.monitorAccess = c.monitorAccess;
        diagnostics.monitorAccessWorks = c.monitorAccessWorks;
        EXPECT_EQ(JSONWriter(JSONLayout::compact).write(nlohmann::json(diagnostics)).text, c.expected);
    }
}

// Fills the label and both values with display names, so that a name the conversion should have
// replaced shows up in the result. A target identity means that the imported display is mapped to
// a current one, and std::nullopt means that it is not.
DisplayChangePlanEntry planEntry(std::string id, std::optional<std::string> target) {
    DisplayChangePlanEntry entry;
    entry.id = std::move(id);
    // Uses entry.id because the parameter id has been moved from by now and its content is
    // unspecified.
    entry.title = "제목 " + entry.id;
    entry.targetLabel = "Studio Display (내 별칭)";
    entry.targetIdentityRawValue = std::move(target);
    entry.beforeValue = "Imported Panel";
    entry.afterValue = "Studio Display";
    entry.controlPath = ChangePlanControlPath::software;
    entry.risk = ChangePlanRisk::reversible;
    entry.sideEffectPolicy = ChangePlanSideEffectPolicy::requiresConfirmation;
    entry.recoveryNote = "되돌리기";
    entry.sideEffectNote = "부작용 없음";
    return entry;
}

TEST(CLIResponse, ChangePlanNumbersDisplayEntriesAndLeavesNoDisplayNameOrIdentity) {
    DisplayChangePlan plan;
    plan.id = "settings-import";
    plan.title = "가져오기 전 미리보기";
    plan.summary = "요약";
    // The order matters for the numbers. The first display entry stands third in the list but
    // becomes display-1, so only display entries are counted. "display-mapping-summary" begins
    // like one of them and must still be left alone.
    plan.entries = {
        planEntry("settings-common", std::nullopt),
        planEntry("display-mapping-summary", std::nullopt),
        planEntry("display-vendor-1-model-2-serial-3-external", "vendor-9-model-9-serial-9-external"),
        planEntry("display-vendor-4-model-5-serial-missing-name-Old-external", std::nullopt),
        planEntry("selected-display", "vendor-9-model-9-serial-9-external"),
    };
    const auto converted = CLIResponse::ChangePlan::from(plan);
    EXPECT_EQ(converted.entryCount, 5);
    // Guards the loop below, which reads five entries by index.
    ASSERT_EQ(converted.entries.size(), 5u);

    struct Expected {
        std::string id;
        std::optional<std::string> targetLabel;
        std::optional<std::string> beforeValue;
        std::optional<std::string> afterValue;
    };
    // A mapped display entry gets a numbered label on both sides. An unmapped one is labelled as
    // skipped, and its after value says that nothing is saved on this computer. The mapped
    // "selected-display" entry gets neutral words for its label and after value, but keeps its id
    // and its before value.
    const Expected expected[] = {
        {"settings-common", "Studio Display (내 별칭)", "Imported Panel", "Studio Display"},
        {"display-mapping-summary", "Studio Display (내 별칭)", "Imported Panel", "Studio Display"},
        {"display-1", "현재 디스플레이 1", "가져온 디스플레이 1", "현재 디스플레이 1"},
        {"display-2", "건너뛰기", "가져온 디스플레이 2", "현재 컴퓨터에 저장하지 않음"},
        {"selected-display", "매핑된 현재 디스플레이", "Imported Panel", "매핑된 현재 디스플레이"},
    };
    for (std::size_t index = 0; index < 5; ++index) {
        const auto& entry = converted.entries[index];
        EXPECT_EQ(entry.id, expected[index].id);
        // Titles pass through unchanged, so whoever builds a plan has to keep out of them what
        // must not be printed.
        EXPECT_EQ(entry.title, plan.entries[index].title) << entry.id;
        EXPECT_EQ(entry.targetLabel, expected[index].targetLabel) << entry.id;
        EXPECT_EQ(entry.beforeValue, expected[index].beforeValue) << entry.id;
        EXPECT_EQ(entry.afterValue, expected[index].afterValue) << entry.id;
    }

    // An unmapped selection entry is written as it stands.
    plan.entries = {planEntry("selected-display", std::nullopt)};
    EXPECT_EQ(CLIResponse::ChangePlan::from(plan).entries.front().targetLabel, "Studio Display (내 별칭)");

    EXPECT_EQ(written(CLIResponse::ChangePlan::from(plan)), "{\n"
                                                            "  \"entries\" : [\n"
                                                            "    {\n"
                                                            "      \"afterValue\" : \"Studio Display\",\n"
                                                            "      \"beforeValue\" : \"Imported Panel\",\n"
                                                            "      \"controlPath\" : \"software\",\n"
                                                            "      \"id\" : \"selected-display\",\n"
                                                            "      \"recoveryNote\" : \"되돌리기\",\n"
                                                            "      \"risk\" : \"reversible\",\n"
                                                            "      \"sideEffectNote\" : \"부작용 없음\",\n"
                                                            "      \"sideEffectPolicy\" : \"requiresConfirmation\",\n"
                                                            "      \"targetLabel\" : \"Studio Display (내 별칭)\",\n"
                                                            "      \"title\" : \"제목 selected-display\"\n"
                                                            "    }\n"
                                                            "  ],\n"
                                                            "  \"entryCount\" : 1,\n"
                                                            "  \"id\" : \"settings-import\",\n"
                                                            "  \"summary\" : \"요약\",\n"
                                                            "  \"title\" : \"가져오기 전 미리보기\"\n"
                                                            "}");
}

TEST(CLIResponse, ApplyResultCarriesOnlyWhatWasAppliedAndWrites) {
    // Five members are changed and the rest stay neutral. The expected text shows the neutral ones
    // as 1, without a decimal point, and the whole adjustment is written, not just the changes.
    ColorAdjustment warm;
    warm.softwareBrightness = 0.72;
    warm.gamma = 1.04;
    warm.blueGain = 0.82;
    warm.warmth = 0.55;
    warm.outputFilter = OutputFilter::invert;
    const DisplayPreset night{.id = "night", .name = "Night", .adjustment = warm, .kind = SavedRecordKind::builtIn};
    // The first list holds the displays that took the preset and the second those that failed.
    // Only a failed one carries a message.
    const auto presetResult = CLIResponse::ApplyResult::from(
        night, {{.id = 2, .name = "Ulvo Reference 27", .identityRawValue = "vendor-a"}},
        {{.id = 3, .name = "Office", .identityRawValue = "vendor-b", .message = "실패"}});
    // "applied" appears twice, one inside the other: the outer one is the payload key of the
    // result, and the inner one is the list of displays that succeeded.
    EXPECT_EQ(
        written(CLIResponse{.command = "apply-safe-preset", .result = CLIResponse::ApplyPresetResult{presetResult}}),
        "{\n"
        "  \"command\" : \"apply-safe-preset\",\n"
        "  \"result\" : {\n"
        "    \"applied\" : {\n"
        "      \"applied\" : [\n"
        "        {\n"
        "          \"id\" : 2,\n"
        "          \"identityRawValue\" : \"vendor-a\",\n"
        "          \"name\" : \"Ulvo Reference 27\"\n"
        "        }\n"
        "      ],\n"
        "      \"failed\" : [\n"
        "        {\n"
        "          \"id\" : 3,\n"
        "          \"identityRawValue\" : \"vendor-b\",\n"
        "          \"message\" : \"실패\",\n"
        "          \"name\" : \"Office\"\n"
        "        }\n"
        "      ],\n"
        "      \"preset\" : {\n"
        "        \"adjustment\" : {\n"
        "          \"blueGain\" : 0.82,\n"
        "          \"blueGamma\" : 1,\n"
        "          \"contrast\" : 1,\n"
        "          \"gamma\" : 1.04,\n"
        "          \"greenGain\" : 1,\n"
        "          \"greenGamma\" : 1,\n"
        "          \"outputFilter\" : \"invert\",\n"
        "          \"redGain\" : 1,\n"
        "          \"redGamma\" : 1,\n"
        "          \"softwareBrightness\" : 0.72,\n"
        "          \"warmth\" : 0.55\n"
        "        },\n"
        "        \"id\" : \"night\",\n"
        "        \"kind\" : \"builtIn\",\n"
        "        \"name\" : \"Night\"\n"
        "      }\n"
        "    },\n"
        "    \"type\" : \"apply-safe-preset\"\n"
        "  },\n"
        "  \"schemaVersion\" : 1\n"
        "}");

    DisplayScene scene{.id = "s",
                       .name = "Desk",
                       .kind = SavedRecordKind::custom,
                       .fallbackAdjustment = ColorAdjustment{},
                       .softwareAdjustmentsByDisplayIdentity = {},
                       .hardwareActions = {}};
    // One action is enough to turn softwareOnly to false and the count to 1. Its own values, such
    // as rawValue 15, are not written.
    scene.hardwareActions.push_back(DisplaySceneHardwareAction{.id = "a",
                                                               .targetDisplayIdentityRawValue = std::nullopt,
                                                               .kind = DisplaySceneHardwareAction::Kind::inputSource,
                                                               .normalizedValue = std::nullopt,
                                                               .vcpCodeRawValue = 0x60,
                                                               .rawValue = 15,
                                                               .modeID = std::nullopt,
                                                               .note = std::nullopt});
    const auto sceneJSON = nlohmann::json(CLIResponse::ApplyResult::from(scene, {}, {}));
    // Empty lists have to be spelled json::array(), because a bare {} would become null. Comparing
    // the whole object also proves that the actions and adjustments of the scene stay out.
    EXPECT_EQ(sceneJSON, (nlohmann::json{{"applied", nlohmann::json::array()},
                                         {"failed", nlohmann::json::array()},
                                         {"scene",
                                          {{"id", "s"},
                                           {"name", "Desk"},
                                           {"kind", "custom"},
                                           {"softwareOnly", false},
                                           {"hardwareActionCount", 1},
                                           {"hasFallbackAdjustment", true}}}}));
    // The same result type serves presets and scenes, so the unused one has to be absent and not
    // null.
    EXPECT_EQ(written(CLIResponse::ApplyResult::from(scene, {}, {})).find("\"preset\""), std::string::npos);
}

TEST(CLIResponse, EveryResultCaseHasItsTypeAndOnePayloadKey) {
    struct Case {
        CLIResponse::Result result;
        const char* type;
        const char* payloadKey;
    };
    DisplayDesiredStateCommandResult rollback;
    rollback.action = "rollback";
    // The checks after the loop pick rows by position, 2 for displays and 8 for display-config, so
    // a row inserted above them shifts both. Presets, scenes and displays share the payload key
    // "items", and both apply results share "applied", so a reader has to look at the type to tell
    // them apart.
    const Case cases[] = {
        {CLIResponse::PresetsResult{}, "presets", "items"},
        {CLIResponse::ScenesResult{}, "scenes", "items"},
        {CLIResponse::DisplaysResult{}, "displays", "items"},
        {CLIResponse::SettingsResult{}, "settings", "settings"},
        {CLIResponse::DiagnosticsResult{}, "diagnostics", "diagnostics"},
        {CLIResponse::ChangePlanResult{}, "changePlan", "changePlan"},
        {CLIResponse::ApplyPresetResult{}, "apply-safe-preset", "applied"},
        {CLIResponse::ApplySceneResult{}, "apply-safe-scene", "applied"},
        {CLIResponse::DisplayConfigResult{rollback}, "display-config", "displayConfig"},
    };
    for (const auto& c : cases) {
        const auto json = nlohmann::json(c.result);
        // Exactly two members, the type and the payload, so an empty payload must still be written
        // and nothing may be added beside it.
        EXPECT_EQ(json.size(), 2u) << c.type;
        EXPECT_EQ(json["type"], c.type);
        EXPECT_TRUE(json.contains(c.payloadKey)) << c.type;
    }
    EXPECT_EQ(nlohmann::json(cases[8].result)["displayConfig"]["action"], "rollback");
    // An empty list is still a list.
    EXPECT_EQ(nlohmann::json(cases[2].result)["items"], nlohmann::json::array());
}

// The command line prints writtenCLIResponse, which writes a list item by item: it must give the
// text of the whole value to the byte, and the whole value's error when an item cannot be written.
TEST(CLIResponse, WrittenItemByItemAsTheWholeValueIsWritten) {
    // Takes just the three members that vary between the rows. The rest of the colour adjustment
    // stays neutral.
    const auto preset = [](std::string id, std::string name, double warmth) {
        ColorAdjustment adjustment;
        adjustment.warmth = warmth;
        return CLIResponse::Preset{
            .id = std::move(id), .name = std::move(name), .kind = "custom", .adjustment = adjustment};
    };
    // Mixes a slash, quotation marks, a tab and UTF-8 sequences of three and four bytes, so the
    // escaping must agree in both ways of writing.
    const CLIResponse::Scene scene{.id = "s/1",
                                   .name = "\xEC\x9E\xA5\xEB\xA9\xB4 \"\xF0\x9F\x98\x80\"\t",
                                   .kind = "custom",
                                   .softwareOnly = false,
                                   .hardwareActionCount = 3,
                                   .hasFallbackAdjustment = true};
    const CLIResponse::Display display{.id = 7,
                                       .title = "Desk",
                                       .name = "Desk",
                                       .identityRawValue = "vendor-1",
                                       .hasReliableSerial = true,
                                       .isMain = false,
                                       .isBuiltin = false,
                                       .hardwareBrightness = 0.25};
    // Infinity has no JSON number, so this one member makes the whole item impossible to write.
    // Everything else is the same as in the display that works.
    auto unreadable = display;
    unreadable.hardwareBrightness = std::numeric_limits<double>::infinity();
    DisplayDesiredStateCommandResult rollback;
    rollback.action = "rollback";
    // The rows cover lists with none, one and several items, since separators and the empty form
    // are where writing item by item can differ. They also cover a result that is no list, awkward
    // numbers such as -0.0 and 1e-5, and a failure in the second item after the first could
    // already have been written. The check after the loop uses row 7, so new rows belong at the
    // end.
    const struct {
        const char* name;
        CLIResponse response;
    } cases[] = {
        {"presets",
         {.command = "list presets",
          .result = CLIResponse::PresetsResult{{preset("a", "\xEC\xA0\x80\xEB\x85\x81 / 1", 0.5), preset("b", "", -0.0),
                                                preset("c", "x\\y", 1e-5)}}}},
        {"no presets", {.command = "list presets", .result = CLIResponse::PresetsResult{}}},
        {"scenes", {.command = "list scenes", .result = CLIResponse::ScenesResult{{scene, scene}}}},
        {"displays", {.command = "list displays", .result = CLIResponse::DisplaysResult{{display}}}},
        {"no displays", {.command = "list displays", .result = CLIResponse::DisplaysResult{}}},
        {"not a list", {.command = "display-config rollback", .result = CLIResponse::DisplayConfigResult{rollback}}},
        {"a preset's non-finite colour, stored as neutral",
         {.command = "list presets",
          .result = CLIResponse::PresetsResult{{preset("a", "fine", 0), preset("b", "nan", std::nan(""))}}}},
        {"an item without a JSON form",
         {.command = "list displays", .result = CLIResponse::DisplaysResult{{display, unreadable}}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Both layouts are needed, as line breaks and indentation around the items exist only in
        // the pretty one.
        for (const auto layout : {JSONLayout::pretty, JSONLayout::compact}) {
            const auto whole = JSONWriter(layout).write(nlohmann::json(testCase.response));
            EXPECT_EQ(writtenCLIResponse(testCase.response, layout), whole);
        }
    }
    const auto failed = writtenCLIResponse(cases[7].response, JSONLayout::pretty);
    // Stops here on an unexpected success, because the next line reads through the error.
    ASSERT_FALSE(failed.succeeded());
    // The path is counted from the top of the response and not from the item: items/1 is the
    // second display. Writing item by item therefore has to put the outer part in front of the
    // item's own path.
    EXPECT_EQ(failed.error->path, "/result/items/1/hardwareBrightness");
}

TEST(CLIErrorResponse, WritesItsFourMembersSorted) {
    // Only the exit code and the message are given, so error and schemaVersion come from the
    // type's own defaults or its conversion. The line break in the message must come out as \n,
    // while the Korean letters stay as they are.
    const CLIErrorResponse response{.exitCode = 3, .message = "줄\n바꿈"};
    EXPECT_EQ(written(response), "{\n"
                                 "  \"error\" : true,\n"
                                 "  \"exitCode\" : 3,\n"
                                 "  \"message\" : \"줄\\n바꿈\",\n"
                                 "  \"schemaVersion\" : 1\n"
                                 "}");
}

} // namespace
} // namespace ulvo
