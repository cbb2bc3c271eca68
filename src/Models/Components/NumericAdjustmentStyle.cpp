/*
 * Converts adjustment values to display text and typed text back to values, per style. Reading
 * strips spaces and an optional unit, settles what commas mean, and then requires the whole
 * remainder to be one finite literal, dividing by 100 for the percent styles. Writing rounds first
 * and then adds the sign or unit the style calls for. Failures at any stage of reading come back
 * as an empty optional.
 */
#include "Models/Components/NumericAdjustmentStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <unicode/uchar.h>

#include "Foundation/FixedPointText.h"
#include "Models/Components/AdjustmentNudge.h"
#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

// Values tested against this are already rounded to hundredths, so a real remainder is at least
// 0.01 and the tolerance absorbs only floating-point error.
constexpr double compactNumberTolerance = 1e-6;

bool isUnicodeNumber(UChar32 scalar) {
    // The mask takes in number characters of other scripts too. They can pass the grouping test
    // below, but from_chars reads ASCII digits only, so such text is still rejected as a number.
    return scalar >= 0 && (U_GET_GC_MASK(scalar) & U_GC_N_MASK) != 0;
}

// The scalars of `text`, each with its own UTF-8 bytes.
std::vector<std::pair<UChar32, std::string_view>> numericTextScalars(std::string_view text) {
    // The string views do not own their bytes, so the text must outlive the result.
    std::vector<std::pair<UChar32, std::string_view>> scalars;
    unicode::forEachScalar(text, [&](UChar32 scalar, std::string_view bytes) { scalars.emplace_back(scalar, bytes); });
    return scalars;
}

// Maps scalar by scalar, so the scalar count stays the same although byte lengths may not: the
// Kelvin sign U+212A takes three bytes and becomes a one-byte "k". removingSuffixes relies on that
// count.
std::string lowerCasedText(std::string_view text) {
    std::string lowered;
    for (const auto& [scalar, bytes] : numericTextScalars(text)) {
        // U8_APPEND_UNSAFE needs a valid code point, so a negative scalar is passed through as its
        // original bytes.
        if (scalar < 0) {
            lowered += bytes;
            continue;
        }
        const UChar32 lower = u_tolower(scalar);
        char buffer[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, lower);
        lowered.append(buffer, static_cast<std::size_t>(length));
    }
    return lowered;
}

bool numericTextEndsWith(std::string_view text, std::string_view suffix) {
    // A byte comparison is enough, because in UTF-8 a well-formed suffix cannot match from the
    // middle of another character.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::size_t numericTextScalarCount(std::string_view text) {
    return numericTextScalars(text).size();
}

// A C-locale floating literal (optional sign, decimal or "0x" hexadecimal) that spans all of `text`.
std::optional<double> fullFloatingLiteral(std::string_view text) {
    // The sign is taken off by hand because from_chars accepts no leading plus, and because a sign
    // has to come before "0x": "-0x10" gives -16.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a minus sign of its own; one sign is all a literal may carry.
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return std::nullopt;
    }
    auto format = std::chars_format::general;
    // from_chars wants hexadecimal digits without the prefix. Requiring more than two characters
    // keeps front() below valid; a bare "0x" goes the general way, stops at the "x" and is
    // rejected.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        format = std::chars_format::hex;
        // from_chars would accept a minus here and let "0x-5" through.
        if (text.front() == '+' || text.front() == '-') {
            return std::nullopt;
        }
    }
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, format);
    // The error code catches overflow such as "1e999", the end pointer catches leftovers such as
    // "12abc". Words like "inf" and "nan" do pass and are left to parseNumber.
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Suffixes in these lists must be lower case, since they are compared with lower-cased text.
const std::vector<std::string_view>& kelvinSuffixes() {
    static const std::vector<std::string_view> suffixes{"k"};
    return suffixes;
}

const std::vector<std::string_view>& degreeSuffixes() {
    static const std::vector<std::string_view> suffixes{"°", "deg", "degrees", "degree"};
    return suffixes;
}

// Lower-casing lets "%P" match too. One unit at most is removed: "+5%p" gives 0.05, while "5%%"
// keeps a "%" and fails as a number.
std::optional<double> parsePercentPoints(std::string_view text) {
    std::string working = lowerCasedText(numeric_text::trimmedWithoutSpaces(text));
    if (numericTextEndsWith(working, "%p")) {
        working.resize(working.size() - 2);
    } else if (numericTextEndsWith(working, "%")) {
        working.pop_back();
    }
    const auto number = numeric_text::parseNumber(working);
    if (!number) {
        return std::nullopt;
    }
    return *number / 100;
}

