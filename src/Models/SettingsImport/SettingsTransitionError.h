#pragma once

#include <string>

namespace ulvo {

// The failures of the import transition and of renaming saved records. `errorDescription` is the
// Korean text shown to the user (translated where it is shown); nothing is changed by a failed
// call.
struct SettingsTransitionError {
    enum class Kind {
        // One connected display was chosen for two imported displays.
        duplicateImportTarget,
        // A chosen display's identity is shared by two or more connected displays.
        ambiguousImportTarget,
        builtInPresetImmutable,
        emptyPresetName,
        customPresetNotFound,
        builtInSceneImmutable,
        emptySceneName,
        customSceneNotFound,
        emptySetupPresetName,
        setupPresetNotFound,
    };

    Kind kind = Kind::duplicateImportTarget;
    // The readable label of the display concerned; only the two import-target cases carry one.
    std::string displayLabel;

    static SettingsTransitionError duplicateImportTarget(std::string displayLabel) {
        return {Kind::duplicateImportTarget, std::move(displayLabel)};
    }
    static SettingsTransitionError ambiguousImportTarget(std::string displayLabel) {
        return {Kind::ambiguousImportTarget, std::move(displayLabel)};
    }
    static SettingsTransitionError of(Kind kind) { return {kind, {}}; }

    std::string errorDescription() const;

    bool operator==(const SettingsTransitionError&) const = default;
};

} // namespace ulvo
