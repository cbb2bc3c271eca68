/*
 * Exercises the desired-state records and their JSON: selectors, the sparse software state,
 * enumerations, planned changes and command results. A DisplayDesiredSoftwareState holds optional
 * values that applying() lays over a full ColorAdjustment; a DisplayDesiredStateChange carries
 * full adjustments in a plan, and a command result can wrap that plan with the lists of what was
 * done. The member-pointer table displayDesiredSoftwareNumbers lets the tests walk the ten numbers
 * without naming them. Several tests compare whole JSON values or text, so a new, renamed or
 * dropped key fails here.
 */
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DesiredState/DisplayDesiredSoftwareState.h"
#include "Models/DesiredState/DisplayDesiredStateCommandResult.h"
#include "Models/DesiredState/DisplayDesiredStateDisplay.h"
#include "Models/DesiredState/DisplayDesiredStateSelector.h"
#include "Models/JSONDecoding.h"
#include "Foundation/JSONWriter.h"

namespace ulvo {
namespace {

using nlohmann::json;

// One selector with the text expected from stableDescription(). The name also becomes part of the
// test's name, where GoogleTest does not allow spaces or punctuation.
struct SelectorCase {
    const char* name;
    DisplayDesiredStateSelector selector;
    std::string description;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the struct's raw bytes.
void PrintTo(const SelectorCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class DisplayDesiredStateSelectorDescription : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(DisplayDesiredStateSelectorDescription, IsTheCaseNameAndThePayloadUnchanged) {
    EXPECT_EQ(GetParam().selector.stableDescription(), GetParam().description);
    // The block gets nothing but a selector, so id() has to be derived from it and must equal the
    // same description.
    const DisplayDesiredStateDisplay block{GetParam().selector, {}};
    EXPECT_EQ(block.id(), GetParam().description);
}

// Payloads go in without trimming or escaping: the name "Studio Panel: left" gives "name:Studio
// Panel: left", so the first colon alone separates the kind from the payload. 4294967295 is the
// largest 32-bit unsigned number and must not come out negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayDesiredStateSelectorDescription,
    ::testing::Values(
        SelectorCase{"DisplayID", DisplayDesiredStateSelector::displayID(2), "displayID:2"},
        SelectorCase{"LargestDisplayID", DisplayDesiredStateSelector::displayID(4294967295U), "displayID:4294967295"},
        SelectorCase{"Identity", DisplayDesiredStateSelector::identity("vendor-1-model-2-serial-3-external"),
                     "identity:vendor-1-model-2-serial-3-external"},
        SelectorCase{"NameWithSpaceAndColons", DisplayDesiredStateSelector::name("Studio Panel: left"),
                     "name:Studio Panel: left"},
        SelectorCase{"NameWithOuterBlanks", DisplayDesiredStateSelector::name(" 사무실 "), "name: 사무실 "}),
    [](const auto& info) { return std::string(info.param.name); });

// Equality takes in the kind as well as the payload, so the text "2" as a name and as an identity
// makes two different selectors.
TEST(DisplayDesiredStateSelector, DifferentCasesWithTheSameTextDiffer) {
    EXPECT_NE(DisplayDesiredStateSelector::name("2"), DisplayDesiredStateSelector::identity("2"));
    EXPECT_NE(DisplayDesiredStateSelector::displayID(2), DisplayDesiredStateSelector::name("2"));
    EXPECT_EQ(DisplayDesiredStateSelector::name("A"), DisplayDesiredStateSelector::name("A"));
}

// Gives the ten numbers ten different values, from -0.2 to 1.4, so a value copied into the wrong
// field shows up in a comparison.
ColorAdjustment sampleAdjustment() {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = 0.8;
    adjustment.contrast = 1.1;
    adjustment.gamma = 1.2;
    adjustment.redGamma = 0.9;
    adjustment.greenGamma = 1.3;
    adjustment.blueGamma = 1.4;
    adjustment.redGain = 0.5;
    adjustment.greenGain = 0.6;
    adjustment.blueGain = 0.7;
    adjustment.warmth = -0.2;
    adjustment.outputFilter = OutputFilter::invert;
    return adjustment;
}

// A value that is not set leaves the current one alone, so an empty state must return its input
// unchanged.
TEST(DisplayDesiredSoftwareState, ApplyingReplacesOnlyTheValuesItSets) {
    const auto current = sampleAdjustment();
    EXPECT_EQ(DisplayDesiredSoftwareState{}.applying(current), current);

    DisplayDesiredSoftwareState state;
    state.gamma = 2;
    // Zero is a set value, not a missing one: blueGain must go from 0.7 to 0, and the filter below
    // from invert to none.
    state.blueGain = 0;
    state.outputFilter = OutputFilter::none;
    auto expected = current;
    expected.gamma = 2;
    expected.blueGain = 0;
    expected.outputFilter = OutputFilter::none;
    EXPECT_EQ(state.applying(current), expected);

    // Each of the ten numbers lands in its own field.
    for (const auto& number : displayDesiredSoftwareNumbers) {
        // Sets one number through its member pointer and expects a default ColorAdjustment in
        // which just the paired field has changed.
        DisplayDesiredSoftwareState single;
        single.*number.stateValue = 1.75;
        auto changed = ColorAdjustment{};
        changed.*number.adjustmentValue = 1.75;
        EXPECT_EQ(single.applying(ColorAdjustment{}), changed) << number.name;
        EXPECT_TRUE(single.setsAnyValue()) << number.name;
    }
}

TEST(DisplayDesiredSoftwareState, SetsAnyValue) {
    EXPECT_FALSE(DisplayDesiredSoftwareState{}.setsAnyValue());
    DisplayDesiredSoftwareState filterOnly;
    // Asking for no filter is still a request. The unset state is an empty optional, which is not
    // the same as OutputFilter::none.
    filterOnly.outputFilter = OutputFilter::none;
    EXPECT_TRUE(filterOnly.setsAnyValue());
}

TEST(DisplayDesiredSoftwareStateJSON, WritesOnlyThePresentValuesAndReadsThemBack) {
    EXPECT_EQ(json(DisplayDesiredSoftwareState{}), json::object());
    EXPECT_EQ(json::object().get<DisplayDesiredSoftwareState>(), DisplayDesiredSoftwareState{});

    DisplayDesiredSoftwareState some;
    some.softwareBrightness = 0.5;
    // A present zero must be written. Testing the number itself instead of its presence would drop
    // it.
    some.warmth = 0;
    some.outputFilter = OutputFilter::invert;
    const json encoded = some;
    EXPECT_EQ(encoded, (json{{"softwareBrightness", 0.5}, {"warmth", 0.0}, {"outputFilter", "invert"}}));
    EXPECT_EQ(encoded.get<DisplayDesiredSoftwareState>(), some);

    DisplayDesiredSoftwareState every;
    // Fills the ten numbers through the table, so together with outputFilter eleven values are
    // present. The size check and the name loop below then show that no listed name is missing
    // and, as long as the names are distinct, that no other key is written.
    for (const auto& number : displayDesiredSoftwareNumbers) {
        every.*number.stateValue = 1.25;
    }
    every.outputFilter = OutputFilter::none;
    const json all = every;
    EXPECT_EQ(all.size(), displayDesiredSoftwareValueNames.size());
    for (const auto name : displayDesiredSoftwareValueNames) {
        EXPECT_TRUE(all.contains(std::string(name))) << name;
    }
    EXPECT_EQ(all.get<DisplayDesiredSoftwareState>(), every);

    // Null counts as absent and the unknown key "other" is ignored, so of these four members just
    // contrast ends up set.
    const auto withNulls = json{{"gamma", nullptr}, {"outputFilter", nullptr}, {"contrast", 1.5}, {"other", 1}}
                               .get<DisplayDesiredSoftwareState>();
    DisplayDesiredSoftwareState contrastOnly;
    contrastOnly.contrast = 1.5;
    EXPECT_EQ(withNulls, contrastOnly);
}

// NaN and infinity have no JSON form. Encoding leaves them out, so a state that holds them does
// not read back equal; here just warmth survives.
TEST(DisplayDesiredSoftwareStateJSON, ValueWithoutJSONFormNeverTravels) {
    DisplayDesiredSoftwareState state;
    state.gamma = std::numeric_limits<double>::quiet_NaN();
    state.contrast = std::numeric_limits<double>::infinity();
    state.warmth = 0.5;
    EXPECT_EQ(json(state), (json{{"warmth", 0.5}}));
    EXPECT_TRUE(JSONWriter().write(json(state)).succeeded());

    // Decoding is stricter than encoding: a non-finite number already inside a json value is an
    // error, not a missing value.
    EXPECT_THROW(json({{"gamma", std::numeric_limits<double>::infinity()}}).get<DisplayDesiredSoftwareState>(),
                 JSONDecodingError);
}

// A JSON value that must not decode, with the name it gets in the test list.
struct DesiredSoftwareStateDecodeCase {
    const char* name;
    json stored;
};

void PrintTo(const DesiredSoftwareStateDecodeCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class DisplayDesiredSoftwareStateDecoding : public ::testing::TestWithParam<DesiredSoftwareStateDecodeCase> {};

// The exception has to be a JSONDecodingError. An error of another type escaping from the JSON
// library would fail the test.
TEST_P(DisplayDesiredSoftwareStateDecoding, RefusesValuesOfTheWrongKind) {
    EXPECT_THROW(GetParam().stored.get<DisplayDesiredSoftwareState>(), JSONDecodingError);
}

// Kinds are not converted into each other: the text "1.2" is not read as 1.2 and true is not read
// as 1. An unknown filter name is an error too and does not fall back to OutputFilter::none.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayDesiredSoftwareStateDecoding,
                         ::testing::Values(DesiredSoftwareStateDecodeCase{"NumberAsText", json{{"gamma", "1.2"}}},
                                           DesiredSoftwareStateDecodeCase{"BooleanNumber", json{{"warmth", true}}},
                                           DesiredSoftwareStateDecodeCase{"UnknownFilter",
                                                                          json{{"outputFilter", "sepia"}}},
                                           DesiredSoftwareStateDecodeCase{"FilterNotText", json{{"outputFilter", 1}}},
                                           DesiredSoftwareStateDecodeCase{"NotAnObject", json::array({1, 2})}),
                         [](const auto& info) { return std::string(info.param.name); });

// The loops would accept any spelling that reads back, so the literal checks after them are what
// fixes the stored words.
TEST(DisplayDesiredStateEnumerations, RawValuesReadBack) {
    for (const auto mode : displayDesiredStatePlanModeAllCases) {
        EXPECT_EQ(fromRawValue<DisplayDesiredStatePlanMode>(rawValue(mode)), mode);
        EXPECT_EQ(json(mode).get<DisplayDesiredStatePlanMode>(), mode);
    }
    for (const auto status : displayDesiredStatePlanStatusAllCases) {
        EXPECT_EQ(fromRawValue<DisplayDesiredStatePlanStatus>(rawValue(status)), status);
        EXPECT_EQ(json(status).get<DisplayDesiredStatePlanStatus>(), status);
    }
    EXPECT_EQ(rawValue(DisplayDesiredStatePlanMode::drift), "drift");
    EXPECT_EQ(rawValue(DisplayDesiredStatePlanStatus::planned), "planned");
    EXPECT_EQ(rawValue(DisplayDesiredStatePlanStatus::unchanged), "unchanged");
    EXPECT_EQ(rawValue(DisplayDesiredStatePlanStatus::blocked), "blocked");
    EXPECT_EQ(fromRawValue<DisplayDesiredStatePlanStatus>("Planned"), std::nullopt);
    // "apply" serves as a command's action further down, but it is not a plan mode.
    EXPECT_EQ(fromRawValue<DisplayDesiredStatePlanMode>("apply"), std::nullopt);
}

// Leaves the other fields at their defaults, since the hasChanges() cases vary the status alone.
DisplayDesiredStateChange changeWith(DisplayDesiredStatePlanStatus status) {
    DisplayDesiredStateChange change;
    change.status = status;
    return change;
}

struct HasChangesCase {
    const char* name;
    std::vector<DisplayDesiredStatePlanStatus> statuses;
    bool hasChanges;
};

void PrintTo(const HasChangesCase& testCase, std::ostream* stream) {
    *stream << testCase.name;
}

class DisplayDesiredStatePlanHasChanges : public ::testing::TestWithParam<HasChangesCase> {};

// One planned or drifted entry is enough, whatever entries stand before it. Unchanged and blocked
// entries do not count, and an empty plan has no changes.
TEST_P(DisplayDesiredStatePlanHasChanges, OnlyPlannedOrDriftedEntriesCount) {
    DisplayDesiredStatePlan plan;
    for (const auto status : GetParam().statuses) {
        plan.changes.push_back(changeWith(status));
    }
    EXPECT_EQ(plan.hasChanges(), GetParam().hasChanges);
}

using Status = DisplayDesiredStatePlanStatus;
// In the Drift case a blocked entry comes first, which shows that it does not settle the answer
// for the whole plan.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayDesiredStatePlanHasChanges,
                         ::testing::Values(HasChangesCase{"Empty", {}, false},
                                           HasChangesCase{"UnchangedAndBlocked",
                                                          {Status::unchanged, Status::blocked, Status::unchanged},
                                                          false},
                                           HasChangesCase{"Planned", {Status::unchanged, Status::planned}, true},
                                           HasChangesCase{"Drift", {Status::blocked, Status::drift}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A planned change of warmth alone, with current left as a default ColorAdjustment. The storage
// key has a value unlike the identity, so the two cannot be confused in a comparison.
DisplayDesiredStateChange sampleChange() {
    DisplayDesiredStateChange change;
    change.status = DisplayDesiredStatePlanStatus::planned;
    change.displayID = 3;
    change.displayName = "Studio / Panel";
    change.identityRawValue = "vendor-1-model-2-serial-3-external";
    change.adjustmentStorageKey = "storage-key-that-stays-inside";
    change.selector = "name:Studio / Panel";
    change.desired.warmth = 0.25;
    change.changedFields = {"warmth"};
    return change;
}

// Comparing the whole object also catches an unexpected key. The storage key is part of the record
// in memory but is left out of its JSON.
TEST(DisplayDesiredStateChangeJSON, WritesEveryFieldButTheStorageKey) {
    const json encoded = sampleChange();
    EXPECT_FALSE(encoded.contains("adjustmentStorageKey"));
    EXPECT_EQ(encoded, (json{{"status", "planned"},
                             {"displayID", 3},
                             {"displayName", "Studio / Panel"},
                             {"identityRawValue", "vendor-1-model-2-serial-3-external"},
                             {"selector", "name:Studio / Panel"},
                             {"current", ColorAdjustment{}},
                             {"desired", json(sampleChange().desired)},
                             {"changedFields", {"warmth"}},
                             {"isSafeSoftwareOnly", true}}));
    // The desired values are a full adjustment, ten numbers and the filter, although one value was
    // changed. A sparse DisplayDesiredSoftwareState would have a single key here.
    EXPECT_EQ(encoded.at("desired").size(), 11U);
    EXPECT_EQ(encoded.at("desired").at("warmth"), 0.25);

    auto unchanged = sampleChange();
    unchanged.changedFields.clear();
    // Having no changed fields must give an empty list, not null or a missing key.
    EXPECT_EQ(json(unchanged).at("changedFields"), json::array());

    // A screen whose values are not known shows no values as its current ones, and says so; the
    // key is there only then.
    EXPECT_FALSE(encoded.contains("currentUnknown"));
    auto unknown = sampleChange();
    // With a non-default value in current, the null below shows that the currentUnknown flag
    // decides what is written, not the value.
    unknown.current.warmth = 0.25;
    unknown.currentUnknown = true;
    const json unknownJSON = unknown;
    EXPECT_TRUE(unknownJSON.at("current").is_null());
    EXPECT_EQ(unknownJSON.at("currentUnknown"), true);
    EXPECT_EQ(unknownJSON.at("desired"), encoded.at("desired"));
}

// Two changes can have the same JSON and still be unequal, so comparing JSON cannot stand in for
// comparing the records when the storage key matters.
TEST(DisplayDesiredStateChange, EqualityIncludesTheStorageKey) {
    auto other = sampleChange();
    other.adjustmentStorageKey = "another-key";
    EXPECT_NE(other, sampleChange());
    EXPECT_EQ(json(other), json(sampleChange()));
}

// Fixes the exact text of the pretty layout: keys in alphabetical order, a space on both sides of
// the colon, empty lists as [] and slashes written as \/, which the C++ literal spells "\\/". A
// change to a policy sentence, a key or the layout needs this text changed with it.
TEST(DisplayDesiredStateCommandResultJSON, PlanResultPrintsThePlanAndThreeEmptyLists) {
    DisplayDesiredStatePlan plan;
    plan.mode = DisplayDesiredStatePlanMode::drift;
    DisplayDesiredStateCommandResult result;
    result.action = "drift";
    result.plan = plan;
    const auto written = JSONWriter(JSONLayout::pretty).write(json(result));
    ASSERT_TRUE(written.succeeded());
    EXPECT_EQ(written.text, "{\n"
                            "  \"action\" : \"drift\",\n"
                            "  \"applied\" : [],\n"
                            "  \"blocked\" : [],\n"
                            "  \"localOnly\" : true,\n"
                            "  \"plan\" : {\n"
                            "    \"blockedReasons\" : [],\n"
                            "    \"changes\" : [],\n"
                            "    \"localOnly\" : true,\n"
                            "    \"mode\" : \"drift\",\n"
                            "    \"mutationPolicy\" : \"plan\\/drift perform zero writes; apply writes only safe "
                            "software desired values after rollback capture\",\n"
                            "    \"schemaVersion\" : 1,\n"
                            "    \"unsupportedActionPolicy\" : \"DDC\\/input\\/resolution\\/HDR\\/undocumented display "
                            "API actions are rejected and never executed\"\n"
                            "  },\n"
                            "  \"rolledBack\" : [],\n"
                            "  \"telemetry\" : \"none\"\n"
                            "}");
}

// A result without a plan leaves the key out instead of writing null, while the applied, blocked
// and rolledBack lists are written even when empty.
TEST(DisplayDesiredStateCommandResultJSON, RollbackResultHasNoPlanKey) {
    DisplayDesiredStateCommandResult result;
    result.action = "rollback";
    result.blocked = {"Studio: no matching active display; rollback skipped to avoid using a stale display ID."};
    auto restored = sampleAdjustment();
    result.rolledBack = {DisplayDesiredStateRollbackItem{"vendor-1-model-10-serial-3-external", "Desk", restored}};
    const json encoded = result;
    EXPECT_FALSE(encoded.contains("plan"));
    EXPECT_EQ(encoded.at("applied"), json::array());
    EXPECT_EQ(encoded.at("blocked"), json(result.blocked));
    EXPECT_EQ(encoded.at("rolledBack"), (json::array({json{{"identityRawValue", "vendor-1-model-10-serial-3-external"},
                                                           {"displayName", "Desk"},
                                                           {"restored", restored}}})));
    EXPECT_EQ(encoded.at("localOnly"), true);
    EXPECT_EQ(encoded.at("telemetry"), "none");
    // The six keys are action, applied, blocked, localOnly, rolledBack and telemetry; plan would
    // be the seventh.
    EXPECT_EQ(encoded.size(), 6U);

    DisplayDesiredStateCommandResult applied;
    applied.action = "apply";
    // The same change goes into the plan and into the applied list and must have one JSON form in
    // both. The plan's mode is not set here, so the last check also fixes "plan" as its default.
    applied.plan = DisplayDesiredStatePlan{};
    applied.plan->changes = {sampleChange()};
    applied.applied = {sampleChange()};
    const json appliedJSON = applied;
    EXPECT_EQ(appliedJSON.at("applied"), json::array({json(sampleChange())}));
    EXPECT_EQ(appliedJSON.at("plan").at("changes"), json::array({json(sampleChange())}));
    EXPECT_EQ(appliedJSON.at("plan").at("mode"), "plan");
}

} // namespace
} // namespace ulvo
