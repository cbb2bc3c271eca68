#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/QuillaneLanguage.h"
#include "Models/RawValue.h"

namespace ulvo {

// How current the colour-profile information shown for a display is.
enum class QuillaneDisplayProfileFreshness {
    read,
    // The system announced that a screen's profile may have changed since it was read.
    mayNeedRecheck,
    readFailed,
    notRead,
    // Read, and no profile is set for the display.
    noProfileSet,
};

inline constexpr std::array<QuillaneDisplayProfileFreshness, 5> quillaneDisplayProfileFreshnessAllCases{
    QuillaneDisplayProfileFreshness::read,         QuillaneDisplayProfileFreshness::mayNeedRecheck,
    QuillaneDisplayProfileFreshness::readFailed,   QuillaneDisplayProfileFreshness::notRead,
    QuillaneDisplayProfileFreshness::noProfileSet,
};

// The case name.
std::string rawValue(QuillaneDisplayProfileFreshness freshness);
template <>
std::optional<QuillaneDisplayProfileFreshness> fromRawValue<QuillaneDisplayProfileFreshness>(std::string_view rawValue);

// The freshness label: English for English, Korean otherwise.
std::string displayLabel(QuillaneDisplayProfileFreshness freshness, QuillaneLanguage language);

} // namespace ulvo
