/*
 * Drives the settings import preview as a user would and checks both what it shows and what it
 * hands back. Each test builds a draft from preferences made in memory, opens a sheet on it,
 * changes pickers, switches or the mode, and reads labels, enabled states and the recorded
 * callbacks. The fixture's identities tie these together: they key the draft's values, name the
 * mapping rows and serve as picker values. The work queue has to run idle after a change before
 * the sheet is read. Expected label texts are Korean.
 */
#include "Views/Settings/Import/SettingsImportPreviewSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayIdentity.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportChangePlanSection.h"
#include "Views/Support/DrawnTextHeight.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Settings/Import/SettingsImportFooter.h"
#include "Views/Settings/Import/SettingsImportMappingSection.h"
#include "Views/Settings/Import/SettingsImportModeSection.h"
#include "Views/Settings/Import/SettingsImportStyle.h"
#include "Views/Settings/Import/SettingsImportSummarySection.h"
#include "Views/Support/SimulatedDisplayRename.h"

namespace ulvo::test {
namespace {

// The import preview over the simulated world: a file with values for the two external monitors
// and for one display this machine has never seen, the first monitor being the file's selection.
class SettingsImportPreviewSheetTest : public ComponentViewFixture {
protected:
    // Identities of the non-built-in displays in the order the state lists them. Filled in SetUp,
    // so draft() and the tests may index 0 and 1 only after that.
    std::vector<std::string> externals;
    const std::string unknown = "vendor-9-model-9-serial-9";
    int cancels = 0;
    // One entry per call of the sheet's confirm callback, so its size also shows that a blocked
    // import called nothing.
    std::vector<SettingsImportConfirmArguments> confirmed;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        // The simulated displays arrive through the queue, so wait for all three: the built-in
        // panel and two external monitors. Reading earlier could leave externals short.
        ASSERT_TRUE(queue().runUntil([this] { return state().displays.value().size() == 3; }));
        for (const auto& display : state().displays.value()) {
            if (!display.isBuiltin) externals.push_back(DisplayIdentity::of(display).rawValue);
        }
        // A fatal failure here keeps the test body from running, which protects the unchecked
        // externals[0] and externals[1] below.
        ASSERT_EQ(externals.size(), 2U);
    }

    // With displays, the preferences name three identities through two different maps: a warmth
    // for each external monitor and a calibration offset for the unknown one. That is why a
    // confirmed import carries 2 + 1 = 3 mappings. Without displays, no identity is named and no
    // selection is set.
    SettingsImportDraft draft(bool withDisplays = true) const {
        Preferences preferences;
        if (withDisplays) {
            for (const auto& identity : externals) preferences.displayAdjustments[identity].warmth = 0.2;
            preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity[unknown] = 0.1;
            preferences.lastSelectedDisplayIdentity = externals[0];
        }
        return SettingsImportDraft::fromPreferences(preferences);
    }

    std::unique_ptr<SettingsImportPreviewSheet> makeSheet(bool withDisplays = true) {
        // Both callbacks only record into the fixture and leave the sheet open, so a test can go
        // on using it after an import. They capture the fixture, which outlives the sheet held by
        // the test body.
        auto sheet = std::make_unique<SettingsImportPreviewSheet>(
            *context, draft(withDisplays), [this] { ++cancels; },
            [this](const SettingsImportConfirmArguments& arguments) { confirmed.push_back(arguments); });
        sheet->resize(820, 900);
        sheet->show();
        queue().runUntilIdle();
        return sheet;
    }

    // Chooses the entry with `value` in a row's picker as a user would.
    void choose(SettingsImportPreviewSheet& sheet, const std::string& imported, const std::string& value) {
        QComboBox* picker = sheet.mappingSection().targetPicker(imported);
        ASSERT_NE(picker, nullptr) << imported;
        // findData gives -1 when no entry holds the value, so the check below stops a choice the
        // picker does not offer.
        const int index = picker->findData(QString::fromStdString(value));
        ASSERT_GE(index, 0) << value;
        picker->setCurrentIndex(index);
        // QComboBox emits activated only for user interaction, not for setCurrentIndex, so it is
        // emitted by hand to complete the simulated choice.
        emit picker->activated(index);
        queue().runUntilIdle();
    }

