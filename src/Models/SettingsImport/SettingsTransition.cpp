/*
 * Turns a decoded settings draft into the preferences record to be stored, and renames saved
 * presets, scenes and setups. `importedPreferences` drives the import: it normalises a copy of the
 * draft's record, then either moves the per-display values onto the chosen displays or puts this
 * machine's own values back, and ends with the local safety step. The mapping helpers share one
 * pattern: find the target of an imported identity and drop the value when there is none. Failures
 * come back as a `SettingsTransitionError` in a variant or optional.
 */
#include "Models/SettingsImport/SettingsTransition.h"

#include <algorithm>
#include <cmath>

#include "Models/ColorOutput/BrightnessSyncCalibration.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/HotKeys/HotKeyBindingConflictResolver.h"
#include "Models/SettingsImport/CanonicalTextOrder.h"
#include "Models/UnicodeText.h"

namespace ulvo::SettingsTransition {
namespace {

using Mappings = std::vector<SettingsImportDisplayMapping>;

// Imported identity to chosen target; a later mapping of the same identity replaces an earlier.
std::map<std::string, std::string> targetsByImportedIdentity(const Mappings& mappings) {
    // A mapping without a target adds nothing, and it does not erase a target that an earlier
    // mapping of the same identity set.
    std::map<std::string, std::string> targets;
    for (const auto& mapping : mappings) {
        if (auto target = mapping.chosenTarget()) {
            targets[mapping.importedDisplayIdentityRawValue] = std::move(*target);
        }
    }
    return targets;
}

// `record` supplies the id alone; the entry of `records` with that id keeps its other fields and
// gets the new name. The error kinds are parameters, so presets, scenes and setups share this code
// but report their own failures.
template <typename Record>
std::variant<std::vector<Record>, SettingsTransitionError> renamed(std::vector<Record> records, const Record& record,
                                                                   std::string_view name,
                                                                   SettingsTransitionError::Kind emptyName,
                                                                   SettingsTransitionError::Kind notFound) {
    const std::string trimmed = unicode::trimmingWhitespaceAndNewlines(name);
    // A name made of spaces and line breaks trims to nothing and is refused before the list is
    // searched, so a blank name for a missing record reports `emptyName`, not `notFound`.
    if (trimmed.empty()) {
        return SettingsTransitionError::of(emptyName);
    }
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const Record& candidate) { return candidate.id == record.id; });
    if (found == records.end()) {
        return SettingsTransitionError::of(notFound);
    }
    found->name = trimmed;
    return records;
}

// The fields an import moves to the displays they are mapped to.
constexpr int perDisplayFieldCount() {
    // Evaluated at compile time. `importedPreferences` asserts that the result is 5, matching the
    // four maps and the selection it assigns; marking one more field `importedPerDisplay`
    // therefore stops the build there.
    int count = 0;
    forEachPreferenceField(
        [&]<typename Field>(Field) { count += Field::carries(PreferenceCarriage::importedPerDisplay) ? 1 : 0; });
    return count;
}

} // namespace

Preferences normalizedImportedPreferences(Preferences preferences) {
    preferences.schemaVersion = 1;
    preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity =
        BrightnessSyncCalibration::sanitizedOffsets(preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity);
    preferences.customDDCInputSourcesByDisplayIdentity = Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(
        preferences.customDDCInputSourcesByDisplayIdentity);
    // Checked against the groups of the same record, so an id whose group is missing from the file
    // does not survive.
    preferences.brightnessSyncGroupID =
        validBrightnessSyncGroupID(preferences.brightnessSyncGroupID, preferences.customDisplayGroups);
    // Imported schedules arrive switched off, so nothing fires before the user has looked at them.
    for (auto& schedule : preferences.profileSchedules) {
        schedule.isEnabled = false;
    }
    preferences.profileScheduleLastFiredAtByID.clear();
    return preferences;
}

std::optional<std::string> validBrightnessSyncGroupID(const std::optional<std::string>& groupID,
                                                      const std::vector<DisplayGroup>& groups) {
    // Having no id is a valid state and passes through. With groups "a" and "b", the id "b" is
    // returned and "c" gives nothing, as does any id when the list is empty.
    if (!groupID) {
        return std::nullopt;
    }
    const bool exists =
        std::any_of(groups.begin(), groups.end(), [&](const DisplayGroup& group) { return group.id == *groupID; });
    return exists ? groupID : std::nullopt;
}

