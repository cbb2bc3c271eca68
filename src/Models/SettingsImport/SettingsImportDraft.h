#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/Preferences/Preferences.h"
#include "Models/SettingsImport/SettingsImportDisplayAdjustment.h"
#include "Models/SettingsImport/SettingsImportDisplayState.h"
#include "Models/UUID.h"

namespace ulvo {

// A decoded settings document waiting for the user's confirmation. It lives until the import is
// confirmed or cancelled; confirming does not change it, and every file read gives a new one.
struct SettingsImportDraft {
    UUID id;
    // The record as the document decoded it, not yet normalised.
    Preferences preferences;
    // One per entry of `preferences.displayAdjustments`, in ascending order of identity text.
    std::vector<SettingsImportDisplayAdjustment> importedDisplayAdjustments;
    // One per identity that carries a colour value, a calibration offset or custom input
    // sources, in ascending order of identity text.
    std::vector<SettingsImportDisplayState> importedDisplayStates;
    // `preferences.lastSelectedDisplayIdentity`.
    std::optional<std::string> importedSelectedDisplayIdentityRawValue;

    // The draft of a decoded record, with a new random id.
    static SettingsImportDraft fromPreferences(Preferences preferences);
};

} // namespace ulvo
