#pragma once

#include <optional>
#include <string>

#include "Models/Preferences/QuillanePreferences.h"

namespace ulvo {

// What loading the preferences gives every caller instead of an error.
struct PreferencesLoadResult {
    // The record to use.
    QuillanePreferences preferences;
    // The stored record was unreadable, or loading had to change it.
    bool recoveredFromCorruption = false;
    // The one-line status text for the user (Korean source text).
    std::optional<std::string> message;
    // The caller is to save `preferences` back through mutateLatest.
    bool shouldPersistRecoveredPreferences = false;

    bool operator==(const PreferencesLoadResult&) const = default;
};

} // namespace ulvo
