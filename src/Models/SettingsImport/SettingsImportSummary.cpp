/*
 * Condenses a preferences record into the figures of the import preview. `of` reads the record as
 * it is passed in, without cleaning or changing it. Container sizes become totals, enabled entries
 * are counted apart, and the hot-key settings are turned into readable labels.
 */
#include "Models/SettingsImport/SettingsImportSummary.h"

#include <algorithm>

namespace ulvo {
namespace {

// Converts the unsigned `size()` to the signed 64-bit type of the summary's fields.
template <typename Collection>
std::int64_t countOf(const Collection& collection) {
    return static_cast<std::int64_t>(collection.size());
}

// Serves scene and brightness bindings alike, since the template needs nothing but an `enabled`
// member. An empty list gives 0.
template <typename Binding>
std::int64_t enabledBindingCount(const std::vector<Binding>& bindings) {
    return static_cast<std::int64_t>(
        std::count_if(bindings.begin(), bindings.end(), [](const Binding& binding) { return binding.enabled; }));
}

} // namespace

SettingsImportSummary SettingsImportSummary::of(const Preferences& preferences) {
    SettingsImportSummary summary;
    summary.displayAdjustmentCount = countOf(preferences.displayAdjustments);
    summary.brightnessSyncCalibrationCount = countOf(preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    summary.customPresetCount = countOf(preferences.customPresets);
    summary.customSceneCount = countOf(preferences.customScenes);
    summary.customDisplayGroupCount = countOf(preferences.customDisplayGroups);
    summary.customSetupPresetCount = countOf(preferences.customSetupPresets);
    // Sums the lists rather than counting displays: two displays with 2 and 3 sources give 5, and
    // a display with an empty list adds nothing.
    for (const auto& [identity, sources] : preferences.customDDCInputSourcesByDisplayIdentity) {
        summary.customDDCInputSourceCount += countOf(sources);
    }
    summary.advancedColorAdjustmentCount = countOf(preferences.advancedColorAdjustmentsByDisplayIdentity);
    summary.hasProtectedDisplayLayout = preferences.protectedDisplayLayout.has_value();
    summary.profileScheduleCount = countOf(preferences.profileSchedules);
    summary.enabledProfileScheduleCount = static_cast<std::int64_t>(
        std::count_if(preferences.profileSchedules.begin(), preferences.profileSchedules.end(),
                      [](const ProfileSchedule& schedule) { return schedule.isEnabled; }));
    summary.sdrHDRColorProfileAssignmentCount = countOf(preferences.sdrHDRColorProfileAssignments);
    summary.switches = PreferenceSwitchValues::everySwitchOf(preferences);
    summary.sceneHotKeyCount = enabledBindingCount(preferences.sceneHotKeyBindings);
    summary.sceneHotKeyBindingCount = countOf(preferences.sceneHotKeyBindings);
    // Copied from the count made above instead of being counted again, which keeps the two fields
    // equal.
    summary.sceneHotKeyEnabledBindingCount = summary.sceneHotKeyCount;
    summary.emergencyRecoveryHotKeyLabel = preferences.emergencyRecoveryHotKeyCombination.displayLabel();
    summary.brightnessHotKeyScopeLabel = brightnessHotKeyScopeLabelOf(preferences.brightnessHotKeyScope);
    summary.brightnessHotKeyBindingCount = countOf(preferences.brightnessHotKeyBindings);
    summary.brightnessHotKeyEnabledBindingCount = enabledBindingCount(preferences.brightnessHotKeyBindings);
    return summary;
}

std::string SettingsImportSummary::brightnessHotKeyScopeLabelOf(BrightnessHotKeyScope scope) {
    // A scope other than `allVisibleDisplays` gets the label for the display under the pointer.
    return scope == BrightnessHotKeyScope::allVisibleDisplays ? "모든 디스플레이" : "마우스가 있는 디스플레이";
}

} // namespace ulvo
