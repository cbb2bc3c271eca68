#pragma once

#include <string>

namespace ulvo {

// Why a guarded colour-profile change was not made: the profile state could not be read, the
// display or its current profile is no longer the one the caller saw, or the profile to return
// to has no place to be restored from.
enum class ColorProfileExperimentError {
    profileStateUnavailable,
    targetConnectionChanged,
    previousProfileNotRestorable,
};

// The text shown to the user (Korean source text, no final full stop).
std::string errorDescription(ColorProfileExperimentError error);

} // namespace ulvo