Preferences applyingLocalAutomationSafety(Preferences imported, const Preferences& currentPreferences) {
    // The lambda is instantiated per field, and `if constexpr` picks the fields at compile time
    // from their marks in the table. A field newly marked `keptOnImport` is covered without a
    // change here.
    forEachPreferenceField([&]<typename Field>(Field) {
        if constexpr (Field::carries(PreferenceCarriage::keptOnImport)) {
            imported.*Field::member = currentPreferences.*Field::member;
        }
    });

    // The bindings come from the file, but keys this machine already uses stay its own.
    auto resolved =
        HotKeyBindingConflictResolver::resolve(imported.sceneHotKeyBindings, imported.brightnessHotKeyBindings,
                                               currentPreferences.emergencyRecoveryHotKeyCombination);
    // Both lists are taken over together, because the resolver weighed scene and brightness
    // bindings against each other; replacing one alone could leave two enabled bindings on the
    // same keys.
    imported.sceneHotKeyBindings = std::move(resolved.sceneBindings);
    imported.brightnessHotKeyBindings = std::move(resolved.brightnessBindings);
    return imported;
}

std::vector<std::string> duplicateImportTargetIdentityRawValues(const Mappings& mappings) {
    std::set<std::string> seen;
    std::set<std::string> duplicates;
    for (const auto& mapping : mappings) {
        if (auto target = mapping.chosenTarget()) {
            // `insert` reports false when the target was already there. The second set holds a
            // target once however often it recurs: targets A, B, A, A give just A.
            if (!seen.insert(*target).second) {
                duplicates.insert(std::move(*target));
            }
        }
    }
    // The order matters to `validateImportTargets`, which names the first entry in its error.
    return canonicallySorted({duplicates.begin(), duplicates.end()});
}

std::optional<SettingsTransitionError> validateImportTargets(
    const Mappings& mappings, const std::set<std::string>& unsafeTargetIdentityRawValues) {
    // The whole list is searched for duplicates before an unsafe target is considered. With
    // targets X, B, B and X unsafe, the error names the duplicate B, not X.
    const auto duplicates = duplicateImportTargetIdentityRawValues(mappings);
    if (!duplicates.empty()) {
        return SettingsTransitionError::duplicateImportTarget(
            SettingsImportDisplayAdjustment::displayLabel(duplicates.front()));
    }
    for (const auto& mapping : mappings) {
        const auto target = mapping.chosenTarget();
        // An imported display left without a target is no error and is passed over.
        if (target && unsafeTargetIdentityRawValues.count(*target) > 0) {
            return SettingsTransitionError::ambiguousImportTarget(
                SettingsImportDisplayAdjustment::displayLabel(*target));
        }
    }
    return std::nullopt;
}

std::map<std::string, ColorAdjustment> mappedDisplayAdjustments(
    const std::vector<SettingsImportDisplayAdjustment>& adjustments, const Mappings& mappings) {
    const auto targets = targetsByImportedIdentity(mappings);
    std::map<std::string, ColorAdjustment> mapped;
    for (const auto& imported : adjustments) {
        const auto target = targets.find(imported.identityRawValue);
        if (target != targets.end()) {
            // With imported A and B, in that order, both mapped to T, B's adjustment overwrites
            // A's. `importedPreferences` rules such a pair out by validating first; other callers
            // may still pass one.
            mapped[target->second] = imported.adjustment;
        }
    }
    return mapped;
}

std::map<std::string, double> mappedBrightnessSyncCalibrationOffsets(const std::map<std::string, double>& offsets,
                                                                     const Mappings& mappings) {
    const auto targets = targetsByImportedIdentity(mappings);
    std::map<std::string, double> mapped;
    for (const auto& [identity, offset] : offsets) {
        const auto target = targets.find(identity);
        // Non-finite offsets are dropped before the clamp, which has no meaningful answer for NaN
        // and would turn an infinity into the largest allowed offset.
        if (target == targets.end() || !std::isfinite(offset)) {
            continue;
        }
        const double limited =
            std::clamp(offset, -BrightnessSyncCalibration::maximumOffset, BrightnessSyncCalibration::maximumOffset);
        // With limits of -0.3 and 0.3, an offset of 0.5 is stored as 0.3 and -0.9 as -0.3. A
        // negligible offset is skipped rather than stored, so it leaves a value written earlier
        // for the same target in place.
        if (std::abs(limited) > BrightnessSyncCalibration::negligibleOffset) {
            mapped[target->second] = limited;
        }
    }
    return mapped;
}

