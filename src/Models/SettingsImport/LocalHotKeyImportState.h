#pragma once

#include <optional>
#include <string>

#include "Models/HotKeys/HotKeyCombination.h"

namespace ulvo {

// This machine's hot-key settings, shown beside the imported ones. An absent field means the
// caller had no value of this machine for it.
struct LocalHotKeyImportState {
    std::optional<bool> sceneHotKeysEnabled;
    std::optional<bool> emergencyRecoveryHotKeyEnabled;
    // The display label of this machine's emergency-recovery combination.
    std::optional<std::string> emergencyRecoveryHotKeyLabel;
    std::optional<HotKeyCombination> emergencyRecoveryHotKeyCombination;
    std::optional<bool> brightnessHotKeysEnabled;
    // The texts of SettingsImportSummary::brightnessHotKeyScopeLabelOf, or their
    // translation.
    std::optional<std::string> brightnessHotKeyScopeLabel;

    bool operator==(const LocalHotKeyImportState&) const = default;
};

} // namespace ulvo
