#pragma once

#include <string>
#include <variant>

#include "Models/ColorProfileError.h"
#include "Services/ColorProfiles/ColorProfileExperimentError.h"

namespace ulvo {

// Why a display's default colour profile was not changed: a profile error, or a guarded change
// that found the display or its current profile changed since the caller looked.
struct ColorProfileChangeError {
    using Case = std::variant<ColorProfileError, ColorProfileExperimentError>;
    Case value;

    // The error's own text.
    std::string errorDescription() const;

    bool operator==(const ColorProfileChangeError&) const = default;
};

} // namespace ulvo