std::map<std::string, std::vector<CustomDDCInputSource>> mappedCustomDDCInputSources(
    const std::map<std::string, std::vector<CustomDDCInputSource>>& sources, const Mappings& mappings) {
    const auto targets = targetsByImportedIdentity(mappings);
    std::map<std::string, std::vector<CustomDDCInputSource>> mapped;
    for (const auto& [identity, list] : sources) {
        const auto target = targets.find(identity);
        if (target != targets.end()) {
            // `operator[]` creates an empty list on first use. Lists that share a target are
            // appended in ascending order of their imported identity, the order of the map.
            auto& joined = mapped[target->second];
            joined.insert(joined.end(), list.begin(), list.end());
        }
    }
    // Sanitising runs after the joining, so its rules apply to the complete list a target ends up
    // with and not to the separate parts.
    return Preferences::sanitizedCustomDDCInputSourcesByDisplayIdentity(mapped);
}

std::map<std::string, std::string> mappedDisplayAliases(const std::map<std::string, std::string>& aliases,
                                                        const Mappings& mappings) {
    // The first pass settles under which key the alias of a mapped identity will be stored; the
    // second finds the alias text. A later mapping of the same identity replaces the destination
    // of an earlier one.
    std::map<std::string, std::string> destinations;
    for (const auto& mapping : mappings) {
        if (auto target = mapping.chosenTarget()) {
            destinations[mapping.importedDisplayIdentityRawValue] =
                mapping.targetDisplayAliasKey.value_or(std::move(*target));
        }
    }
    std::map<std::string, std::string> mapped;
    for (const auto& mapping : mappings) {
        if (!mapping.chosenTarget()) {
            continue;
        }
        std::string sourceKey;
        // A given alias key is used as it stands. Without one, the imported identity doubles as
        // the key, provided a non-blank alias is stored under it.
        if (mapping.importedDisplayAliasKey) {
            sourceKey = *mapping.importedDisplayAliasKey;
        } else {
            const auto own = aliases.find(mapping.importedDisplayIdentityRawValue);
            if (own == aliases.end() || unicode::trimmingWhitespaceAndNewlines(own->second).empty()) {
                continue;
            }
            sourceKey = mapping.importedDisplayIdentityRawValue;
        }
        const auto alias = aliases.find(sourceKey);
        // An explicit alias key may name an entry that `aliases` does not hold; no alias is moved
        // for that mapping.
        if (alias == aliases.end()) {
            continue;
        }
        auto trimmed = unicode::trimmingWhitespaceAndNewlines(alias->second);
        if (!trimmed.empty()) {
            // `at` finds its key: the first pass stored a destination for the identity of each
            // mapping with a target, and mappings without one were skipped above. An alias " Desk
            // " is stored as "Desk".
            mapped[destinations.at(mapping.importedDisplayIdentityRawValue)] = std::move(trimmed);
        }
    }
    return mapped;
}

