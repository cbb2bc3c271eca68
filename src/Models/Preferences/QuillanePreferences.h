#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Models/AdvancedColor/QuillaneAdvancedColorAdjustment.h"
#include "Models/ColorAdjustment.h"
#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/Groups/DisplayGroup.h"
#include "Models/HDR/SDRHDRColorProfileAssignment.h"
#include "Models/HotKeys/BrightnessHotKeyBinding.h"
#include "Models/HotKeys/BrightnessHotKeyScope.h"
#include "Models/HotKeys/HotKeyCombination.h"
#include "Models/HotKeys/SceneHotKeyBinding.h"
#include "Models/Layout/ProtectedDisplayLayout.h"
#include "Models/Preferences/QuillaneAppearance.h"
#include "Models/Preferences/QuillaneTextSize.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/QuillaneLanguage.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/Schedules/ProfileSchedule.h"
#include "Models/Theme/QuillaneThemeVariant.h"
#include "Foundation/Date.h"

namespace ulvo {

// Every setting that survives a restart, as one plain value. The preferences store keeps it
// as one JSON value in the user defaults; the settings document carries the same JSON inside
// an exported file. A default-built record equals `defaults()`.
//
// Invariants of every record built from defaults or decoded from JSON (not re-checked when a
// caller changes a field afterwards):
// - advanced colour: no blank or untrimmed key, every value in range, none neutral;
// - custom input sources: no blank key, no empty list, within one display no repeated id or
//   value, no value of 256 or more and none equal to a built-in input;
// - calibration offsets sanitised; both hot-key lists merged with their defaults.
struct QuillanePreferences {
    std::int64_t schemaVersion = 1;
    bool autoApplyEnabled = true;
    bool urlPresetAutomationEnabled = false;
    bool softwareColorCorrectionEnabled = true;
    QuillaneTextSize textSize = QuillaneTextSize::standard;
    QuillaneAppearance appearance = QuillaneAppearance::system;
    QuillaneThemeVariant themeVariant = QuillaneThemeVariant::precision;
    // Korean when the user's preferred languages put Korean before English, else English.
    QuillaneLanguage language = defaultSystemLanguage();
    // Software colour values by display storage key (DisplayAdjustmentKeying).
    std::map<std::string, ColorAdjustment> displayAdjustments;
    std::map<std::string, QuillaneAdvancedColorAdjustment> advancedColorAdjustmentsByDisplayIdentity;
    std::map<std::string, std::string> displayAliasesByKey;
    std::optional<std::string> lastSelectedDisplayIdentity;
    std::vector<DisplayPreset> customPresets;
    std::vector<DisplayScene> customScenes;
    std::vector<DisplayGroup> customDisplayGroups;
    std::vector<DisplaySetupPreset> customSetupPresets;
    std::vector<ProfileSchedule> profileSchedules;
    // When each schedule (by id) last fired.
    std::map<std::string, Date> profileScheduleLastFiredAtByID;
    std::optional<ProtectedDisplayLayout> protectedDisplayLayout;
    std::vector<SDRHDRColorProfileAssignment> sdrHDRColorProfileAssignments;
    std::map<std::string, std::vector<CustomDDCInputSource>> customDDCInputSourcesByDisplayIdentity;
    bool brightnessSyncEnabled = false;
    bool adaptiveBrightnessEnabled = false;
    bool softwareDimmingFallbackEnabled = false;
    // The display group whose members follow each other's brightness.
    std::optional<std::string> brightnessSyncGroupID;
    std::map<std::string, double> brightnessSyncCalibrationOffsetsByDisplayIdentity;
    bool sceneHotKeysEnabled = false;
    std::vector<SceneHotKeyBinding> sceneHotKeyBindings = SceneHotKeyBinding::defaultBindings();
    bool emergencyRecoveryHotKeyEnabled = true;
    HotKeyCombination emergencyRecoveryHotKeyCombination = HotKeyCombination::defaultEmergencyRecovery();
    bool brightnessHotKeysEnabled = false;
    bool mediaKeyBrightnessEnabled = true;
    bool mediaKeyVolumeEnabled = false;
    BrightnessHotKeyScope brightnessHotKeyScope = BrightnessHotKeyScope::cursorDisplay;
    std::vector<BrightnessHotKeyBinding> brightnessHotKeyBindings = BrightnessHotKeyBinding::defaultBindings();

    // The default record (the language read from the user's preferred languages once per
    // process).
    static QuillanePreferences defaults();

    // The lenient decoder with the system language rule applied to `preferredLanguages` for an
    // absent, null or unrecognised language. Absent or null keys take their defaults (except
    // mediaKeyBrightnessEnabled, which becomes false); a present value of the wrong type, an
    // unknown enumeration text (text size, appearance, theme, scope) or a bad nested record
    // throws JSONDecodingError and nothing partial is returned. The sanitisers of the advanced
    // colour map, the custom input sources, the calibration offsets and both hot-key lists run
    // on the result. `from_json` is this with the user's preferred languages.
    static QuillanePreferences decoded(const nlohmann::json& json, const std::vector<std::string>& preferredLanguages);

    // Keys trimmed (blank keys dropped), the four values clamped to their ranges, neutral
    // adjustments dropped.
    static std::map<std::string, QuillaneAdvancedColorAdjustment> sanitizedAdvancedColorAdjustmentsByDisplayIdentity(
        const std::map<std::string, QuillaneAdvancedColorAdjustment>& adjustments);

    // Keys and names trimmed; per display, blank names, values of 256 or more, built-in input
    // values and repeated values dropped (the first wins), ids made unique; displays left
    // without sources dropped.
    static std::map<std::string, std::vector<CustomDDCInputSource>> sanitizedCustomDDCInputSourcesByDisplayIdentity(
        const std::map<std::string, std::vector<CustomDDCInputSource>>& sources);

    // The three-way merge of a writer's changes into the latest stored record. `base` is what
    // the writer last loaded or saved, `changed` what it wants now, `latest` what is stored now.
    // A field the writer did not change keeps `latest`'s value; a changed field takes
    // `changed`'s value whole. The six per-display maps merge key by key: a key whose value the
    // writer did not change keeps `latest`'s (or its absence), a key the writer added or changed
    // takes `changed`'s value, a key the writer removed is removed, and keys only `latest` has
    // stay. No sanitiser runs.
    static QuillanePreferences mergingChanges(const QuillanePreferences& base, const QuillanePreferences& changed,
                                              const QuillanePreferences& latest);

    bool operator==(const QuillanePreferences&) const = default;
};

// Writes all 35 keys except the three optionals that hold nothing. Dates are written in the
// current JSON date form (ScopedJSONDateForm): seconds since 2001 for the stored preferences,
// ISO-8601 inside the settings document. Text that is not UTF-8 makes a later dump throw.
void to_json(nlohmann::json& json, const QuillanePreferences& preferences);
// QuillanePreferences::decoded with the user's preferred languages; throws JSONDecodingError.
void from_json(const nlohmann::json& json, QuillanePreferences& preferences);

} // namespace ulvo
