/*
 * Checks a saved desk setup: the labels built from its bounds and targets, and the strictness of
 * its JSON form. The builders action, target and deskSetup make one sample preset, which the JSON
 * tests write, alter and read back. Dates depend on a coding form in force around the call, so the
 * date test runs the same preset under the default form and then under ISO-8601. The decoding
 * table edits the stored JSON in place and expects either a clean read or a JSONDecodingError.
 */
#include "Models/DeskSetups/DisplaySetupPreset.h"

#include <chrono>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DeskSetups/DisplaySetupPresetBounds.h"
#include "Models/JSONDecoding.h"
#include "Models/Presets/SavedRecordCoding.h"
#include "Foundation/DateCoding.h"

namespace ulvo {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

struct BoundsLabelCase {
    const char* name;
    DisplaySetupPresetBounds bounds;
    const char* expected;
};

void PrintTo(const BoundsLabelCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySetupPresetBoundsLabel : public ::testing::TestWithParam<BoundsLabelCase> {};

TEST_P(DisplaySetupPresetBoundsLabel, WritesWholeNumbersOrOneDecimal) {
    EXPECT_EQ(GetParam().bounds.label(), GetParam().expected);
}

// Values close to a whole number print without decimals: 2.004 gives 2 and 1079.995 gives 1080. At
// a distance of 0.02 the decimal stays, so 2.02 and 1.98 both read 2.0. 10.25 is an exact tie in
// binary and comes out as 10.2. A value of -0.004 loses its sign, while -0.04 is outside the
// tolerance and keeps it as -0.0. 1e20 exceeds 64-bit integers, so the whole-number path must not
// convert through one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySetupPresetBoundsLabel,
    ::testing::Values(BoundsLabelCase{"LeftOfTheMainDisplay", {-1920, 0, 1920, 1080}, "x -1920, y 0 · 1920×1080"},
                      BoundsLabelCase{"NearWholeAndFractions", {2.004, 2.06, -0.5, 1079.995}, "x 2, y 2.1 · -0.5×1080"},
                      BoundsLabelCase{"JustOutsideTheWholeTolerance", {2.02, 1.98, 10.25, 0}, "x 2.0, y 2.0 · 10.2×0"},
                      BoundsLabelCase{"TinyNegativeIsZero", {-0.004, -0.04, 0, 0}, "x 0, y -0.0 · 0×0"},
                      BoundsLabelCase{"BeyondTheIntegerRange", {1e20, 0, 0, 0}, "x 100000000000000000000, y 0 · 0×0"}),
    [](const auto& info) { return std::string(info.param.name); });

DisplaySceneHardwareAction action(std::string id) {
    DisplaySceneHardwareAction step;
    step.id = std::move(id);
    step.kind = DisplaySceneHardwareAction::Kind::inputSource;
    step.vcpCodeRawValue = 0x60;
    step.rawValue = 0x11;
    return step;
}

// Without withMode the mode stays unset, which the summary and JSON tests rely on for targets that
// carry bounds but no mode. The y of -120.5 gives the bounds a fraction that has to survive the
// JSON round trip.
DisplaySetupPresetTarget target(std::string id, bool withMode, std::vector<DisplaySceneHardwareAction> actions = {}) {
    DisplaySetupPresetTarget saved;
    saved.id = std::move(id);
    saved.displayIdentityRawValue = "vendor-1234-model-5678-serial-901-external";
    saved.displayLabel = "Studio Panel";
    if (withMode) {
        saved.mode = DisplaySetupPresetMode{"7-2560x1440-5120x2880-60.00", 7, 2560, 1440, 5120, 2880, 60};
    }
    saved.bounds = {-2560, -120.5, 2560, 1440};
    saved.hardwareActions = std::move(actions);
    return saved;
}

// The quarter second is exact in binary, so 818744400.25 can be compared for equality as a double.
// It also makes the loss of fractions in the ISO-8601 form visible.
const Date savedOn = referenceDate + 818'744'400s + 250ms; // 2026-12-12T05:00:00.25Z

// The order of the targets matters to the decoding cases, which edit by index: target 0 has a mode
// and one action, target 1 has neither.
DisplaySetupPreset deskSetup() {
    DisplaySetupPreset preset;
    preset.id = "0B6E3C55-6F1A-4E57-9D8C-5E2A1F4B7C90";
    preset.name = "집 책상";
    preset.createdAt = savedOn;
    preset.targets = {target("t1", true, {action("a1")}), target("t2", false)};
    preset.note = "노트북 왼쪽";
    return preset;
}

struct SummaryCase {
    const char* name;
    std::vector<DisplaySetupPresetTarget> targets;
    const char* countLabel;
    const char* summaryLabel;
};

void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySetupPresetSummary : public ::testing::TestWithParam<SummaryCase> {};

// Only the targets are filled in; the labels under test have to work with the other members at
// their defaults.
TEST_P(DisplaySetupPresetSummary, CountsTargetsModesAndActions) {
    DisplaySetupPreset preset;
    preset.targets = GetParam().targets;
    EXPECT_EQ(preset.targetCountLabel(), GetParam().countLabel);
    EXPECT_EQ(preset.summaryLabel(), GetParam().summaryLabel);
}

// The first count takes only targets with a mode, 2 of 3 in the second case, while the layout
// count takes each target. The last part adds up the actions of the targets, 2 + 1 = 3, and is
// left out when the sum is 0, even though the other two counts are written as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySetupPresetSummary,
    ::testing::Values(SummaryCase{"NoTargets", {}, "0개 디스플레이", "해상도/주사율 0개 · 배치 0개"},
                      SummaryCase{"TwoOfThreeWithMode",
                                  {target("a", true), target("b", false), target("c", true)},
                                  "3개 디스플레이",
                                  "해상도/주사율 2개 · 배치 3개"},
                      SummaryCase{"ActionsCountedOverAllTargets",
                                  {target("a", true, {action("1"), action("2")}), target("b", false, {action("3")})},
                                  "2개 디스플레이",
                                  "해상도/주사율 1개 · 배치 2개 · 기기 정보 3개"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplaySetupPresetJSON, CreatedAtTakesTheDateFormOfTheEnclosingCoder) {
    const json inPreferences = deskSetup();
    // Outside any scoped form a date is a plain number, the seconds since referenceDate with their
    // fraction.
    EXPECT_EQ(inPreferences.at("createdAt"), json(818'744'400.25));
    EXPECT_EQ(inPreferences.get<DisplaySetupPreset>(), deskSetup());

    // From here to the end of the test both writing and reading use ISO-8601. inPreferences was
    // written before this line and so still holds a number, which the last check needs.
    ScopedJSONDateForm document(JSONDateForm::iso8601);
    const json inDocument = deskSetup();
    EXPECT_EQ(inDocument.at("createdAt"), "2026-12-12T05:00:00Z");
    auto expected = deskSetup();
    // The ISO-8601 text has whole seconds, so the .25 is gone after the round trip and the
    // expected preset must drop it too.
    expected.createdAt = referenceDate + 818'744'400s;
    EXPECT_EQ(inDocument.get<DisplaySetupPreset>(), expected);
    // A document date is not read as a preferences date, nor the other way round.
    EXPECT_THROW(inPreferences.get<DisplaySetupPreset>(), JSONDecodingError);
}

TEST(DisplaySetupPresetJSON, LeavesOutAbsentNoteAndModeAndWritesEmptyLists) {
    DisplaySetupPreset preset = deskSetup();
    preset.note.reset();
    preset.targets = {target("t1", false)};
    const json encoded = preset;
    EXPECT_FALSE(encoded.contains("note"));
    EXPECT_FALSE(encoded.at("targets").at(0).contains("mode"));
    EXPECT_EQ(encoded.at("targets").at(0).at("hardwareActions"), json::array());
    // The expected integers may stand against stored doubles because nlohmann compares JSON
    // numbers by value, so -2560 equals -2560.0.
    EXPECT_EQ(encoded.at("targets").at(0).at("bounds"),
              (json{{"x", -2560}, {"y", -120.5}, {"width", 2560}, {"height", 1440}}));
    EXPECT_EQ(encoded.get<DisplaySetupPreset>(), preset);

    preset.targets.clear();
    // An empty list is written as [] and not left out, because the reader refuses a preset without
    // the targets key.
    EXPECT_EQ(json(preset).at("targets"), json::array());
}

TEST(DisplaySetupPresetJSON, RefreshRateWithoutJSONFormIsWrittenAsNoRate) {
    // JSON has no form for infinity, and nlohmann would dump it as null. Writing 0 keeps the
    // member a number, and 0 is the rate that the mode label shows as no rate.
    DisplaySetupPresetMode mode{"m", 1, 1920, 1080, 1920, 1080, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(json(mode).at("refreshRate"), json(0.0));
}

struct SetupPresetDecodeCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*edit)(json&);
    bool decodes;
};

void PrintTo(const SetupPresetDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySetupPresetDecoding : public ::testing::TestWithParam<SetupPresetDecodeCase> {};

TEST_P(DisplaySetupPresetDecoding, IsStrict) {
    // A fresh preset is written for each case, so an edit cannot leak into the next one. No date
    // form is set here, so createdAt is a number on both sides.
    json stored = deskSetup();
    GetParam().edit(stored);
    if (GetParam().decodes) {
        EXPECT_NO_THROW(stored.get<DisplaySetupPreset>());
    } else {
        EXPECT_THROW(stored.get<DisplaySetupPreset>(), JSONDecodingError);
    }
}

// Note and mode may be absent or null, and unknown keys are ignored at the top level and within a
// target. hardwareActions may be empty but not missing. The mode number -2147483649 is one below
// the signed 32-bit minimum. Faults deep inside, such as an action with rawValue -1, must fail the
// whole preset with the same error type and not merely drop the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySetupPresetDecoding,
    ::testing::Values(
        SetupPresetDecodeCase{"WithoutNote", [](json& j) { j.erase("note"); }, true},
        SetupPresetDecodeCase{"NullNote", [](json& j) { j["note"] = nullptr; }, true},
        SetupPresetDecodeCase{"NullMode", [](json& j) { j["targets"][0]["mode"] = nullptr; }, true},
        SetupPresetDecodeCase{"ExtraKeys",
                              [](json& j) {
                                  j["targets"][0]["colour"] = "blue";
                                  j["v"] = 1;
                              },
                              true},
        SetupPresetDecodeCase{"TargetWithoutActions", [](json& j) { j["targets"][1].erase("hardwareActions"); }, false},
        SetupPresetDecodeCase{"TargetWithoutBounds", [](json& j) { j["targets"][0].erase("bounds"); }, false},
        SetupPresetDecodeCase{"TargetWithoutLabel", [](json& j) { j["targets"][0].erase("displayLabel"); }, false},
        SetupPresetDecodeCase{"BoundsWithoutHeight", [](json& j) { j["targets"][0]["bounds"].erase("height"); }, false},
        SetupPresetDecodeCase{"ModeNumberOutOfRange",
                              [](json& j) { j["targets"][0]["mode"]["ioDisplayModeID"] = -2147483649LL; }, false},
        SetupPresetDecodeCase{"BadNestedAction",
                              [](json& j) { j["targets"][0]["hardwareActions"][0]["rawValue"] = -1; }, false},
        SetupPresetDecodeCase{"MissingCreatedAt", [](json& j) { j.erase("createdAt"); }, false},
        SetupPresetDecodeCase{"MissingTargets", [](json& j) { j.erase("targets"); }, false},
        SetupPresetDecodeCase{"NoteNotText", [](json& j) { j["note"] = false; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ulvo
