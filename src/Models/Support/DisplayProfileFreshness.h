#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/Language.h"
#include "Models/RawValue.h"

namespace ulvo {

// How current the colour-profile information shown for a display is.
enum class DisplayProfileFreshness {
    read,
    // The system announced that a screen's profile may have changed since it was read.
    mayNeedRecheck,
    readFailed,
    notRead,
    // Read, and no profile is set for the display.
    noProfileSet,
};

inline constexpr std::array<DisplayProfileFreshness, 5> displayProfileFreshnessAllCases{
    DisplayProfileFreshness::read,    DisplayProfileFreshness::mayNeedRecheck, DisplayProfileFreshness::readFailed,
    DisplayProfileFreshness::notRead, DisplayProfileFreshness::noProfileSet,
};

// The case name.
std::string rawValue(DisplayProfileFreshness freshness);
template <>
std::optional<DisplayProfileFreshness> fromRawValue<DisplayProfileFreshness>(std::string_view rawValue);

// The freshness label: English for English, Korean otherwise.
std::string displayLabel(DisplayProfileFreshness freshness, Language language);

} // namespace ulvo
