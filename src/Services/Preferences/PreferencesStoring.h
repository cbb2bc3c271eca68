#pragma once

#include <functional>
#include <optional>

#include "Models/Preferences/QuillanePreferences.h"
#include "Services/Preferences/PreferencesLoadResult.h"

namespace ulvo {

// A change made to the latest stored preferences in place.
using PreferencesMutation = std::function<void(QuillanePreferences&)>;

// Where the interface, the display store and the command line read and write the one
// preferences record. Both operations are synchronous and run on the caller's thread.
class PreferencesStoring {
public:
    virtual ~PreferencesStoring() = default;

    // Reads the record afresh; never fails (an unreadable record gives the defaults and a
    // message). Never writes.
    virtual PreferencesLoadResult loadResult() = 0;

    // Under an exclusive lock shared by every process of the user: reloads the latest record,
    // applies `mutation`, saves it and returns the record saved. Nothing when any step fails
    // (the lock cannot be had, the defaults cannot be read or written, the record cannot be
    // encoded); the caller then reports that its change was not saved.
    virtual std::optional<QuillanePreferences> mutateLatest(const PreferencesMutation& mutation) = 0;
};

} // namespace ulvo
