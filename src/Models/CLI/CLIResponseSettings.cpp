/*
 * Condenses the stored preferences into the two summaries the command line can print, one for
 * settings and one for diagnostics. Both take the sizes of the saved collections rather than their
 * contents, and both get their switches from the same summarizing call, so the two reports agree
 * for the same preferences.
 */
#include "Models/CLI/CLIResponse.h"

#include <utility>

#include "Models/Preferences/Preferences.h"

namespace ulvo {

namespace {
// Casts the unsigned size to the signed 64-bit type of the count members, since a braced
// initializer rejects the implicit narrowing.
std::int64_t count(const auto& collection) {
    return static_cast<std::int64_t>(collection.size());
}
} // namespace

CLIResponse::Settings CLIResponse::Settings::from(const Preferences& preferences) {
    return Settings{
        .schemaVersion = preferences.schemaVersion,
        .textSize = rawValue(preferences.textSize),
        .appearance = rawValue(preferences.appearance),
        .switches = PreferenceSwitchValues::summarizedOf(preferences),
        .brightnessSyncGroupID = preferences.brightnessSyncGroupID,
        .brightnessSyncCalibrationCount = count(preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity),
        .sceneHotKeyBindingCount = count(preferences.sceneHotKeyBindings),
        .customPresetCount = count(preferences.customPresets),
        .customSceneCount = count(preferences.customScenes),
        .customDisplayGroupCount = count(preferences.customDisplayGroups),
        .customSetupPresetCount = count(preferences.customSetupPresets),
        .savedAdjustmentCount = count(preferences.displayAdjustments),
    };
}

// Takes the display list by value so it can be moved into the result. The monitor access members
// keep their defaults here, so a caller that knows about access sets them afterwards.
CLIResponse::Diagnostics CLIResponse::Diagnostics::from(const Preferences& preferences,
                                                        std::vector<DiagnosticDisplay> displays) {
    Diagnostics diagnostics{
        .source = "cli-read-only",
        .displayCount = count(displays),
        .savedAdjustmentCount = count(preferences.displayAdjustments),
        .customPresetCount = count(preferences.customPresets),
        .customSceneCount = count(preferences.customScenes),
        .customDisplayGroupCount = count(preferences.customDisplayGroups),
        .customSetupPresetCount = count(preferences.customSetupPresets),
        .switches = PreferenceSwitchValues::summarizedOf(preferences),
        .brightnessSyncCalibrationCount = count(preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity),
        .displays = {},
    };
    // Moved only after displayCount was read, because a moved-from vector's size cannot be relied
    // on.
    diagnostics.displays = std::move(displays);
    return diagnostics;
}

} // namespace ulvo
