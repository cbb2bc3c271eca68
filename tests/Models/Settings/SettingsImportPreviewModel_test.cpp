/*
 * Tests the model behind the import preview: which connected display each imported one goes to,
 * whether the import can be confirmed, what is handed over on confirming, and the list of changes
 * shown. A draft made from Preferences and the displays of a test desk form the starting point.
 * The tests then change the mode, the targets, the visible displays or the selection switch, and
 * read the results back from the model.
 */
#include "Models/Settings/SettingsImportPreviewModel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayIdentity.h"
#include "Models/SettingsImport/SettingsImportFixtures.h"

namespace ulvo {
namespace {

// A file with values for the desk's serial monitor, its solo monitor and its look-alike twins,
// the serial monitor being the file's selection.
SettingsImportDraft previewTestDraft(const test::ImportDesk& desk, bool withSelection = true) {
    Preferences preferences;
    // Values under three identities make three rows. The twin has only a calibration offset, which
    // shows that a row does not need a colour adjustment.
    preferences.displayAdjustments[desk.serial()] = test::warmAdjustment(0.1);
    preferences.displayAdjustments[desk.solo()] = test::warmAdjustment(0.2);
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity[desk.twin()] = 0.1;
    // The two aliases mark the line between blank and not blank: this one still has letters
    // between its spaces, while the next is whitespace only and yields no imported alias key.
    preferences.displayAliasesByKey[desk.serial()] = "  왼쪽 ";
    preferences.displayAliasesByKey[desk.solo()] = " \n";
    // Left out, the draft has no selected display, and the model then refuses to switch the
    // selection.
    if (withSelection) preferences.lastSelectedDisplayIdentity = desk.serial();
    return SettingsImportDraft::fromPreferences(preferences);
}

SettingsImportPreviewModel previewTestModel(const test::ImportDesk& desk, bool withSelection = true) {
    return SettingsImportPreviewModel(previewTestDraft(desk, withSelection), desk.displays(), {}, {});
}

std::vector<std::string> previewTestPlanIDs(const DisplayChangePlan& plan) {
    std::vector<std::string> ids;
    // Keeps the plan's order, because the tests compare the ids by position.
    for (const auto& entry : plan.entries) ids.push_back(entry.id);
    return ids;
}

TEST(SettingsImportPreviewModel, StartsFromTheDefaultMappingsWithLookAlikesSkipped) {
    const test::ImportDesk desk;
    const auto model = previewTestModel(desk);
    EXPECT_EQ(model.mode(), SettingsImportMode::fullWithDisplayMapping);
    // Off by default even though this file does have a selection; moving the selection has to be
    // asked for.
    EXPECT_FALSE(model.switchSelectionToMappedDisplay());
    EXPECT_EQ(model.target(desk.serial()), desk.serial());
    EXPECT_EQ(model.target(desk.solo()), desk.solo());
    EXPECT_EQ(model.target(desk.twin()), settingsImportSkipTarget);
    // An identity that the draft does not hold reads as skipped, so asking for an unknown row is
    // not an error.
    EXPECT_EQ(model.target("never-imported"), settingsImportSkipTarget);
    EXPECT_EQ(model.mappedDisplayCount(), 2);
    // Counts identities, not monitors: the two twins share one identity and give 1.
    EXPECT_EQ(model.lookAlikeIdentityCount(), 1U);
    EXPECT_TRUE(model.canConfirm());

    // The confirmed mappings: every imported display in the draft's order, the skipped one
    // without a target; alias keys only for a non-blank imported alias and an offered target.
    const auto mappings = model.confirmedMappings();
    ASSERT_EQ(mappings.size(), 3U);
    for (const auto& mapping : mappings) {
        SCOPED_TRACE(mapping.importedDisplayIdentityRawValue);
        // Rows are recognised by identity rather than index, so the test does not depend on how
        // the draft sorts them.
        if (mapping.importedDisplayIdentityRawValue == desk.serial()) {
            EXPECT_EQ(mapping.targetDisplayIdentityRawValue, desk.serial());
            EXPECT_EQ(mapping.importedDisplayAliasKey, desk.serial());
            EXPECT_EQ(mapping.targetDisplayAliasKey, desk.serial());
        } else if (mapping.importedDisplayIdentityRawValue == desk.solo()) {
            EXPECT_EQ(mapping.targetDisplayIdentityRawValue, desk.solo());
            // The blank alias leaves nothing to import, yet the target key below is still set,
            // because a connected display was chosen for this row.
            EXPECT_EQ(mapping.importedDisplayAliasKey, std::nullopt);
            EXPECT_EQ(mapping.targetDisplayAliasKey, desk.soloAliasKey());
        } else {
            // An identity other than the three expected ones would also land here and fail.
            EXPECT_EQ(mapping.importedDisplayIdentityRawValue, desk.twin());
            EXPECT_EQ(mapping.targetDisplayIdentityRawValue, std::nullopt);
            EXPECT_EQ(mapping.targetDisplayAliasKey, std::nullopt);
        }
    }
}

TEST(SettingsImportPreviewModel, ConfirmingIsBlockedOnlyByDuplicateOrUnsafeChoicesOfAFullImport) {
    const test::ImportDesk desk;
    const auto skip = std::string(settingsImportSkipTarget);
    struct Case {
        const char* name;
        SettingsImportMode mode;
        // Targets of the serial, solo and twin rows.
        std::vector<std::string> targets;
        // The connected displays while the preview is open.
        std::vector<DisplaySnapshot> displays;
        bool canConfirm;
        // Counts distinct chosen displays, not rows: serial, serial and skip give 1. A chosen
        // display that has been disconnected is still counted, so that case keeps 2.
        std::int64_t mappedCount;
        // Counts the identities chosen more than once, not the rows that chose them: two rows on
        // the serial monitor give 1.
        std::size_t duplicates;
        std::size_t invalid;
    };
    const auto all = desk.displays();
    // Two ways for a good choice to go bad: here the solo monitor is gone, and in the next list a
    // second display carries the serial monitor's identity, so the choice no longer points to one
    // display.
    const std::vector<DisplaySnapshot> withoutSolo{desk.serialMonitor, desk.twinA, desk.twinB};
    const std::vector<DisplaySnapshot> secondSerial{desk.serialMonitor, desk.soloMonitor,
                                                    test::externalDisplay(9, "Left", 11, {0, 0, 10, 10})};
    const Case cases[] = {
        {"defaults",
         SettingsImportMode::fullWithDisplayMapping,
         {desk.serial(), desk.solo(), skip},
         all,
         true,
         2,
         0,
         0},
        {"two rows on one display",
         SettingsImportMode::fullWithDisplayMapping,
         {desk.serial(), desk.serial(), skip},
         all,
         false,
         1,
         1,
         0},
        {"one of them skipped",
         SettingsImportMode::fullWithDisplayMapping,
         {desk.serial(), skip, skip},
         all,
         true,
         1,
         0,
         0},
        {"every row skipped", SettingsImportMode::fullWithDisplayMapping, {skip, skip, skip}, all, true, 0, 0, 0},
        {"a look-alike chosen",
         SettingsImportMode::fullWithDisplayMapping,
         {skip, skip, desk.twin()},
         all,
         false,
         1,
         0,
         1},
        {"the chosen display disconnected",
         SettingsImportMode::fullWithDisplayMapping,
         {desk.serial(), desk.solo(), skip},
         withoutSolo,
         false,
         2,
         0,
         1},
        {"a second display with the chosen identity",
         SettingsImportMode::fullWithDisplayMapping,
         {desk.serial(), desk.solo(), skip},
         secondSerial,
         false,
         2,
         0,
         1},
        {"common settings only, duplicates and all",
         SettingsImportMode::globalOnly,
         {desk.serial(), desk.serial(), desk.twin()},
         withoutSolo,
         true,
         2,
         1,
         1},
    };
    // In the last case serial is chosen twice and the twin is ambiguous, which gives 2 mapped
    // displays, 1 duplicate and 1 invalid target. It can still be confirmed, because those
    // problems block a full import only.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto model = previewTestModel(desk);
        model.setMode(testCase.mode);
        model.setTarget(desk.serial(), testCase.targets[0]);
        model.setTarget(desk.solo(), testCase.targets[1]);
        model.setTarget(desk.twin(), testCase.targets[2]);
        // Set after the targets, as when a monitor comes or goes while the preview is open. The
        // counts below must follow the new list although no target was touched again.
        model.setVisibleDisplays(testCase.displays);
        EXPECT_EQ(model.canConfirm(), testCase.canConfirm);
        EXPECT_EQ(model.mappedDisplayCount(), testCase.mappedCount);
        EXPECT_EQ(model.duplicateTargetIdentityRawValues().size(), testCase.duplicates);
        EXPECT_EQ(model.invalidSelectedTargetIdentityRawValues().size(), testCase.invalid);
        // Choices are judged afresh, never rewritten.
        EXPECT_EQ(model.target(desk.solo()), testCase.targets[1]);
    }
}

TEST(SettingsImportPreviewModel, OnlyRowsOnADuplicateTargetAreMarked) {
    const test::ImportDesk desk;
    auto model = previewTestModel(desk);
    // The serial row already points to the serial monitor by default, so this one change makes a
    // pair, and both rows are marked, not just the later one.
    model.setTarget(desk.solo(), desk.serial());
    EXPECT_TRUE(model.isDuplicateRow(desk.serial()));
    EXPECT_TRUE(model.isDuplicateRow(desk.solo()));
    EXPECT_FALSE(model.isDuplicateRow(desk.twin()));
    // Solo and twin now both hold the skip target, yet solo is not marked: skipping is not a
    // display that rows could share.
    model.setTarget(desk.solo(), std::string(settingsImportSkipTarget));
    EXPECT_FALSE(model.isDuplicateRow(desk.serial()));
    EXPECT_FALSE(model.isDuplicateRow(desk.solo()));
}

TEST(SettingsImportPreviewModel, ConfirmArgumentsCarryTheModeTheMappingsAndTheSwitchOnlyForAFullImport) {
    const test::ImportDesk desk;
    auto model = previewTestModel(desk);
    model.setSwitchSelectionToMappedDisplay(true);
    auto full = model.confirmArguments();
    EXPECT_EQ(full.mode, SettingsImportMode::fullWithDisplayMapping);
    EXPECT_EQ(full.mappings, model.confirmedMappings());
    EXPECT_TRUE(full.switchSelectionToMappedDisplay);

    // Common settings only: the current mappings, duplicates included, and never the switch.
    model.setTarget(desk.solo(), desk.serial());
    model.setMode(SettingsImportMode::globalOnly);
    const auto global = model.confirmArguments();
    EXPECT_EQ(global.mode, SettingsImportMode::globalOnly);
    EXPECT_EQ(global.mappings, model.confirmedMappings());
    EXPECT_FALSE(global.switchSelectionToMappedDisplay);
    EXPECT_TRUE(model.switchSelectionToMappedDisplay()) << "the switch keeps its state for a return to full";

    // A file without a selection: the switch stays off.
    auto unselected = previewTestModel(desk, false);
    EXPECT_FALSE(unselected.canSwitchSelection());
    // Set even though the query above says it cannot be, so the rule is checked in the arguments
    // that are handed over and not only in the query.
    unselected.setSwitchSelectionToMappedDisplay(true);
    EXPECT_FALSE(unselected.confirmArguments().switchSelectionToMappedDisplay);

    // A file without per-display values: nothing to map.
    const SettingsImportPreviewModel bare(SettingsImportDraft::fromPreferences({}), desk.displays(), {}, {});
    // With no rows there can be no duplicate or invalid target, so a full import with an empty
    // mapping list can be confirmed.
    EXPECT_TRUE(bare.canConfirm());
    EXPECT_TRUE(bare.confirmArguments().mappings.empty());
}

TEST(SettingsImportPreviewModel, ThePlanFollowsTheModeTheRowsAndTheSwitch) {
    const test::ImportDesk desk;
    auto model = previewTestModel(desk);
    model.setSwitchSelectionToMappedDisplay(true);
    const auto full = model.changePlan();
    // The plan's fixed order: common settings, mapping summary, one line for each imported display
    // in the draft's order, then the selection. With three imported displays that makes 2 + 3 + 1
    // = 6 lines.
    std::vector<std::string> expected{"settings-common", "display-mapping-summary"};
    for (const auto& state : model.draft().importedDisplayStates)
        expected.push_back("display-" + state.identityRawValue);
    expected.push_back("selected-display");
    EXPECT_EQ(previewTestPlanIDs(full), expected);
    EXPECT_EQ(full.entries.back().title, "선택 디스플레이 이동");

    // A row's new target shows at once in its line and in the summary; the other lines stay.
    model.setTarget(desk.solo(), std::string(settingsImportSkipTarget));
    const auto changed = model.changePlan();
    EXPECT_NE(changed.summary, full.summary);
    // A skipped display keeps its line in the plan. Stopping here on a mismatch also keeps the
    // loop from indexing past the end of the shorter plan.
    ASSERT_EQ(changed.entries.size(), full.entries.size());
    for (std::size_t index = 2; index + 1 < full.entries.size(); ++index) {
        SCOPED_TRACE(full.entries[index].id);
        EXPECT_EQ(changed.entries[index] == full.entries[index], full.entries[index].id != "display-" + desk.solo());
    }

    model.setMode(SettingsImportMode::globalOnly);
    const auto global = model.changePlan();
    // The lines for single displays give way to one shared line, so this mode has three lines
    // however many displays the file holds values for.
    EXPECT_EQ(previewTestPlanIDs(global),
              (std::vector<std::string>{"settings-common", "global-only-display-state", "global-only-selection"}));
    EXPECT_EQ(global.entries[2].title, "선택 디스플레이 유지");
    EXPECT_EQ(global.entries[2].afterValue, "변경 없음");

    model.setMode(SettingsImportMode::fullWithDisplayMapping);
    // The move is back without setting the switch again, so its state outlived the change of mode.
    EXPECT_EQ(model.changePlan().entries.back().title, "선택 디스플레이 이동");

    const SettingsImportPreviewModel bare(SettingsImportDraft::fromPreferences({}), desk.displays(), {}, {});
    // Even with nothing to map, the summary and selection lines stay; only the lines for single
    // displays drop out.
    EXPECT_EQ(previewTestPlanIDs(bare.changePlan()),
              (std::vector<std::string>{"settings-common", "display-mapping-summary", "selected-display"}));
}

} // namespace
} // namespace ulvo