// The unit is optional: "50" and "50%" both give 0.5. A bare "1" in a percent field gives 0.01,
// unlike in the other mode of parse.
std::optional<double> parseFixedUnitInput(NumericAdjustmentStyle style, std::string_view text) {
    switch (style) {
    case NumericAdjustmentStyle::decimal: return numeric_text::parseNumber(text);
    case NumericAdjustmentStyle::normalizedPercent: {
        std::string working = numeric_text::trimmedWithoutSpaces(text);
        if (numericTextEndsWith(working, "%")) {
            working.pop_back();
        }
        const auto number = numeric_text::parseNumber(working);
        if (!number) {
            return std::nullopt;
        }
        return *number / 100;
    }
    case NumericAdjustmentStyle::signedPercentPoints: return parsePercentPoints(text);
    case NumericAdjustmentStyle::kelvin:
        return numeric_text::parseNumber(numeric_text::removingSuffixes(kelvinSuffixes(), text));
    case NumericAdjustmentStyle::degrees:
        return numeric_text::parseNumber(numeric_text::removingSuffixes(degreeSuffixes(), text));
    }
    return std::nullopt;
}

} // namespace

namespace numeric_text {

std::string trimmedWithoutSpaces(std::string_view text) {
    std::string result = unicode::trimmingWhitespaceAndNewlines(text);
    // Only U+0020 goes from the inside, so "1 234" becomes "1234"; a tab between digits stays and
    // makes the number unreadable.
    std::erase(result, ' ');
    return result;
}

std::string normalizedDecimalSeparators(std::string_view text) {
    std::string result(text);
    if (result.find(',') == std::string::npos) {
        return result;
    }
    // With both marks present the point is the decimal mark: "1,234.5" becomes "1234.5".
    if (result.find('.') != std::string::npos) {
        std::erase(result, ',');
        return result;
    }
    // The pieces view the parameter, not result, which is edited afterwards. At least one comma is
    // present here, so there are two pieces or more and begin() + 1 is valid.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // Every piece after the first must be exactly three number characters, so "1,234,567" is
    // grouped but "1,23" becomes "1.23". An empty first piece rules grouping out, so ",234"
    // becomes ".234". Several commas that do not group, as in "1,2,3", give "1.2.3", which
    // parseNumber rejects.
    const bool groupsOfThree =
        !pieces.front().empty() && std::all_of(pieces.begin() + 1, pieces.end(), [](std::string_view piece) {
            const auto scalars = numericTextScalars(piece);
            return scalars.size() == 3 && std::all_of(scalars.begin(), scalars.end(),
                                                      [](const auto& entry) { return isUnicodeNumber(entry.first); });
        });
    if (groupsOfThree) {
        std::erase(result, ',');
    } else {
        std::replace(result.begin(), result.end(), ',', '.');
    }
    return result;
}

std::optional<double> parseNumber(std::string_view text) {
    const std::string working = normalizedDecimalSeparators(trimmedWithoutSpaces(text));
    if (working.empty()) {
        return std::nullopt;
    }
    const auto value = fullFloatingLiteral(working);
    // from_chars reads "inf" and "nan" as numbers; callers clamp and scale the result, so neither
    // may get out.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::string removingSuffixes(const std::vector<std::string_view>& suffixes, std::string_view text) {
    std::string working = trimmedWithoutSpaces(text);
    // Used for matching only; the removal works on the original-case text.
    const std::string lowered = lowerCasedText(working);
    std::vector<std::string_view> ordered(suffixes);
    // Length order matters when one suffix ends with another: with "b" and "ab", "5ab" must lose
    // both letters. The stable sort keeps the given order among equal lengths.
    std::stable_sort(ordered.begin(), ordered.end(), [](std::string_view left, std::string_view right) {
        return numericTextScalarCount(left) > numericTextScalarCount(right);
    });
    for (const auto suffix : ordered) {
        if (!numericTextEndsWith(lowered, suffix)) {
            continue;
        }
        // Remove as many scalars as the suffix holds: lower-casing may change a scalar's byte length.
        auto scalars = numericTextScalars(working);
        const std::size_t count = std::min(numericTextScalarCount(suffix), scalars.size());
        std::string kept;
        for (std::size_t index = 0; index + count < scalars.size(); ++index) {
            kept += scalars[index].second;
        }
        working = kept;
        break;
    }
    // Trimmed again because taking off the unit can expose white space that was inside before,
    // such as a tab between the number and "K".
    return normalizedDecimalSeparators(trimmedWithoutSpaces(working));
}

std::string compactNumber(double x) {
    double rounded = std::round(x * 100) / 100;
    // Negative zero compares equal to zero, so -0.001 ends up here and loses its sign.
    if (rounded == 0) {
        rounded = 0; // no "-0"
    }
    if (std::abs(rounded - std::round(rounded)) < compactNumberTolerance) {
        return fixedPointText(rounded, 0);
    }
    if (std::abs(rounded - std::round(rounded * 10) / 10) < compactNumberTolerance) {
        return fixedPointText(rounded, 1);
    }
    return fixedPointText(rounded, 2);
}

} // namespace numeric_text

