#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/Preferences/QuillanePreferences.h"
#include "Models/SettingsImport/QuillaneSettingsImportDisplayAdjustment.h"
#include "Models/SettingsImport/QuillaneSettingsImportDisplayState.h"
#include "Models/UUID.h"

namespace ulvo {

// A decoded settings document waiting for the user's confirmation. It lives until the import is
// confirmed or cancelled; confirming does not change it, and every file read gives a new one.
struct QuillaneSettingsImportDraft {
    UUID id;
    // The record as the document decoded it, not yet normalised.
    QuillanePreferences preferences;
    // One per entry of `preferences.displayAdjustments`, in ascending order of identity text.
    std::vector<QuillaneSettingsImportDisplayAdjustment> importedDisplayAdjustments;
    // One per identity that carries a colour value, a calibration offset or custom input
    // sources, in ascending order of identity text.
    std::vector<QuillaneSettingsImportDisplayState> importedDisplayStates;
    // `preferences.lastSelectedDisplayIdentity`.
    std::optional<std::string> importedSelectedDisplayIdentityRawValue;

    // The draft of a decoded record, with a new random id.
    static QuillaneSettingsImportDraft fromPreferences(QuillanePreferences preferences);
};

} // namespace ulvo
