#include "Models/SettingsDocument/ImportedColorAdjustmentSafety.h"

#include <map>
#include <string>
#include <vector>

#include "Models/QuillaneColorAdjustmentSafety.h"
#include "Models/SettingsImport/CanonicalTextOrder.h"

namespace ulvo::QuillaneColorAdjustmentSafety {
namespace {

// The first key, in ascending order, whose value is unsafe.
std::optional<std::string> firstUnsafeKey(const std::map<std::string, ColorAdjustment>& adjustments) {
    std::vector<std::string> keys;
    keys.reserve(adjustments.size());
    for (const auto& [key, adjustment] : adjustments) {
        keys.push_back(key);
    }
    for (const auto& key : canonicallySorted(std::move(keys))) {
        if (!isSafe(adjustments.at(key))) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QuillaneSettingsDocumentError> validateImportedPreferences(const QuillanePreferences& preferences) {
    if (const auto key = firstUnsafeKey(preferences.displayAdjustments)) {
        return QuillaneSettingsDocumentError::unsafeColorAdjustment("디스플레이 " + *key);
    }
    for (const auto& preset : preferences.customPresets) {
        if (!isSafe(preset.adjustment)) {
            return QuillaneSettingsDocumentError::unsafeColorAdjustment("프리셋 " + preset.name);
        }
    }
    for (const auto& scene : preferences.customScenes) {
        if (scene.fallbackAdjustment && !isSafe(*scene.fallbackAdjustment)) {
            return QuillaneSettingsDocumentError::unsafeColorAdjustment("작업 모드 " + scene.name);
        }
        if (const auto key = firstUnsafeKey(scene.softwareAdjustmentsByDisplayIdentity)) {
            return QuillaneSettingsDocumentError::unsafeColorAdjustment("작업 모드 " + scene.name + " · 디스플레이 " +
                                                                        *key);
        }
    }
    return std::nullopt;
}

} // namespace ulvo::QuillaneColorAdjustmentSafety
