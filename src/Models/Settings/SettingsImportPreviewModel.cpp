/*
 * Holds the choices of an import preview and works out everything else from them on request. The
 * constructor fills the choice map from the default mappings, setters replace single inputs, and
 * the const methods recompute their answers on each call, so no cached result can go stale. The
 * confirmed mappings are the central step: the duplicate check, the confirm arguments and the
 * change plan all build on them.
 */
#include "Models/Settings/SettingsImportPreviewModel.h"

#include <algorithm>

#include "Models/ChangePlans/ChangePlanBuilder.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Models/SettingsImport/SettingsTransition.h"
#include "Models/UnicodeText.h"

namespace ulvo {

SettingsImportPreviewModel::SettingsImportPreviewModel(SettingsImportDraft draft,
                                                       std::vector<DisplaySnapshot> visibleDisplays,
                                                       std::map<std::string, std::string> displayAliasesByKey,
                                                       LocalHotKeyImportState localHotKeyState)
    : draft_(std::move(draft)), visibleDisplays_(std::move(visibleDisplays)), aliases_(std::move(displayAliasesByKey)),
      localHotKeyState_(std::move(localHotKeyState)) {
    // The members are read here because the parameters have already been moved from. A mapping
    // without a target is stored as the skip value, so the map holds a plain string for each
    // default mapping.
    for (const auto& mapping : SettingsImportDisplayMapping::defaultMappings(draft_, visibleDisplays_)) {
        targetByImportedIdentity_[mapping.importedDisplayIdentityRawValue] =
            mapping.targetDisplayIdentityRawValue.value_or(std::string(settingsImportSkipTarget));
    }
}

// Turning the switch on without a selected display in the draft stores false. The draft has no
// setter, so a stored true cannot lose its ground later.
void SettingsImportPreviewModel::setSwitchSelectionToMappedDisplay(bool on) {
    switchSelectionToMappedDisplay_ = on && canSwitchSelection();
}

// An identity missing from the map reads as skipped, and the lookup adds no entry for it. The view
// is copied into a string because the map's default ordering compares only std::string keys.
std::string SettingsImportPreviewModel::target(std::string_view importedIdentityRawValue) const {
    const auto found = targetByImportedIdentity_.find(std::string(importedIdentityRawValue));
    return found == targetByImportedIdentity_.end() ? std::string(settingsImportSkipTarget) : found->second;
}

// Stores the choice unchecked, replacing an earlier one. Whether it is connected or taken twice is
// judged later by the methods that canConfirm asks.
void SettingsImportPreviewModel::setTarget(const std::string& importedIdentityRawValue, std::string choice) {
    targetByImportedIdentity_[importedIdentityRawValue] = std::move(choice);
}

std::vector<SettingsImportVisibleTarget> SettingsImportPreviewModel::visibleImportTargets(Language language) const {
    return SettingsImportVisibleTargets::visibleImportTargets(visibleDisplays_, aliases_, language);
}

// Walks the draft's display states and not the choice map, which gives the draft's order and keeps
// skipped displays in the result with no target set.
std::vector<SettingsImportDisplayMapping> SettingsImportPreviewModel::confirmedMappings() const {
    // Alias keys do not depend on the language; any language gives the same targets.
    const auto targets = visibleImportTargets(Language::korean);
    std::vector<SettingsImportDisplayMapping> mappings;
    for (const auto& state : draft_.importedDisplayStates) {
        SettingsImportDisplayMapping mapping;
        mapping.importedDisplayIdentityRawValue = state.identityRawValue;
        // The skip value must not reach a mapping as if it were an identity, so both target fields
        // stay unset for a skipped display.
        if (auto choice = target(state.identityRawValue); choice != settingsImportSkipTarget) {
            mapping.targetDisplayIdentityRawValue = choice;
            mapping.targetDisplayAliasKey = SettingsImportVisibleTargets::aliasKeyForVisibleTarget(targets, choice);
        }
        const auto alias = draft_.preferences.displayAliasesByKey.find(state.identityRawValue);
        // An alias made only of whitespace counts as none: for "  " the mapping names no imported
        // alias key.
        if (alias != draft_.preferences.displayAliasesByKey.end() &&
            !unicode::trimmingWhitespaceAndNewlines(alias->second).empty()) {
            mapping.importedDisplayAliasKey = state.identityRawValue;
        }
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

std::vector<std::string> SettingsImportPreviewModel::duplicateTargetIdentityRawValues() const {
    return SettingsTransition::duplicateImportTargetIdentityRawValues(confirmedMappings());
}

// Skipped rows are ruled out first, so any number of them never clash. If two rows both choose X,
// X is in the duplicate list and both rows answer true. Each call rebuilds all the mappings.
bool SettingsImportPreviewModel::isDuplicateRow(std::string_view importedIdentityRawValue) const {
    const auto choice = target(importedIdentityRawValue);
    if (choice == settingsImportSkipTarget) return false;
    const auto duplicates = duplicateTargetIdentityRawValues();
    return std::find(duplicates.begin(), duplicates.end(), choice) != duplicates.end();
}

// Checks the choices against the displays connected now, so a choice that was valid when made can
// turn up here after setVisibleDisplays. The set names a bad target once even if several rows
// chose it.
std::set<std::string> SettingsImportPreviewModel::invalidSelectedTargetIdentityRawValues() const {
    const auto safe = DisplayIdentityDescriptorBuilder::safeImportTargetIdentityRawValues(visibleDisplays_);
    std::set<std::string> invalid;
    for (const auto& [imported, choice] : targetByImportedIdentity_) {
        if (choice != settingsImportSkipTarget && !safe.contains(choice)) invalid.insert(choice);
    }
    return invalid;
}

// The set merges equal choices: rows choosing X, X and Y, with a fourth skipped, count as 2.
std::int64_t SettingsImportPreviewModel::mappedDisplayCount() const {
    std::set<std::string> chosen;
    for (const auto& [imported, choice] : targetByImportedIdentity_) {
        if (choice != settingsImportSkipTarget) chosen.insert(choice);
    }
    return static_cast<std::int64_t>(chosen.size());
}

std::size_t SettingsImportPreviewModel::lookAlikeIdentityCount() const {
    return DisplayIdentityDescriptorBuilder::sharedIdentityRawValues(visibleDisplays_).size();
}

// In globalOnly the display choices are not checked, so bad ones do not block confirming. In other
// modes a preview with every display skipped still passes, since it has neither duplicate nor
// invalid targets.
bool SettingsImportPreviewModel::canConfirm() const {
    if (mode_ == SettingsImportMode::globalOnly) return true;
    if (!duplicateTargetIdentityRawValues().empty()) return false;
    return invalidSelectedTargetIdentityRawValues().empty();
}

// The mode masks the selection switch without clearing it, so going back to fullWithDisplayMapping
// brings the earlier setting back. The mappings are filled in whatever the mode is.
SettingsImportConfirmArguments SettingsImportPreviewModel::confirmArguments() const {
    return {mode_, confirmedMappings(),
            mode_ == SettingsImportMode::fullWithDisplayMapping && switchSelectionToMappedDisplay_};
}

// Builds on confirmArguments so that the plan shown and the values handed back on confirming come
// from the same choices, with the same masking of the selection switch.
DisplayChangePlan SettingsImportPreviewModel::changePlan() const {
    const auto arguments = confirmArguments();
    return ChangePlanBuilder::settingsImportPlan(draft_, arguments.mode, arguments.mappings,
                                                 arguments.switchSelectionToMappedDisplay, localHotKeyState_);
}

} // namespace ulvo
