#pragma once

#include <cstdint>
#include <string>

#include "Models/HotKeys/BrightnessHotKeyScope.h"
#include "Models/Preferences/PreferenceSwitchValues.h"
#include "Models/Preferences/Preferences.h"

namespace ulvo {

// Counts and switches that describe an imported record, as the import preview shows them. Every
// value is the file's own, also for the switches that an import keeps local.
struct SettingsImportSummary {
    std::int64_t displayAdjustmentCount = 0;
    std::int64_t brightnessSyncCalibrationCount = 0;
    std::int64_t customPresetCount = 0;
    std::int64_t customSceneCount = 0;
    std::int64_t customDisplayGroupCount = 0;
    std::int64_t customSetupPresetCount = 0;
    // Custom input sources over all displays.
    std::int64_t customDDCInputSourceCount = 0;
    std::int64_t advancedColorAdjustmentCount = 0;
    bool hasProtectedDisplayLayout = false;
    std::int64_t profileScheduleCount = 0;
    // Schedules switched on in the file (an import switches every schedule off).
    std::int64_t enabledProfileScheduleCount = 0;
    std::int64_t sdrHDRColorProfileAssignmentCount = 0;
    // Every switch of the file (each boolean field of the preferences table).
    PreferenceSwitchValues switches;
    // Enabled scene bindings; always equal to `sceneHotKeyEnabledBindingCount`.
    std::int64_t sceneHotKeyCount = 0;
    std::int64_t sceneHotKeyBindingCount = 0;
    std::int64_t sceneHotKeyEnabledBindingCount = 0;
    // The display label of the file's emergency-recovery combination ("Super+Shift+L").
    std::string emergencyRecoveryHotKeyLabel;
    // brightnessHotKeyScopeLabel of the file's scope.
    std::string brightnessHotKeyScopeLabel;
    std::int64_t brightnessHotKeyBindingCount = 0;
    std::int64_t brightnessHotKeyEnabledBindingCount = 0;

    static SettingsImportSummary of(const Preferences& preferences);

    // "모든 디스플레이" for every visible display, "마우스가 있는 디스플레이" for the display under
    // the pointer.
    static std::string brightnessHotKeyScopeLabelOf(BrightnessHotKeyScope scope);

    bool operator==(const SettingsImportSummary&) const = default;
};

} // namespace ulvo
