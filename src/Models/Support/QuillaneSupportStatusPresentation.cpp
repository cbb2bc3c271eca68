/*
 * Turns a support status into the label, symbol, marker and tint it is drawn with, and converts
 * tints to and from their text form. Both conversions read one compile-time table, so the two
 * directions cannot drift apart. The presentation comes from a single switch over the status, and
 * just the label depends on the language. Nothing here keeps state, so equal arguments give equal
 * results as long as the localization call does.
 */
#include "Models/Support/QuillaneSupportStatusPresentation.h"

#include "Foundation/RawValueTable.h"

namespace ulvo {

constexpr auto quillaneSupportStatusTintRawValues = rawValueTable<QuillaneSupportStatusTint>({
    {QuillaneSupportStatusTint::secondary, "secondary"},
    {QuillaneSupportStatusTint::positiveToken, "positiveToken"},
    {QuillaneSupportStatusTint::cautionToken, "cautionToken"},
});
// Stops the build when the table and the case list disagree, so a new tint has to be added to
// both.
static_assert(quillaneSupportStatusTintRawValues.listsExactly(quillaneSupportStatusTintAllCases));

std::string rawValue(QuillaneSupportStatusTint tint) {
    return std::string(quillaneSupportStatusTintRawValues.rawValue(tint));
}

template <>
std::optional<QuillaneSupportStatusTint> fromRawValue<QuillaneSupportStatusTint>(std::string_view rawValue) {
    return quillaneSupportStatusTintRawValues.fromRawValue(rawValue);
}

QuillaneSupportStatusPresentation QuillaneSupportStatusPresentation::of(QuillaneSupportStatus status,
                                                                        QuillaneLanguage language) {
    // The Korean label is what localizedString receives for every language, Korean included;
    // symbol, marker and tint pass through untouched.
    const auto make = [language](std::string_view label, std::string symbol, QuillaneStatusMarker marker,
                                 QuillaneSupportStatusTint tint) {
        return QuillaneSupportStatusPresentation{localizedString(language, label), std::move(symbol), marker, tint};
    };
    switch (status) {
    case QuillaneSupportStatus::available:
        return make("사용 가능", "checkmark.circle.fill", QuillaneStatusMarker::confirmed,
                    QuillaneSupportStatusTint::positiveToken);
    case QuillaneSupportStatus::needsCheck:
        return make("확인 필요", "questionmark.circle", QuillaneStatusMarker::unchecked,
                    QuillaneSupportStatusTint::secondary);
    case QuillaneSupportStatus::checking:
        return make("확인 중", "arrow.triangle.2.circlepath", QuillaneStatusMarker::unchecked,
                    QuillaneSupportStatusTint::secondary);
    // Shares marker and tint with explicitAdvanced, so the label and the symbol alone tell those
    // two apart.
    case QuillaneSupportStatus::limited:
        return make("일부 가능", "exclamationmark.triangle.fill", QuillaneStatusMarker::needsAttention,
                    QuillaneSupportStatusTint::cautionToken);
    case QuillaneSupportStatus::unavailable:
        return make("사용 불가", "minus.circle", QuillaneStatusMarker::unsupported,
                    QuillaneSupportStatusTint::secondary);
    case QuillaneSupportStatus::explicitAdvanced:
        return make("고급 기능", "slider.horizontal.3", QuillaneStatusMarker::needsAttention,
                    QuillaneSupportStatusTint::cautionToken);
    case QuillaneSupportStatus::informational:
        return make("정보", "info.circle", QuillaneStatusMarker::unchecked, QuillaneSupportStatusTint::secondary);
    }
    // Reached just for a value outside the enumerators, which is shown as informational. With no
    // default in the switch, a compiler can still warn about a status that lacks a case.
    return make("정보", "info.circle", QuillaneStatusMarker::unchecked, QuillaneSupportStatusTint::secondary);
}

} // namespace ulvo
