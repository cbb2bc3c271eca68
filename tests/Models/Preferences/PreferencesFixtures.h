#pragma once

#include <chrono>

#include "Models/Preferences/Preferences.h"
#include "Foundation/DateCoding.h"

namespace ulvo::test {

// A whole second after 2001-01-01, so that it reads back exactly in either date form.
inline Date preferencesDate(long seconds) {
    return referenceDate + std::chrono::seconds(seconds);
}

// A record in which every field differs from its default and every optional holds a value, so
// that a field lost or mixed up on its way through a coder or a store shows.
inline Preferences everyFieldSet() {
    Preferences preferences;
    preferences.schemaVersion = 7;
    preferences.autoApplyEnabled = false;
    preferences.urlPresetAutomationEnabled = true;
    preferences.softwareColorCorrectionEnabled = false;
    preferences.textSize = TextSize::veryLarge;
    preferences.appearance = Appearance::dark;
    preferences.themeVariant = ThemeVariant::warm;
    // English, so that a record read with Korean-first preferred languages shows a lost key.
    preferences.language = Language::english;
    ColorAdjustment warm;
    warm.softwareBrightness = 0.8;
    warm.warmth = 0.25;
    warm.outputFilter = OutputFilter::invert;
    preferences.displayAdjustments = {{"D1", warm}, {"D2", ColorAdjustment{}}};
    preferences.advancedColorAdjustmentsByDisplayIdentity = {{"D1", AdvancedColorAdjustment{1.5, 0.2, 30, 0}}};
    preferences.displayAliasesByKey = {{"alias-D1", "왼쪽 모니터"}};
    preferences.lastSelectedDisplayIdentity = "D1";
    preferences.customPresets = {DisplayPreset{"preset-1", "Reading", warm, SavedRecordKind::custom}};
    DisplayScene scene;
    scene.id = "scene-custom";
    scene.name = "Evening";
    scene.fallbackAdjustment = warm;
    scene.softwareAdjustmentsByDisplayIdentity = {{"D2", warm}};
    preferences.customScenes = {scene};
    preferences.customDisplayGroups = {DisplayGroup{"group-1", "Desk", SavedRecordKind::custom, {"D1", "D2"}}};
    preferences.customSetupPresets = {DisplaySetupPreset{"setup-1", "Home", preferencesDate(800000000), {}, "note"}};
    preferences.profileSchedules = {
        ProfileSchedule{"schedule-1", "Night", "night", ProfileScheduleDailyTrigger{21, 30}, true}};
    preferences.profileScheduleLastFiredAtByID = {{"schedule-1", preferencesDate(810000000)}};
    preferences.protectedDisplayLayout =
        ProtectedDisplayLayout{{{"entry-1", "D1", "Left", -1440.5, 0}}, preferencesDate(820000000)};
    preferences.sdrHDRColorProfileAssignments = {SDRHDRColorProfileAssignment{"D1", "sdr", "hdr", true}};
    preferences.customDDCInputSourcesByDisplayIdentity = {{"D1", {CustomDDCInputSource{"dock", "Dock", 41}}}};
    preferences.brightnessSyncEnabled = true;
    preferences.adaptiveBrightnessEnabled = true;
    preferences.softwareDimmingFallbackEnabled = true;
    preferences.brightnessSyncGroupID = "group-1";
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity = {{"D2", -0.125}};
    preferences.sceneHotKeysEnabled = true;
    preferences.sceneHotKeyBindings[1].enabled = false;
    preferences.emergencyRecoveryHotKeyEnabled = false;
    preferences.emergencyRecoveryHotKeyCombination = HotKeyCombination{15, "R", {HotKeyModifier::control}};
    preferences.brightnessHotKeysEnabled = true;
    preferences.mediaKeyBrightnessEnabled = false;
    preferences.mediaKeyVolumeEnabled = true;
    preferences.brightnessHotKeyScope = BrightnessHotKeyScope::allVisibleDisplays;
    preferences.brightnessHotKeyBindings[0].combination.keyLabel = "-";
    return preferences;
}

// everyFieldSet() with the language that is not this machine's default, so that every field,
// the language too, differs from Preferences::defaults() wherever the tests run.
inline Preferences everyFieldOffItsDefault() {
    auto preferences = everyFieldSet();
    preferences.language = Preferences::defaults().language == Language::english ? Language::korean : Language::english;
    return preferences;
}

} // namespace ulvo::test
