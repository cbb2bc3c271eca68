#pragma once

#include <variant>

#include "Models/DisplayColorProfile.h"
#include "Models/DisplayColorProfileState.h"

namespace ulvo {

// What applying the test profile did.
struct ColorProfileExperimentApplyResult {
    // The profile to put back when the experiment ends.
    DisplayColorProfile previousProfile;
    // The generated test profile.
    DisplayColorProfile experimentProfile;
    // The display's profile state read after the change.
    DisplayColorProfileState profileState;
    // Whether that state shows the test profile as current.
    bool isVerifiedCurrent = false;

    bool operator==(const ColorProfileExperimentApplyResult&) const = default;
};

// What restoring the previous profile did; each case carries a profile state.
struct ColorProfileExperimentRestoreResult {
    // The previous profile is current again (the state read after the change).
    struct Restored {
        DisplayColorProfileState state;
        bool operator==(const Restored&) const = default;
    };
    // The display no longer used the test profile, so nothing was changed (the state read first).
    struct CurrentProfileChanged {
        DisplayColorProfileState state;
        bool operator==(const CurrentProfileChanged&) const = default;
    };
    // The change was made but the state read afterwards does not show the expected profile.
    struct VerificationFailed {
        DisplayColorProfileState state;
        bool operator==(const VerificationFailed&) const = default;
    };

    using Case = std::variant<Restored, CurrentProfileChanged, VerificationFailed>;
    Case value;

    bool operator==(const ColorProfileExperimentRestoreResult&) const = default;
};

} // namespace ulvo
