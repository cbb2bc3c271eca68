#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/Language.h"
#include "Models/RawValue.h"
#include "Models/Support/StatusMarker.h"
#include "Models/Support/SupportStatus.h"

namespace ulvo {

// Which colour a support status is drawn in: the platform's secondary text colour, or one of the
// theme's two status tokens (the 14th, green, and the 16th, orange, of the theme's seventeen
// colours).
enum class SupportStatusTint {
    secondary,
    positiveToken,
    cautionToken,
};

inline constexpr std::array<SupportStatusTint, 3> supportStatusTintAllCases{
    SupportStatusTint::secondary,
    SupportStatusTint::positiveToken,
    SupportStatusTint::cautionToken,
};

std::string rawValue(SupportStatusTint tint);
template <>
std::optional<SupportStatusTint> fromRawValue<SupportStatusTint>(std::string_view rawValue);

// How a support status is shown, the same in the health check's header, chips and steps: a
// label, a symbol, a marker shape and a tint. The marker keeps statuses apart where the tint
// does not (the precision theme draws both tokens in one colour).
struct SupportStatusPresentation {
    // In the requested language.
    std::string label;
    // A name from the system symbol set.
    std::string symbolName;
    StatusMarker marker = StatusMarker::unchecked;
    SupportStatusTint tint = SupportStatusTint::secondary;

    static SupportStatusPresentation of(SupportStatus status, Language language);

    bool operator==(const SupportStatusPresentation&) const = default;
};

} // namespace ulvo
