/*
 * Checks the rules of the detail form that need no window: the column switch, the choice of
 * section while scrolling, and what a form state keeps across two kinds of reset. The scroll tests
 * feed header offsets to sectionNearestReadingLine and to the view state, whose selection follows
 * the scroll without counting as a navigation request. The reset tests start from a state with its
 * fields changed, run one reset and compare the whole state with an expected one, so a field
 * wrongly kept or dropped shows up.
 */
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/DisplayDetailFormLayout.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/MainWindowSectionScroll.h"
#include "Models/MainWindow/MainWindowViewState.h"

namespace ulvo {
namespace {

using FormTarget = MainWindowTarget;
using FormRoute = MainWindowTaskRoute;

TEST(DisplayDetailFormRules, TwoColumnsFrom690Points) {
    struct Case {
        double width;
        bool wide;
    };
    // The limit itself is wide: 690 gives two columns and 689.9 gives one. A width that is not a
    // number counts as narrow.
    const std::vector<Case> cases{
        {0, false}, {689.9, false}, {690, true}, {1200, true}, {std::nan(""), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.width);
        EXPECT_EQ(DisplayDetailFormLayout::isWide(testCase.width), testCase.wide);
    }
}

TEST(DisplayDetailFormRules, ScrollSelectsTheHeaderNearestThe96PointLine) {
    struct Case {
        const char* name;
        FormRoute route;
        std::map<FormTarget, double> offsets;
        std::optional<FormTarget> nearest;
    };
    // The distance to 96 decides, in either direction: 136 and 56 are both 40 away, 46 and 146
    // both 50. A map is walked in key order, not in the order written here, so the winner of a tie
    // must not depend on how a case lists its offsets. Headers of other pages are left out even
    // when they sit exactly on the line, and a NaN offset is skipped in favour of one 804 points
    // away.
    const std::vector<Case> cases{
        {"exactly on the line",
         FormRoute::modes,
         {{FormTarget::modesPresets, -300}, {FormTarget::modesWorkModes, 96}, {FormTarget::modesDisplayGroups, 500}},
         FormTarget::modesWorkModes},
        {"a tie goes to the earlier section",
         FormRoute::modes,
         {{FormTarget::modesWorkModes, 136}, {FormTarget::modesPresets, 56}},
         FormTarget::modesPresets},
        {"a tie the other way round in the map",
         FormRoute::display,
         {{FormTarget::displayResolution, 46}, {FormTarget::displayColorProfile, 146}},
         FormTarget::displayColorProfile},
        {"other pages' headers are ignored",
         FormRoute::support,
         {{FormTarget::modesPresets, 96}, {FormTarget::supportRecovery, 700}},
         FormTarget::supportRecovery},
        {"nothing of the page reported", FormRoute::adjust, {{FormTarget::supportLiveHealth, 96}}, std::nullopt},
        {"an unusable offset is skipped",
         FormRoute::adjust,
         {{FormTarget::adjustEssentials, std::numeric_limits<double>::quiet_NaN()},
          {FormTarget::adjustColorFineTuning, 900}},
         FormTarget::adjustColorFineTuning},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(sectionNearestReadingLine(testCase.route, testCase.offsets), testCase.nearest);
    }
}

TEST(DisplayDetailFormRules, ScrollSelectionIgnoresAnOldPageAndNeverRaisesTheCounter) {
    MainWindowViewState state;
    // An explicit navigation is the one step here that raises the request counter, so it must
    // still be 1 after the scroll reports below.
    state.navigateTo(FormTarget::modesPresets, true);
    // Reports from the Support page that is just being replaced.
    state.selectFromScroll(FormRoute::support, {{FormTarget::supportRecovery, 96}});
    EXPECT_EQ(state.selectedTarget, FormTarget::modesPresets);
    // The header at 90 is 6 points from the line and the one at -400 is 496 away, so the selection
    // moves to the display groups.
    state.selectFromScroll(FormRoute::modes, {{FormTarget::modesDisplayGroups, 90}, {FormTarget::modesPresets, -400}});
    EXPECT_EQ(state.selectedTarget, FormTarget::modesDisplayGroups);
    EXPECT_EQ(state.navigationRequestID, 1);
    // A report without headers leaves the selection as it is instead of clearing it.
    state.selectFromScroll(FormRoute::modes, {});
    EXPECT_EQ(state.selectedTarget, FormTarget::modesDisplayGroups);
}

// A state where every field differs from a fresh one.
DisplayDetailFormState everyFieldChangedFormState() {
    // A field added to the form state also needs a value here that differs from its default. If it
    // is left at the default, the reset tests compare equal whether the field is kept or cleared.
    DisplayDetailFormState state;
    // Four different widths, so that a mix-up between the pages would show in the comparison.
    state.adjustContentWidth = 700;
    state.modesContentWidth = 701;
    state.supportContentWidth = 702;
    state.displayContentWidth = 703;
    state.showsColorFineTuning = true;
    state.newPresetName = "Evening";
    state.newSceneName = "Writing";
    state.newGroupName = "Desk";
    state.newSetupPresetName = "Two screens";
    state.isNamingNewWorkMode = true;
    state.isNamingNewPreset = true;
    state.isNamingNewGroup = true;
    state.selectedDisplayGroupID = "group";
    state.editingSceneID = "scene";
    state.sceneRenameDrafts = {{"scene", "Reading"}};
    state.editingPresetID = "preset";
    state.presetRenameDrafts = {{"preset", "Warm"}};
    state.editingSetupPresetID = "setup";
    state.setupPresetRenameDrafts = {{"setup", "Office"}};
    state.showsSetupPresets = true;
    state.showsSingleDisplayGroupManagement = true;
    state.highlightedTarget = MainWindowTarget::modesPresets;
    state.focusedSubsectionHeader = MainWindowTarget::modesPresets;
    state.draftProfileIDs = {{2, "profile"}};
    // The contents do not matter; an optional that holds a default preset already differs from an
    // empty one.
    state.setupPresetPreview = DisplaySetupPreset{};
    state.showsCustomDDCInputSourceSheet = true;
    state.vcpDumpPrivacyMode = VCPDumpPrivacyMode::hardwareDetails;
    state.showsAdvancedDisplayDetails = true;
    state.showsSDRHDRSetup = true;
    state.pendingResolutionLabel = "2560 × 1440";
    state.colorTemperatureDraftKelvin = 5000;
    state.colorTemperatureDraftDisplayID = 2;
    state.isColorTemperatureEditing = true;
    return state;
}

// Sheets open over the page, what was typed into them, renames in progress and a new work mode's
// name are the user's work, not the previous display's: the previous page's unapplied resolution,
// the drag on its colour temperature slider and the naming of a new preset or group (saved from
// the display shown, so a name typed for the previous one would land on this one) go.
TEST(DisplayDetailFormRules, ADisplayChangeDropsOnlyWhatWasMadeForTheOldDisplay) {
    // Kept untouched as the reference, since the reset changes its argument in place.
    const DisplayDetailFormState before = everyFieldChangedFormState();
    DisplayDetailFormState state = before;
    resetForSelectedDisplayChange(state);

    // Starts from the changed state and puts back defaults field by field, so this list is the
    // full set of what a display change may clear. A field not named here must survive.
    DisplayDetailFormState expected = before;
    const DisplayDetailFormState fresh;
    expected.isNamingNewPreset = fresh.isNamingNewPreset;
    expected.newPresetName = fresh.newPresetName;
    expected.isNamingNewGroup = fresh.isNamingNewGroup;
    expected.newGroupName = fresh.newGroupName;
    expected.pendingResolutionLabel = fresh.pendingResolutionLabel;
    expected.colorTemperatureDraftKelvin = fresh.colorTemperatureDraftKelvin;
    expected.colorTemperatureDraftDisplayID = fresh.colorTemperatureDraftDisplayID;
    expected.isColorTemperatureEditing = fresh.isColorTemperatureEditing;
    EXPECT_EQ(state, expected);
    // The whole comparison above already covers these fields; checked singly, a failure names the
    // one that was lost.
    EXPECT_TRUE(state.setupPresetPreview);
    EXPECT_TRUE(state.showsCustomDDCInputSourceSheet);
    EXPECT_EQ(state.setupPresetRenameDrafts, before.setupPresetRenameDrafts);
    EXPECT_TRUE(state.isNamingNewWorkMode);
    EXPECT_EQ(state.newSceneName, before.newSceneName);
}

TEST(DisplayDetailFormRules, ReplacingThePageAreaKeepsOnlyTheWindowsDrafts) {
    DisplayDetailFormState state = everyFieldChangedFormState();
    resetPageAreaState(state);
    // Built the other way round from the previous test: it starts from defaults and adds the five
    // fields that survive. The typed names stay, but the flags that say a name is being entered
    // go, as do the rename drafts, sheets, selections and content widths. A new field is therefore
    // expected to be cleared unless it is added here.
    DisplayDetailFormState expected;
    expected.showsColorFineTuning = true;
    expected.newPresetName = "Evening";
    expected.newSceneName = "Writing";
    expected.newGroupName = "Desk";
    expected.newSetupPresetName = "Two screens";
    EXPECT_EQ(state, expected);
}

} // namespace
} // namespace ulvo
