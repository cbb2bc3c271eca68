#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Models/DDC/CustomDDCInputSource.h"
#include "Models/DeskSetups/DisplaySetupPreset.h"
#include "Models/DisplaySnapshot.h"
#include "Models/Groups/DisplayGroup.h"
#include "Models/Preferences/Preferences.h"
#include "Models/Presets/DisplayPreset.h"
#include "Models/Scenes/DisplayScene.h"
#include "Models/SettingsImport/SettingsImportDisplayAdjustment.h"
#include "Models/SettingsImport/SettingsImportDisplayMapping.h"
#include "Models/SettingsImport/SettingsImportDraft.h"
#include "Models/SettingsImport/SettingsImportMode.h"
#include "Models/SettingsImport/SettingsTransitionError.h"

// What stands between a decoded settings document and the record stored on this machine. Every
// operation is a pure function of its arguments: no input or output, no state, any thread.
//
// A mapping "has a target" when its target is present and not empty; an empty target is no
// target everywhere.

namespace ulvo::SettingsTransition {

// The imported record made consistent: schema version 1, calibration offsets and custom input
// sources sanitised, a brightness-sync group id kept only when the record's own groups have it,
// every schedule switched off and no last-fired times. Everything else passes unchanged.
Preferences normalizedImportedPreferences(Preferences preferences);

// `groupID` when some group's id equals it exactly; nothing otherwise.
std::optional<std::string> validBrightnessSyncGroupID(const std::optional<std::string>& groupID,
                                                      const std::vector<DisplayGroup>& groups);

// The imported record with everything that belongs to this machine taken from
// `currentPreferences`: the fields the preferences table marks `keptOnImport`, such as advanced
// colour, the protected layout, URL and intent automation and the hot-key and media-key switches.
// The imported bindings are kept, but a binding whose keys this machine's emergency-recovery
// combination or an earlier enabled binding already claims arrives disabled.
Preferences applyingLocalAutomationSafety(Preferences imported, const Preferences& currentPreferences);

// The targets chosen more than once, ascending.
std::vector<std::string> duplicateImportTargetIdentityRawValues(
    const std::vector<SettingsImportDisplayMapping>& mappings);

// `duplicateImportTarget` (naming the first duplicate in ascending order) when a target is
// chosen twice; else `ambiguousImportTarget` for the first mapping, in order, whose target is
// one of `unsafeTargetIdentityRawValues`; else nothing.
std::optional<SettingsTransitionError> validateImportTargets(
    const std::vector<SettingsImportDisplayMapping>& mappings,
    const std::set<std::string>& unsafeTargetIdentityRawValues);

// The per-display values moved from the imported identities to the chosen targets; values of
// an imported display without a target are dropped. When two imported displays go to one target
// the later colour value wins, offsets are limited to -0.3 to 0.3 (negligible ones dropped),
// input-source lists are joined and sanitised, and an alias goes under the target's alias key
// (or the target identity) when it is not blank.
std::map<std::string, ColorAdjustment> mappedDisplayAdjustments(
    const std::vector<SettingsImportDisplayAdjustment>& adjustments,
    const std::vector<SettingsImportDisplayMapping>& mappings);
std::map<std::string, double> mappedBrightnessSyncCalibrationOffsets(
    const std::map<std::string, double>& offsets, const std::vector<SettingsImportDisplayMapping>& mappings);
std::map<std::string, std::vector<CustomDDCInputSource>> mappedCustomDDCInputSources(
    const std::map<std::string, std::vector<CustomDDCInputSource>>& sources,
    const std::vector<SettingsImportDisplayMapping>& mappings);
std::map<std::string, std::string> mappedDisplayAliases(const std::map<std::string, std::string>& aliases,
                                                        const std::vector<SettingsImportDisplayMapping>& mappings);

// The record a confirmed import stores, all steps in their order: normalisation; in the mode
// fullWithDisplayMapping the alias keys completed, the targets validated against the identities
// that look-alike connected displays share, the per-display values moved to their targets and,
// when `switchSelectionToMappedDisplay` is on and the imported selection has a target, the
// selection moved there (this machine's per-display values and selection stay in the mode
// globalOnly); then the local safety above. On a failed validation nothing is produced.
std::variant<Preferences, SettingsTransitionError> importedPreferences(
    const SettingsImportDraft& draft, SettingsImportMode mode,
    const std::vector<SettingsImportDisplayMapping>& mappings, bool switchSelectionToMappedDisplay,
    const Preferences& currentPreferences, const std::vector<DisplaySnapshot>& visibleDisplays);

// `presets` with `preset` (found by id) renamed to `name` trimmed of white space and line
// breaks. A built-in preset cannot be renamed (checked first), a blank name is refused, and a
// preset that is not in the list is reported.
std::variant<std::vector<DisplayPreset>, SettingsTransitionError> renamedCustomPresets(
    std::vector<DisplayPreset> presets, const DisplayPreset& preset, std::string_view name);
// The same for work modes.
std::variant<std::vector<DisplayScene>, SettingsTransitionError> renamedCustomScenes(std::vector<DisplayScene> scenes,
                                                                                     const DisplayScene& scene,
                                                                                     std::string_view name);
// The same for desk setups, which have no built-in kind.
std::variant<std::vector<DisplaySetupPreset>, SettingsTransitionError> renamedSetupPresets(
    std::vector<DisplaySetupPreset> presets, const DisplaySetupPreset& preset, std::string_view name);

} // namespace ulvo::SettingsTransition
