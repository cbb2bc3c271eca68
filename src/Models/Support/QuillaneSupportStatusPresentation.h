#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Models/QuillaneLanguage.h"
#include "Models/RawValue.h"
#include "Models/Support/QuillaneStatusMarker.h"
#include "Models/Support/QuillaneSupportStatus.h"

namespace ulvo {

// Which colour a support status is drawn in: the platform's secondary text colour, or one of the
// theme's two status tokens (the 14th, green, and the 16th, orange, of the theme's seventeen
// colours).
enum class QuillaneSupportStatusTint {
    secondary,
    positiveToken,
    cautionToken,
};

inline constexpr std::array<QuillaneSupportStatusTint, 3> quillaneSupportStatusTintAllCases{
    QuillaneSupportStatusTint::secondary,
    QuillaneSupportStatusTint::positiveToken,
    QuillaneSupportStatusTint::cautionToken,
};

std::string rawValue(QuillaneSupportStatusTint tint);
template <>
std::optional<QuillaneSupportStatusTint> fromRawValue<QuillaneSupportStatusTint>(std::string_view rawValue);

// How a support status is shown, the same in the health check's header, chips and steps: a
// label, a symbol, a marker shape and a tint. The marker keeps statuses apart where the tint
// does not (the precision theme draws both tokens in one colour).
struct QuillaneSupportStatusPresentation {
    // In the requested language.
    std::string label;
    // A name from the system symbol set.
    std::string symbolName;
    QuillaneStatusMarker marker = QuillaneStatusMarker::unchecked;
    QuillaneSupportStatusTint tint = QuillaneSupportStatusTint::secondary;

    static QuillaneSupportStatusPresentation of(QuillaneSupportStatus status, QuillaneLanguage language);

    bool operator==(const QuillaneSupportStatusPresentation&) const = default;
};

} // namespace ulvo
