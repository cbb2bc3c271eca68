/*
 * Decides how a support status looks: each status is mapped to a localized label, a symbol, a
 * marker shape and a tint. The tints also get raw strings, read and written through one table that
 * is checked against the list of all tints at compile time.
 */
#include "Models/Support/SupportStatusPresentation.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto supportStatusTintRawValues = rawValueTable<SupportStatusTint>({
    {SupportStatusTint::secondary, "secondary"},
    {SupportStatusTint::positiveToken, "positiveToken"},
    {SupportStatusTint::cautionToken, "cautionToken"},
});
static_assert(supportStatusTintRawValues.listsExactly(supportStatusTintAllCases));

std::string rawValue(SupportStatusTint tint) {
    return std::string(supportStatusTintRawValues.rawValue(tint));
}

template <>
std::optional<SupportStatusTint> fromRawValue<SupportStatusTint>(std::string_view rawValue) {
    return supportStatusTintRawValues.fromRawValue(rawValue);
}

SupportStatusPresentation SupportStatusPresentation::of(SupportStatus status, Language language) {
    // The labels below are Korean source texts; this helper is the one place where they pass
    // through the localization call, while symbol, marker and tint are the same in both languages.
    const auto make = [language](std::string_view label, std::string symbol, StatusMarker marker,
                                 SupportStatusTint tint) {
        return SupportStatusPresentation{localizedString(language, label), std::move(symbol), marker, tint};
    };
    switch (status) {
    case SupportStatus::available:
        return make("사용 가능", "checkmark.circle.fill", StatusMarker::confirmed, SupportStatusTint::positiveToken);
    case SupportStatus::needsCheck:
        return make("확인 필요", "questionmark.circle", StatusMarker::unchecked, SupportStatusTint::secondary);
    case SupportStatus::checking:
        return make("확인 중", "arrow.triangle.2.circlepath", StatusMarker::unchecked, SupportStatusTint::secondary);
    case SupportStatus::limited:
        // Shares its marker and tint with explicitAdvanced, so only the symbol and the label tell
        // those two apart.
        return make("일부 가능", "exclamationmark.triangle.fill", StatusMarker::needsAttention,
                    SupportStatusTint::cautionToken);
    case SupportStatus::unavailable:
        return make("사용 불가", "minus.circle", StatusMarker::unsupported, SupportStatusTint::secondary);
    case SupportStatus::explicitAdvanced:
        return make("고급 기능", "slider.horizontal.3", StatusMarker::needsAttention, SupportStatusTint::cautionToken);
    case SupportStatus::informational:
        return make("정보", "info.circle", StatusMarker::unchecked, SupportStatusTint::secondary);
    }
    // The switch has no default label, so a compiler can warn about an unhandled status. A value
    // outside the enumerators ends up here and looks like informational.
    return make("정보", "info.circle", StatusMarker::unchecked, SupportStatusTint::secondary);
}

} // namespace ulvo
