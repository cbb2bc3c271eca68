/*
 * Proposes where each imported display's values go and which alias keys belong to both ends.
 * `defaultMappings` builds the list from the draft's display states, and `completingAliasKeys`
 * later fills gaps in a list that may have been edited. Both use the same two helpers for alias
 * keys, so a filled-in key follows the same rules as a proposed one. The connected displays' keys
 * are collected once per call and then looked up for each mapping.
 */
#include "Models/SettingsImport/SettingsImportDisplayMapping.h"

#include <map>
#include <set>

#include "Models/DisplayIdentityDescriptor.h"
#include "Models/UnicodeText.h"

namespace ulvo {
namespace {

// The alias key of every connected display that no other connected display can be mistaken
// for, by identity text.
std::map<std::string, std::string> aliasKeysByIdentity(const std::vector<DisplaySnapshot>& visibleDisplays) {
    std::map<std::string, std::string> aliasKeys;
    for (const auto& descriptor : DisplayIdentityDescriptorBuilder::descriptors(visibleDisplays, {})) {
        // Ambiguous displays are left out, so a lookup for them finds nothing and their mapping
        // gets no target alias key.
        if (descriptor.confidence != DisplayIdentityConfidence::ambiguous) {
            aliasKeys.emplace(descriptor.rawIdentity, descriptor.aliasKey);
        }
    }
    return aliasKeys;
}

// Returns the key under which the alias is stored, not the alias text. An alias made only of
// whitespace counts as none.
std::optional<std::string> importedAliasKey(const std::string& importedIdentity, const Preferences& imported) {
    const auto alias = imported.displayAliasesByKey.find(importedIdentity);
    if (alias != imported.displayAliasesByKey.end() && !unicode::trimmingWhitespaceAndNewlines(alias->second).empty()) {
        return importedIdentity;
    }
    return std::nullopt;
}

// Gives no key when the target is absent, empty, or not among the unambiguous connected displays.
std::optional<std::string> targetAliasKey(const std::optional<std::string>& target,
                                          const std::map<std::string, std::string>& aliasKeys) {
    if (!target || target->empty()) {
        return std::nullopt;
    }
    const auto found = aliasKeys.find(*target);
    if (found == aliasKeys.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace

// Folds the two ways of skipping a display, an absent and an empty target, into one absent result.
std::optional<std::string> SettingsImportDisplayMapping::chosenTarget() const {
    if (targetDisplayIdentityRawValue && !targetDisplayIdentityRawValue->empty()) {
        return targetDisplayIdentityRawValue;
    }
    return std::nullopt;
}

std::vector<SettingsImportDisplayMapping> SettingsImportDisplayMapping::defaultMappings(
    const SettingsImportDraft& draft, const std::vector<DisplaySnapshot>& visibleDisplays) {
    const auto safeTargets = DisplayIdentityDescriptorBuilder::safeImportTargetIdentityRawValues(visibleDisplays);
    const auto aliasKeys = aliasKeysByIdentity(visibleDisplays);
    std::vector<SettingsImportDisplayMapping> mappings;
    mappings.reserve(draft.importedDisplayStates.size());
    for (const auto& state : draft.importedDisplayStates) {
        SettingsImportDisplayMapping mapping;
        mapping.importedDisplayIdentityRawValue = state.identityRawValue;
        // A state without a safe target still gets a mapping, with the target left absent, so the
        // list keeps one entry per state for the user to fill in.
        if (safeTargets.count(state.identityRawValue) > 0) {
            mapping.targetDisplayIdentityRawValue = state.identityRawValue;
        }
        mapping.importedDisplayAliasKey = importedAliasKey(state.identityRawValue, draft.preferences);
        mapping.targetDisplayAliasKey = targetAliasKey(mapping.targetDisplayIdentityRawValue, aliasKeys);
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

std::vector<SettingsImportDisplayMapping> SettingsImportDisplayMapping::completingAliasKeys(
    std::vector<SettingsImportDisplayMapping> mappings, const SettingsImportDraft& draft,
    const std::vector<DisplaySnapshot>& visibleDisplays) {
    const auto aliasKeys = aliasKeysByIdentity(visibleDisplays);
    for (auto& mapping : mappings) {
        if (!mapping.importedDisplayAliasKey) {
            mapping.importedDisplayAliasKey =
                importedAliasKey(mapping.importedDisplayIdentityRawValue, draft.preferences);
        }
        // A present key is kept even if the target has changed since, so whoever changes the
        // target must clear this key to have it looked up again.
        if (!mapping.targetDisplayAliasKey) {
            mapping.targetDisplayAliasKey = targetAliasKey(mapping.targetDisplayIdentityRawValue, aliasKeys);
        }
    }
    return mappings;
}

} // namespace ulvo