    // Reads the stored item data, which is the identity or the skip value, rather than the
    // displayed text. The imported identity must have a row, since the picker is used without a
    // null check.
    std::vector<std::string> pickerValues(SettingsImportPreviewSheet& sheet, const std::string& imported) {
        std::vector<std::string> values;
        QComboBox* picker = sheet.mappingSection().targetPicker(imported);
        for (int index = 0; index < picker->count(); ++index) {
            values.push_back(picker->itemData(index).toString().toStdString());
        }
        return values;
    }
};

TEST_F(SettingsImportPreviewSheetTest, MapsEachImportedDisplayAndBlocksADisplayChosenTwice) {
    auto sheet = makeSheet();
    auto& mapping = sheet->mappingSection();
    const std::string skip(settingsImportSkipTarget);

    // Each known monitor starts on itself, the unknown display on skip; the pickers offer skip
    // and the two monitors and the built-in panel.
    EXPECT_EQ(mapping.targetPicker(externals[0])->currentData().toString().toStdString(), externals[0]);
    EXPECT_EQ(mapping.targetPicker(externals[1])->currentData().toString().toStdString(), externals[1]);
    EXPECT_EQ(mapping.targetPicker(unknown)->currentData().toString().toStdString(), skip);
    EXPECT_EQ(pickerValues(*sheet, unknown).size(), 4U);
    EXPECT_EQ(pickerValues(*sheet, unknown).front(), skip);
    EXPECT_EQ(mapping.countLabel().text().toStdString(), "2개 연결됨");
    EXPECT_TRUE(mapping.duplicateWarning().isHidden());
    EXPECT_TRUE(sheet->footer().importButton().isEnabled());

    // The unknown display onto the first monitor: both rows are marked, one warning, the
    // display counted once, and importing is blocked.
    choose(*sheet, unknown, externals[0]);
    EXPECT_FALSE(mapping.duplicateWarning().isHidden());
    // Three rows now have a target, but two of them share externals[0], so the distinct targets
    // are still 2.
    EXPECT_EQ(mapping.countLabel().text().toStdString(), "2개 연결됨");
    EXPECT_EQ(mapping.row(unknown)->fill(), mapping.row(externals[0])->fill());
    // Equal fills alone would also hold if no row were marked; the differing fill of the
    // uninvolved row rules that out.
    EXPECT_NE(mapping.row(unknown)->fill(), mapping.row(externals[1])->fill());
    EXPECT_FALSE(sheet->footer().importButton().isEnabled());
    // QAbstractButton::click() does nothing on a disabled button, so Return is tried as well,
    // being a separate way to confirm.
    sheet->footer().importButton().click();
    sendKey(*sheet, Qt::Key_Return);
    EXPECT_TRUE(confirmed.empty()) << "neither the button nor Return imports a duplicate";

    // Skipping the first monitor's own row clears it.
    choose(*sheet, externals[0], skip);
    EXPECT_TRUE(mapping.duplicateWarning().isHidden());
    EXPECT_TRUE(sheet->footer().importButton().isEnabled());
    mapping.selectionSwitch().click();
    queue().runUntilIdle();
    sendKey(*sheet, Qt::Key_Return);

    // Exactly one entry: the two blocked attempts left nothing behind, and this Return confirmed
    // once.
    ASSERT_EQ(confirmed.size(), 1U);
    EXPECT_EQ(confirmed[0].mode, SettingsImportMode::fullWithDisplayMapping);
    // The flag follows the switch, even though the file's selected display, externals[0], is
    // itself set to skip here.
    EXPECT_TRUE(confirmed[0].switchSelectionToMappedDisplay);
    ASSERT_EQ(confirmed[0].mappings.size(), 3U);
    // Matched by identity, so the order of the mappings does not matter.
    for (const auto& mappingOf : confirmed[0].mappings) {
        SCOPED_TRACE(mappingOf.importedDisplayIdentityRawValue);
        if (mappingOf.importedDisplayIdentityRawValue == externals[0]) {
            // A skipped row arrives as an empty optional, not as the skip value the picker holds.
            EXPECT_EQ(mappingOf.targetDisplayIdentityRawValue, std::nullopt);
        } else if (mappingOf.importedDisplayIdentityRawValue == externals[1]) {
            EXPECT_EQ(mappingOf.targetDisplayIdentityRawValue, externals[1]);
        } else {
            EXPECT_EQ(mappingOf.targetDisplayIdentityRawValue, externals[0]);
        }
    }
    EXPECT_EQ(cancels, 0);
}

TEST_F(SettingsImportPreviewSheetTest, CommonSettingsOnlyHidesTheMappingAndNeverMovesTheSelection) {
    auto sheet = makeSheet();
    sheet->mappingSection().selectionSwitch().click();
    choose(*sheet, unknown, externals[0]);
    // Confirms that the duplicate blocks importing first; otherwise the enabled button after the
    // mode change would prove nothing.
    ASSERT_FALSE(sheet->footer().importButton().isEnabled());

    // Segment 1 is the common-settings mode, segment 0 the full import.
    sheet->modeSection().picker().segment(1)->click();
    queue().runUntilIdle();
    EXPECT_TRUE(sheet->mappingSection().isHidden());
    EXPECT_EQ(sheet->changePlanSection().countLabel().text().toStdString(), "3개 항목");
    EXPECT_TRUE(sheet->footer().importButton().isEnabled()) << "duplicates do not matter for common settings";
    sheet->footer().importButton().click();
    // Read straight after the click without running the queue, so the confirm callback is expected
    // to run within the click.
    ASSERT_EQ(confirmed.size(), 1U);
    EXPECT_EQ(confirmed[0].mode, SettingsImportMode::globalOnly);
    // False although the switch is still on, as the return to the full import below shows; the
    // mode overrides it.
    EXPECT_FALSE(confirmed[0].switchSelectionToMappedDisplay);
    // The mappings are still passed along in this mode, so the receiver has to go by the mode and
    // not by whether the list is empty.
    EXPECT_EQ(confirmed[0].mappings.size(), 3U);

    // Back to the full import: the earlier choices and the switch are still there.
    sheet->modeSection().picker().segment(0)->click();
    queue().runUntilIdle();
    EXPECT_FALSE(sheet->mappingSection().isHidden());
    EXPECT_EQ(sheet->mappingSection().targetPicker(unknown)->currentData().toString().toStdString(), externals[0]);
    EXPECT_TRUE(sheet->mappingSection().selectionSwitch().isChecked());
    // The plan grows from 3 items to 6 once the display mapping counts again.
    EXPECT_EQ(sheet->changePlanSection().countLabel().text().toStdString(), "6개 항목");

    // The duplicate is still chosen at this point; cancelling must work regardless and must not
    // add a confirmation.
    sheet->footer().cancelButton().click();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirmed.size(), 1U);
}

