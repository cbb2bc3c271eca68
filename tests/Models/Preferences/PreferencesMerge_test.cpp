/*
 * Checks the three-way merge Preferences::mergingChanges, where base is the record a writer
 * started from, changed is that writer's edited copy and latest is the record as it stands by
 * then. A field the writer left equal to base takes latest's value, and one the writer changed
 * wins. Lists are taken whole, while maps are merged key by key. Except in the last test, changed
 * and latest start as copies of base, so they differ only where a test edits them.
 */
#include "Models/Preferences/Preferences.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Models/Preferences/PreferencesFixtures.h"

namespace ulvo {
namespace {

// Leaves the other fields at their defaults, so the map cases below can tell adjustments apart by
// one number.
ColorAdjustment brightness(double value) {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = value;
    return adjustment;
}

using Adjustments = std::map<std::string, ColorAdjustment>;

TEST(PreferencesMerge, AnUnchangedFieldKeepsTheLatestValue) {
    auto base = Preferences::defaults();
    auto changed = base;
    changed.textSize = TextSize::large;
    auto latest = base;
    latest.appearance = Appearance::dark;

    const auto merged = Preferences::mergingChanges(base, changed, latest);
    // Expected starts from latest because the writer touched only textSize. Comparing whole
    // records also shows a field wrongly taken from base.
    auto expected = latest;
    expected.textSize = TextSize::large;
    EXPECT_EQ(merged, expected);
}

// Both sides moved away from base, to light and to dark; the conflict goes to the writer without
// an error.
TEST(PreferencesMerge, AChangedFieldWinsOverTheLatestValue) {
    auto base = Preferences::defaults();
    auto changed = base;
    changed.appearance = Appearance::light;
    auto latest = base;
    latest.appearance = Appearance::dark;
    EXPECT_EQ(Preferences::mergingChanges(base, changed, latest).appearance, Appearance::light);
}

// Lists and optional records are single values: one changed element takes the whole list.
TEST(PreferencesMerge, ListsAreTakenWhole) {
    // The full record is used because the test renames the first preset, and front() needs a list
    // that is not empty.
    const auto base = test::everyFieldSet();
    auto changed = base;
    changed.customPresets.front().name = "Renamed";
    auto latest = base;
    latest.customPresets.push_back(DisplayPreset{"preset-2", "Other", ColorAdjustment{}, SavedRecordKind::custom});
    latest.sceneHotKeyBindings[0].enabled = false;

    const auto merged = Preferences::mergingChanges(base, changed, latest);
    // The result has the one renamed preset; preset-2, which only latest had, is gone because the
    // lists are not combined.
    EXPECT_EQ(merged.customPresets, changed.customPresets);
    // The choice is made field by field: the writer's presets won, yet the hot keys it left alone
    // still come from latest.
    EXPECT_EQ(merged.sceneHotKeyBindings, latest.sceneHotKeyBindings);
}

// A key is unchanged when base and changed agree on it, whether by equal values or by both lacking
// it; then latest decides. Otherwise changed decides, and a key missing there is removed.
struct MapCase {
    const char* name;
    Adjustments base;
    Adjustments changed;
    Adjustments latest;
    Adjustments expected;
};

TEST(PreferencesMerge, MapsMergeKeyByKey) {
    const std::vector<MapCase> cases{
        {"unchanged key follows latest's removal", {{"D", brightness(0.5)}}, {{"D", brightness(0.5)}}, {}, {}},
        {"unchanged key follows latest's value",
         {{"D", brightness(0.5)}},
         {{"D", brightness(0.5)}},
         {{"D", brightness(0.7)}},
         {{"D", brightness(0.7)}}},
        {"removed key is removed", {{"D", brightness(0.5)}}, {}, {{"D", brightness(0.5)}}, {}},
        {"added key wins", {}, {{"E", brightness(0.6)}}, {{"E", brightness(0.9)}}, {{"E", brightness(0.6)}}},
        {"changed key wins",
         {{"D", brightness(0.5)}},
         {{"D", brightness(0.6)}},
         {{"D", brightness(0.9)}},
         {{"D", brightness(0.6)}}},
        {"keys only latest has stay",
         {{"D", brightness(0.5)}},
         {{"D", brightness(0.6)}},
         {{"D", brightness(0.5)}, {"F", brightness(0.8)}},
         {{"D", brightness(0.6)}, {"F", brightness(0.8)}}},
    };
    // In the last case the writer moved D from 0.5 to 0.6, which beats latest's 0.5, while F is in
    // neither base nor changed, so latest's 0.8 stays.
    for (const auto& c : cases) {
        auto base = Preferences::defaults();
        // Set before the copies are made, so that the three records differ in this map alone.
        base.displayAdjustments = c.base;
        auto changed = base;
        changed.displayAdjustments = c.changed;
        auto latest = base;
        latest.displayAdjustments = c.latest;
        EXPECT_EQ(Preferences::mergingChanges(base, changed, latest).displayAdjustments, c.expected) << c.name;
    }
}

// Each of the six maps merges by key: a writer that changed one key of a map must not undo
// another writer's change to a different key of the same map. A whole-value merge of any of
// them would lose latest's key.
struct MapFieldCase {
    const char* name;
    // Sets key A, while otherChange sets key B of the same map. The keys must differ, or the two
    // changes would conflict instead of being kept together.
    std::function<void(Preferences&)> writerChange;
    std::function<void(Preferences&)> otherChange;
};

TEST(PreferencesMerge, EveryPerDisplayMapKeepsBothWritersKeys) {
    const std::vector<MapFieldCase> cases{
        {"displayAdjustments", [](auto& p) { p.displayAdjustments["A"] = brightness(0.4); },
         [](auto& p) { p.displayAdjustments["B"] = brightness(0.6); }},
        {"advancedColorAdjustmentsByDisplayIdentity",
         [](auto& p) {
             p.advancedColorAdjustmentsByDisplayIdentity["A"] = {1.5, 0, 0, 0};
         },
         [](auto& p) {
             p.advancedColorAdjustmentsByDisplayIdentity["B"] = {0.5, 0, 0, 0};
         }},
        {"displayAliasesByKey", [](auto& p) { p.displayAliasesByKey["A"] = "a"; },
         [](auto& p) { p.displayAliasesByKey["B"] = "b"; }},
        {"profileScheduleLastFiredAtByID",
         [](auto& p) { p.profileScheduleLastFiredAtByID["A"] = test::preferencesDate(1); },
         [](auto& p) { p.profileScheduleLastFiredAtByID["B"] = test::preferencesDate(2); }},
        {"customDDCInputSourcesByDisplayIdentity",
         [](auto& p) {
             p.customDDCInputSourcesByDisplayIdentity["A"] = {{"a", "A", 40}};
         },
         [](auto& p) {
             p.customDDCInputSourcesByDisplayIdentity["B"] = {{"b", "B", 41}};
         }},
        {"brightnessSyncCalibrationOffsetsByDisplayIdentity",
         [](auto& p) { p.brightnessSyncCalibrationOffsetsByDisplayIdentity["A"] = 0.1; },
         [](auto& p) { p.brightnessSyncCalibrationOffsetsByDisplayIdentity["B"] = -0.1; }},
    };
    for (const auto& c : cases) {
        const auto base = Preferences::defaults();
        auto changed = base;
        c.writerChange(changed);
        auto latest = base;
        c.otherChange(latest);
        // Both changes are applied to one copy of base, in an order that does not matter since the
        // keys differ. The comparison covers the whole record, so a change that spilled into
        // another field shows as well.
        auto expected = base;
        c.writerChange(expected);
        c.otherChange(expected);
        EXPECT_EQ(Preferences::mergingChanges(base, changed, latest), expected) << c.name;
    }
}

// Every whole-value field: the writer's change survives a latest record in which every field
// differs, and an unchanged writer leaves latest whole.
TEST(PreferencesMerge, AWriterWithoutChangesLeavesLatestWholeAndAWriterOfEverythingWins) {
    const auto base = Preferences::defaults();
    const auto latest = test::everyFieldSet();
    EXPECT_EQ(Preferences::mergingChanges(base, base, latest), latest);
    // The roles are swapped: the full record is now the writer's and the defaults are the latest.
    // On a machine whose default language is English that one field does not differ, but both
    // records then hold English and the result is the same.
    EXPECT_EQ(Preferences::mergingChanges(base, latest, base), latest);
}

} // namespace
} // namespace ulvo
