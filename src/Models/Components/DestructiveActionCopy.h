#pragma once

#include <array>
#include <optional>
#include <string>

namespace ulvo {

// The risky or destructive actions that a window runs only after the user confirms them. Each case
// only selects its dialog copy.
enum class DestructiveActionKind {
    deleteScene,
    deleteDisplayGroup,
    deletePreset,
    switchInputSource,
    deleteSetupPreset,
    deleteProfileSchedule,
    replaceProtectedLayout,
    restoreProtectedLayout,
    deleteProtectedLayout,
    deleteColorAdjustment,
    restoreOutputColorCorrection,
    restoreDefaultColorProfile,
    applyColorProfile,
    generateAndApplyColorProfile,
    deleteGeneratedColorProfile,
    deleteUnusedGeneratedColorProfiles,
    changeDisplayMode,
    startColorProfileExperiment,
    restorePreExperimentColorProfile,
    resetAllSettings,
};

inline constexpr std::array<DestructiveActionKind, 20> destructiveActionKindAllCases{
    DestructiveActionKind::deleteScene,
    DestructiveActionKind::deleteDisplayGroup,
    DestructiveActionKind::deletePreset,
    DestructiveActionKind::switchInputSource,
    DestructiveActionKind::deleteSetupPreset,
    DestructiveActionKind::deleteProfileSchedule,
    DestructiveActionKind::replaceProtectedLayout,
    DestructiveActionKind::restoreProtectedLayout,
    DestructiveActionKind::deleteProtectedLayout,
    DestructiveActionKind::deleteColorAdjustment,
    DestructiveActionKind::restoreOutputColorCorrection,
    DestructiveActionKind::restoreDefaultColorProfile,
    DestructiveActionKind::applyColorProfile,
    DestructiveActionKind::generateAndApplyColorProfile,
    DestructiveActionKind::deleteGeneratedColorProfile,
    DestructiveActionKind::deleteUnusedGeneratedColorProfiles,
    DestructiveActionKind::changeDisplayMode,
    DestructiveActionKind::startColorProfileExperiment,
    DestructiveActionKind::restorePreExperimentColorProfile,
    DestructiveActionKind::resetAllSettings,
};

// The role of a dialog's confirm button: `destructive` draws it as a destructive action.
enum class DestructiveConfirmationStyle {
    standard,
    destructive,
};

// What a confirmation dialog says, as Korean source texts (translated where they are shown).
struct DestructiveConfirmationCopy {
    std::string title;
    std::string confirmButtonTitle;
    std::string message;

    bool operator==(const DestructiveConfirmationCopy&) const = default;
};

// The copy of `kind` about the item named `targetName`. The name is trimmed of white space and
// line breaks; a missing or empty name reads "선택한 항목". Titles that name the item put it
// between ‘ and ’. Never fails.
DestructiveConfirmationCopy confirmationCopy(DestructiveActionKind kind, const std::optional<std::string>& targetName);

// The name a title shows for `targetName`: trimmed of white space and line breaks, or
// "선택한 항목" when missing or empty.
std::string confirmationTargetName(const std::optional<std::string>& targetName);

// Whether the title of `kind` names the affected item.
bool confirmationTitleNamesTarget(DestructiveActionKind kind);

// The style every window files `kind` with: destructive for the actions that delete, reset or
// throw away a correction, standard for switching, applying and restoring a chosen state.
DestructiveConfirmationStyle confirmationStyle(DestructiveActionKind kind);

} // namespace ulvo
