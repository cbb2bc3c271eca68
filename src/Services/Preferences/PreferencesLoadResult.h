#pragma once

#include <optional>
#include <string>

#include "Models/Preferences/Preferences.h"

namespace ulvo {

// What loading the preferences gives every caller instead of an error.
struct PreferencesLoadResult {
    // The record to use.
    Preferences preferences;
    // The stored record was unreadable, or loading had to change it.
    bool recoveredFromCorruption = false;
    // The one-line status text for the user (Korean source text).
    std::optional<std::string> message;
    // The caller is to save `preferences` back through mutateLatest.
    bool shouldPersistRecoveredPreferences = false;
    // What the user must hear about stored state that could not be read, naming the damaged
    // file or record and where its copy is kept (English); the command line prints it on
    // standard error, the application adds it to its status message. Nothing when all was read.
    std::optional<std::string> damageNotice = std::nullopt;
    // The stored settings could not be read at all and are still out of reach (their file is a
    // folder or cannot be read, or it is damaged and could not be moved aside), as opposed to a
    // damaged record or file that was found and set aside: `preferences` are then the defaults,
    // not what is stored, and `damageNotice` says which file and why. Whoever shows the stored
    // settings must say that they could not be read rather than show these.
    bool storedSettingsUnreadable = false;

    bool operator==(const PreferencesLoadResult&) const = default;
};

} // namespace ulvo
