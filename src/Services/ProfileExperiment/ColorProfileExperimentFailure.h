#pragma once

#include <string>
#include <variant>

#include "Models/ColorProfileError.h"
#include "Services/ColorProfiles/ColorProfileChangeError.h"
#include "Services/ColorProfiles/ColorProfileExperimentError.h"
#include "Services/GeneratedProfiles/GeneratedProfileMakeError.h"

namespace ulvo {

// The request was cancelled before anything was changed.
struct ColorProfileExperimentCancellationError {
    // The platform's text for a cancelled operation.
    std::string errorDescription() const { return "The operation was cancelled."; }

    bool operator==(const ColorProfileExperimentCancellationError&) const = default;
};

// Why a colour-profile experiment step stopped: one of its own guards, an error passed through
// unchanged from reading the profile state, making the test profile or changing the profile, or a
// cancelled request.
struct ColorProfileExperimentFailure {
    using Case = std::variant<ColorProfileExperimentError, ColorProfileError, GeneratedProfileMakeError,
                              ColorProfileExperimentCancellationError>;
    Case value;

    static ColorProfileExperimentFailure from(const ColorProfileChangeError& error);

    std::string errorDescription() const;

    bool operator==(const ColorProfileExperimentFailure&) const = default;
};

} // namespace ulvo
