/*
 * Walks the saved preferences once, section by section, and copies out the texts that identify
 * displays or user-made items. Each text is appended as it stands, without trimming or a duplicate
 * check, and the sequence of the loops fixes the order of the result. Scenes and desk setups share
 * one helper for their hardware actions.
 */
#include "Models/Diagnostics/SavedConfigurationRedactionTokens.h"

namespace ulvo {

namespace {

void appendHardwareActionTokens(const std::vector<DisplaySceneHardwareAction>& actions,
                                std::vector<std::string>& tokens) {
    // Two passes put all target identities before all action ids: for action a1 aimed at display X
    // and a2 without a target, the tokens are X, a1, a2. One merged loop would change that order.
    for (const auto& action : actions) {
        if (action.targetDisplayIdentityRawValue) {
            tokens.push_back(*action.targetDisplayIdentityRawValue);
        }
    }
    for (const auto& action : actions) {
        tokens.push_back(action.id);
    }
}

} // namespace

std::vector<std::string> savedConfigurationRedactionTokens(const Preferences& preferences) {
    std::vector<std::string> tokens;
    for (const auto& [key, adjustment] : preferences.displayAdjustments) {
        tokens.push_back(key);
    }
    // Keys and aliases come from the same map in separate loops, so that all keys precede the
    // first alias.
    for (const auto& [key, alias] : preferences.displayAliasesByKey) {
        tokens.push_back(key);
    }
    for (const auto& [key, alias] : preferences.displayAliasesByKey) {
        tokens.push_back(alias);
    }
    if (preferences.lastSelectedDisplayIdentity) {
        tokens.push_back(*preferences.lastSelectedDisplayIdentity);
    }
    for (const auto& preset : preferences.customPresets) {
        tokens.push_back(preset.id);
        tokens.push_back(preset.name);
    }
    for (const auto& scene : preferences.customScenes) {
        tokens.push_back(scene.id);
        tokens.push_back(scene.name);
        // Only the identity is a token; the adjustment stored under it names nothing.
        for (const auto& [identity, adjustment] : scene.softwareAdjustmentsByDisplayIdentity) {
            tokens.push_back(identity);
        }
        appendHardwareActionTokens(scene.hardwareActions, tokens);
    }
    for (const auto& group : preferences.customDisplayGroups) {
        tokens.push_back(group.id);
        tokens.push_back(group.name);
        tokens.insert(tokens.end(), group.displayIdentityRawValues.begin(), group.displayIdentityRawValues.end());
    }
    for (const auto& setup : preferences.customSetupPresets) {
        tokens.push_back(setup.id);
        tokens.push_back(setup.name);
        for (const auto& target : setup.targets) {
            tokens.push_back(target.id);
            tokens.push_back(target.displayIdentityRawValue);
            tokens.push_back(target.displayLabel);
            // A setup's actions hang on its targets, so their tokens follow each target's own id,
            // identity and label.
            appendHardwareActionTokens(target.hardwareActions, tokens);
        }
    }
    for (const auto& [identity, sources] : preferences.customDDCInputSourcesByDisplayIdentity) {
        for (const auto& source : sources) {
            tokens.push_back(source.id);
            tokens.push_back(source.name);
        }
    }
    if (preferences.brightnessSyncGroupID) {
        tokens.push_back(*preferences.brightnessSyncGroupID);
    }
    // The map key identifies the display, while the offset is a plain setting and is left out.
    for (const auto& [identity, offset] : preferences.brightnessSyncCalibrationOffsetsByDisplayIdentity) {
        tokens.push_back(identity);
    }
    for (const auto& binding : preferences.sceneHotKeyBindings) {
        tokens.push_back(binding.id);
        tokens.push_back(binding.sceneID);
    }
    return tokens;
}

} // namespace ulvo