std::optional<double> parse(NumericAdjustmentStyle style, std::string_view text, bool fixedUnitDisplay) {
    if (unicode::trimmingWhitespaceAndNewlines(text).empty()) {
        return std::nullopt;
    }
    if (fixedUnitDisplay) {
        return parseFixedUnitInput(style, text);
    }
    switch (style) {
    case NumericAdjustmentStyle::decimal: return numeric_text::parseNumber(text);
    case NumericAdjustmentStyle::normalizedPercent: {
        std::string working = numeric_text::trimmedWithoutSpaces(text);
        // Remembered before the sign is removed, because it decides the scale: "1" gives 1, "1%"
        // gives 0.01 and "1.5" gives 0.015.
        const bool hasPercentSign = numericTextEndsWith(working, "%");
        if (hasPercentSign) {
            working.pop_back();
        }
        const auto number = numeric_text::parseNumber(working);
        if (!number) {
            return std::nullopt;
        }
        // A bare number up to 1 is already the fraction; "50" and "1%" are percents.
        if (!hasPercentSign && std::abs(*number) <= 1) {
            return number;
        }
        return *number / 100;
    }
    // These styles have no second reading of a bare number, so both modes share one path.
    case NumericAdjustmentStyle::signedPercentPoints:
    case NumericAdjustmentStyle::kelvin:
    case NumericAdjustmentStyle::degrees: return parseFixedUnitInput(style, text);
    }
    return std::nullopt;
}

std::string displayText(NumericAdjustmentStyle style, double value, const NumericValueFormatter& fallback) {
    // Decimal is left out, so its formatter receives non-finite values itself. For kelvin the
    // check also keeps NaN away from the integer cast, where it would be undefined.
    if (style != NumericAdjustmentStyle::decimal && !std::isfinite(value)) {
        return "--" + std::string(unitLabel(style));
    }
    switch (style) {
    case NumericAdjustmentStyle::decimal: return fallback ? fallback(value) : numeric_text::compactNumber(value);
    case NumericAdjustmentStyle::normalizedPercent: return AdjustmentNudge::percentText(value);
    case NumericAdjustmentStyle::signedPercentPoints: {
        const double points = value * 100;
        return std::string(points >= 0 ? "+" : "-") + numeric_text::compactNumber(std::abs(points)) + "%p";
    }
    case NumericAdjustmentStyle::kelvin: {
        // Limits first, then rounds to hundreds: 2000 shows 2700, 6543 shows 6500 and 12000 shows
        // 9300. This affects the text only; editText and parse keep the exact number.
        const double shown = value <= 2700 ? 2700 : std::round(std::min(value, 9300.0) / 100) * 100;
        return std::to_string(static_cast<std::int64_t>(shown)) + "K";
    }
    case NumericAdjustmentStyle::degrees: return numeric_text::compactNumber(value) + "°";
    }
    return {};
}

// The views refer to string literals, so they stay valid for the life of the program.
std::string_view unitLabel(NumericAdjustmentStyle style) {
    switch (style) {
    case NumericAdjustmentStyle::decimal: return "";
    case NumericAdjustmentStyle::normalizedPercent: return "%";
    case NumericAdjustmentStyle::signedPercentPoints: return "%p";
    case NumericAdjustmentStyle::kelvin: return "K";
    case NumericAdjustmentStyle::degrees: return "°";
    }
    return "";
}

} // namespace ulvo