std::variant<Preferences, SettingsTransitionError> importedPreferences(
    const SettingsImportDraft& draft, SettingsImportMode mode, const Mappings& mappings,
    bool switchSelectionToMappedDisplay, const Preferences& currentPreferences,
    const std::vector<DisplaySnapshot>& visibleDisplays) {
    // Starts from the whole normalised record, so a field that neither the mode below nor the
    // safety step replaces keeps the file's value.
    Preferences result = normalizedImportedPreferences(draft.preferences);
    switch (mode) {
    case SettingsImportMode::fullWithDisplayMapping: {
        // Each per-display field has its own way onto the chosen displays, below.
        static_assert(perDisplayFieldCount() == 5, "a new per-display field needs its mapping here");
        // The steps below must use `completed`, not `mappings`: the alias keys filled in here are
        // what `mappedDisplayAliases` reads.
        const auto completed = SettingsImportDisplayMapping::completingAliasKeys(mappings, draft, visibleDisplays);
        if (auto error = validateImportTargets(
                completed, DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(visibleDisplays))) {
            // Leaves before a value is moved; `result` is discarded, and the current preferences
            // are const throughout.
            return std::move(*error);
        }
        // The maps are read from the draft as decoded, not from the normalised `result`. The
        // offset and input-source helpers therefore do their own limiting and sanitising.
        const Preferences& imported = draft.preferences;
        result.displayAdjustments = mappedDisplayAdjustments(draft.importedDisplayAdjustments, completed);
        result.brightnessSyncCalibrationOffsetsByDisplayIdentity = mappedBrightnessSyncCalibrationOffsets(
            imported.brightnessSyncCalibrationOffsetsByDisplayIdentity, completed);
        result.customDDCInputSourcesByDisplayIdentity =
            mappedCustomDDCInputSources(imported.customDDCInputSourcesByDisplayIdentity, completed);
        result.displayAliasesByKey = mappedDisplayAliases(imported.displayAliasesByKey, completed);
        // Until this line `result` holds the file's selection. This machine's selection is the
        // default and stays when the switch is off, the draft has no selection, or the selected
        // display has no mapping or no target.
        result.lastSelectedDisplayIdentity = currentPreferences.lastSelectedDisplayIdentity;
        if (switchSelectionToMappedDisplay && draft.importedSelectedDisplayIdentityRawValue) {
            const auto selected =
                std::find_if(completed.begin(), completed.end(), [&](const SettingsImportDisplayMapping& mapping) {
                    return mapping.importedDisplayIdentityRawValue == *draft.importedSelectedDisplayIdentityRawValue;
                });
            if (selected != completed.end()) {
                if (auto target = selected->chosenTarget()) {
                    result.lastSelectedDisplayIdentity = std::move(target);
                }
            }
        }
        break;
    }
    case SettingsImportMode::globalOnly:
        // Puts this machine's values back into the per-display fields, which normalisation left
        // holding the file's. The mappings and the selection switch play no part in this mode.
        forEachPreferenceField([&]<typename Field>(Field) {
            if constexpr (Field::carries(PreferenceCarriage::importedPerDisplay)) {
                result.*Field::member = currentPreferences.*Field::member;
            }
        });
        break;
    }
    // Both modes end here. Running last, this step overrides what the mapping or the file put into
    // a field marked `keptOnImport`.
    return applyingLocalAutomationSafety(std::move(result), currentPreferences);
}

std::variant<std::vector<DisplayPreset>, SettingsTransitionError> renamedCustomPresets(
    std::vector<DisplayPreset> presets, const DisplayPreset& preset, std::string_view name) {
    using Kind = SettingsTransitionError::Kind;
    // The kind is read from the preset passed in, not from the list entry. A built-in preset with
    // a blank name thus reports `builtInPresetImmutable`, not `emptyPresetName`.
    if (preset.kind == DisplayPreset::Kind::builtIn) {
        return SettingsTransitionError::of(Kind::builtInPresetImmutable);
    }
    return renamed(std::move(presets), preset, name, Kind::emptyPresetName, Kind::customPresetNotFound);
}

std::variant<std::vector<DisplayScene>, SettingsTransitionError> renamedCustomScenes(std::vector<DisplayScene> scenes,
                                                                                     const DisplayScene& scene,
                                                                                     std::string_view name) {
    using Kind = SettingsTransitionError::Kind;
    // Same order of checks as for presets: built-in kind, blank name, missing id.
    if (scene.kind == DisplayScene::Kind::builtIn) {
        return SettingsTransitionError::of(Kind::builtInSceneImmutable);
    }
    return renamed(std::move(scenes), scene, name, Kind::emptySceneName, Kind::customSceneNotFound);
}

std::variant<std::vector<DisplaySetupPreset>, SettingsTransitionError> renamedSetupPresets(
    std::vector<DisplaySetupPreset> presets, const DisplaySetupPreset& preset, std::string_view name) {
    using Kind = SettingsTransitionError::Kind;
    // With no kind to check, a blank name is the first possible refusal.
    return renamed(std::move(presets), preset, name, Kind::emptySetupPresetName, Kind::setupPresetNotFound);
}

} // namespace ulvo::SettingsTransition