TEST_F(SettingsImportPreviewSheetTest, AFileWithoutPerDisplayValuesShowsTheEmptyStateAndImports) {
    auto sheet = makeSheet(false);
    auto& mapping = sheet->mappingSection();
    EXPECT_FALSE(mapping.emptyText().isHidden());
    EXPECT_EQ(mapping.countLabel().text().toStdString(), "0개 연결됨");
    EXPECT_TRUE(mapping.duplicateWarning().isHidden());
    EXPECT_TRUE(mapping.invalidWarning().isHidden());
    EXPECT_FALSE(mapping.selectionSwitch().isEnabled()) << "the file names no selected display";
    sheet->footer().importButton().click();
    // A single confirmation also shows that the button was enabled, since clicking a disabled one
    // would record nothing.
    ASSERT_EQ(confirmed.size(), 1U);
    EXPECT_TRUE(confirmed[0].mappings.empty());
    EXPECT_FALSE(confirmed[0].switchSelectionToMappedDisplay);
}

// The details groups of the summary and of the change plan are headed in the caption style,
// semibold, below the sheet's section titles: each heading is drawn as tall as that style draws it,
// shorter than a headline.
TEST_F(SettingsImportPreviewSheetTest, TheDetailsGroupsAreHeadedInTheCaptionStyle) {
    auto sheet = makeSheet();
    // The cases hold references to buttons owned by the sheet, so the sheet must stay alive
    // through the loop.
    const struct {
        const char* name;
        QAbstractButton& heading;
    } cases[] = {
        {"summary details", *sheet->summarySection().details().titleButton()},
        {"change plan details", *sheet->changePlanSection().details().titleButton()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QAbstractButton& heading = testCase.heading;
        ASSERT_TRUE(heading.isVisible());
        ASSERT_FALSE(heading.text().isEmpty());
        // Measured with the heading's own text, because ink height depends on which glyphs are
        // drawn.
        const int caption =
            ulvo::test::textInkHeight(heading.text(), context->font(FontStyle::caption, FontWeight::semibold));
        const int headline =
            ulvo::test::textInkHeight(heading.text(), context->font(FontStyle::headline, FontWeight::semibold));
        // If both styles drew this text equally tall, the comparison below could not tell them
        // apart.
        ASSERT_LT(caption, headline);
        EXPECT_NEAR(ulvo::test::drawnTitleInkHeight(heading), caption, 1);
    }
}

TEST_F(SettingsImportPreviewSheetTest, ThePickersTellApartTwoMonitorsOfOneName) {
    // The office monitor takes the reference monitor's name, as two monitors of one model do.
    ASSERT_TRUE(renameSimulatedDisplay(queue(), store(), 3, "Ulvo Reference 27"));

    // Made after the rename, so that its pickers are filled with the shared name.
    auto sheet = makeSheet();
    QComboBox* picker = sheet->mappingSection().targetPicker(unknown);
    ASSERT_NE(picker, nullptr);
    std::vector<std::string> shown;
    // Starts at 1 to pass over the skip entry, which comes first.
    for (int index = 1; index < picker->count(); ++index) shown.push_back(picker->itemText(index).toStdString());
    // The two monitors sharing a name get a number in brackets, while the built-in panel, whose
    // name is unique, gets none. The part after the dot gives the state of the serial number.
    // Comparing whole vectors also fixes the order of the entries.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"내장 디스플레이 · 고유번호 없음", "Ulvo Reference 27 (#2) · 고유번호 확인됨",
                                        "Ulvo Reference 27 (#3) · 고유번호 없음"}));
}

} // namespace
} // namespace ulvo::test
