#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulvo {

// How a numeric adjustment value is shown as text and how typed text is read back into a value.
// Pure functions: no state, no localization. Reading accepts only finite numbers.
enum class NumericAdjustmentStyle {
    // Any number, shown by the caller's formatter.
    decimal,
    // A fraction where 1.0 is 100 %: shown as a whole percent ("50%").
    normalizedPercent,
    // A signed fraction shown as percent points with an explicit sign ("+5%p").
    signedPercentPoints,
    // A colour temperature: whole hundreds within 2700 ... 9300 and "K" ("6500K").
    kelvin,
    // A number with a degree sign, up to two decimals ("2.2°").
    degrees,
};

inline constexpr std::array<NumericAdjustmentStyle, 5> numericAdjustmentStyleAllCases{
    NumericAdjustmentStyle::decimal,
    NumericAdjustmentStyle::normalizedPercent,
    NumericAdjustmentStyle::signedPercentPoints,
    NumericAdjustmentStyle::kelvin,
    NumericAdjustmentStyle::degrees,
};

using NumericValueFormatter = std::function<std::string(double)>;

// The model value of `text`, or none when it is not a number. `fixedUnitDisplay` is true when the
// unit stands in a label beside the text, so the text holds a bare number (in a percent field a
// bare 1 then means 1 %, not 100 %).
std::optional<double> parse(NumericAdjustmentStyle style, std::string_view text, bool fixedUnitDisplay);

// The text shown for `value`; `fallback` is used by `decimal` only. A non-finite value shows
// "--" with the style's unit.
std::string displayText(NumericAdjustmentStyle style, double value, const NumericValueFormatter& fallback);

// The unit shown beside an input field: none for decimal, "%", "%p", "K" or "°".
std::string_view unitLabel(NumericAdjustmentStyle style);

namespace numeric_text {

// A finite number read from `text` (C-locale syntax, hexadecimal literals included) after
// trimming, removing spaces and resolving commas; none otherwise.
std::optional<double> parseNumber(std::string_view text);

// Commas as grouping marks ("1,234" is 1234; with both "," and "." every comma is grouping) or as
// decimal marks ("2,2" is 2.2). The result never holds a comma.
std::string normalizedDecimalSeparators(std::string_view text);

// `text` trimmed and without spaces, with the longest of `suffixes` it ends with (compared
// case-insensitively) removed once, then commas resolved.
std::string removingSuffixes(const std::vector<std::string_view>& suffixes, std::string_view text);

// `x` rounded to two decimals, written with as few decimals as it needs ("12", "12.5", "2.25"),
// always with "." as the decimal point.
std::string compactNumber(double x);

// `text` trimmed of white space at both ends and without any U+0020 space.
std::string trimmedWithoutSpaces(std::string_view text);

} // namespace numeric_text

} // namespace ulvo
