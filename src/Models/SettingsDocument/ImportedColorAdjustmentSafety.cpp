/*
 * Searches an imported preferences record for the first colour adjustment that isSafe rejects and
 * turns it into an error whose label tells the user where it sits. Values keyed by display go
 * through firstUnsafeKey, while presets and scene fallbacks are tested directly. The search stops
 * at the first hit and changes nothing in the record.
 */
#include "Models/SettingsDocument/ImportedColorAdjustmentSafety.h"

#include <map>
#include <string>
#include <vector>

#include "Models/ColorAdjustmentSafety.h"
#include "Models/SettingsImport/CanonicalTextOrder.h"

namespace ulvo::ColorAdjustmentSafety {
namespace {

// The first key, in ascending order, whose value is unsafe.
std::optional<std::string> firstUnsafeKey(const std::map<std::string, ColorAdjustment>& adjustments) {
    std::vector<std::string> keys;
    keys.reserve(adjustments.size());
    for (const auto& [key, adjustment] : adjustments) {
        keys.push_back(key);
    }
    // The map already iterates in std::string order, but the report follows canonicallySorted, so
    // the keys are sorted again; at() cannot throw because they come from this same map.
    for (const auto& key : canonicallySorted(std::move(keys))) {
        if (!isSafe(adjustments.at(key))) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<SettingsDocumentError> validateImportedPreferences(const Preferences& preferences) {
    if (const auto key = firstUnsafeKey(preferences.displayAdjustments)) {
        return SettingsDocumentError::unsafeColorAdjustment("디스플레이 " + *key);
    }
    for (const auto& preset : preferences.customPresets) {
        if (!isSafe(preset.adjustment)) {
            return SettingsDocumentError::unsafeColorAdjustment("프리셋 " + preset.name);
        }
    }
    for (const auto& scene : preferences.customScenes) {
        if (scene.fallbackAdjustment && !isSafe(*scene.fallbackAdjustment)) {
            return SettingsDocumentError::unsafeColorAdjustment("작업 모드 " + scene.name);
        }
        if (const auto key = firstUnsafeKey(scene.softwareAdjustmentsByDisplayIdentity)) {
            return SettingsDocumentError::unsafeColorAdjustment("작업 모드 " + scene.name + " · 디스플레이 " + *key);
        }
    }
    return std::nullopt;
}

} // namespace ulvo::ColorAdjustmentSafety
