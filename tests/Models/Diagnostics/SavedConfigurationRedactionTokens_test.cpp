/*
 * Checks which texts of the saved preferences end up as redaction tokens. The first test plants a
 * distinct marker in many fields and searches for the markers one by one, so it neither fixes an
 * order nor rejects extra tokens. The second fills fields that must yield nothing and demands an
 * empty list. Both start from the default preferences, which already carry hot key bindings.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "Models/Diagnostics/SavedConfigurationRedactionTokens.h"

namespace ulvo::test {
namespace {

bool contains(const std::vector<std::string>& tokens, const std::string& token) {
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

TEST(SavedConfigurationRedactionTokens, CollectsEveryIdentifyingTextOfTheSavedConfiguration) {
    auto preferences = Preferences::defaults();
    preferences.displayAdjustments = {{"identity-adjusted", ColorAdjustment()}};
    preferences.displayAliasesByKey = {{"alias-key", "Desk Left"}};
    preferences.lastSelectedDisplayIdentity = "identity-selected";
    // Fields not set below keep the values of the first built-in scene. Calling front() requires
    // that list to be non-empty.
    DisplayScene scene = DisplayScene::builtIns().front();
    scene.id = "scene-custom";
    scene.name = "Night Edit";
    scene.softwareAdjustmentsByDisplayIdentity = {{"identity-scene", ColorAdjustment()}};
    DisplaySceneHardwareAction action;
    action.id = "action-1";
    action.targetDisplayIdentityRawValue = "identity-action";
    scene.hardwareActions = {action};
    preferences.customScenes = {scene};
    DisplaySetupPreset setup;
    setup.id = "setup-1";
    setup.name = "Studio Layout";
    DisplaySetupPresetTarget target;
    target.id = "target-1";
    target.displayIdentityRawValue = "identity-target";
    target.displayLabel = "Left Panel";
    setup.targets = {target};
    preferences.customSetupPresets = {setup};
    preferences.customDDCInputSourcesByDisplayIdentity = {
        {"identity-inputs", {CustomDDCInputSource{"input-1", "Laptop Dock", 20}}}};
    preferences.brightnessSyncGroupID = "group-sync";
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{"identity-offset", 0.1}};

    const auto tokens = savedConfigurationRedactionTokens(preferences);

    for (const std::string expected :
         {"identity-adjusted", "alias-key", "Desk Left", "identity-selected", "scene-custom", "Night Edit",
          "identity-scene", "identity-action", "action-1", "setup-1", "Studio Layout", "target-1", "identity-target",
          "Left Panel", "input-1", "Laptop Dock", "group-sync", "identity-offset"}) {
        // EXPECT lets the loop go on after a miss, and the streamed text says which marker was not
        // found.
        EXPECT_TRUE(contains(tokens, expected)) << expected;
    }
    // Every default work-mode hot key names its binding and its scene.
    for (const auto& binding : preferences.sceneHotKeyBindings) {
        EXPECT_TRUE(contains(tokens, binding.id));
        EXPECT_TRUE(contains(tokens, binding.sceneID));
    }
}

TEST(SavedConfigurationRedactionTokens, SchedulesAndAdvancedColourContributeNothing) {
    auto preferences = Preferences::defaults();
    // Default bindings contribute their own IDs and scene IDs, as the test above shows, so they
    // have to go before the list can be empty.
    preferences.sceneHotKeyBindings.clear();
    preferences.advancedColorAdjustmentsByDisplayIdentity = {{"identity-advanced", AdvancedColorAdjustment{}}};
    ProfileSchedule schedule;
    schedule.id = "schedule-1";
    schedule.name = "Evening";
    preferences.profileSchedules = {schedule};

    // An empty result covers the remaining defaults too: a new default that yields a token would
    // fail here.
    EXPECT_TRUE(savedConfigurationRedactionTokens(preferences).empty());
}

} // namespace
} // namespace ulvo::test
