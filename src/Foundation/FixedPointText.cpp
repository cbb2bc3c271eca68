#include "Foundation/FixedPointText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace ulvo {

namespace {

// The C library writes "-nan" for a NaN whose sign bit is set; a NaN has no sign worth showing.
std::optional<std::string_view> nonFiniteText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    return std::nullopt;
}

// Wide enough for any double in fixed notation with more fraction digits than any caller asks
// for: 309 integer digits, or 324 fraction digits for the smallest in its shortest form.
using NumberBuffer = std::array<char, 400>;

// `value` in `format` to `precision` digits; empty when it does not fit, which no caller's
// precision comes near.
std::string textWithPrecision(double value, std::chars_format format, int precision) {
    if (const auto text = nonFiniteText(value)) return std::string(*text);
    NumberBuffer buffer;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (error != std::errc()) return {};
    return std::string(buffer.data(), end);
}

} // namespace

std::string fixedPointText(double value, int fractionDigits) {
    return textWithPrecision(value, std::chars_format::fixed, std::max(fractionDigits, 0));
}

std::string generalNumberText(double value, int significantDigits) {
    // printf counts a precision of 0 as 1.
    return textWithPrecision(value, std::chars_format::general, std::max(significantDigits, 1));
}

void appendShortestNumberText(std::string& out, double value, ShortestNotation notation) {
    if (const auto text = nonFiniteText(value)) {
        out += *text;
        return;
    }
    NumberBuffer buffer;
    char* const first = buffer.data();
    char* const last = buffer.data() + buffer.size();
    std::to_chars_result written{first, std::errc::invalid_argument};
    switch (notation) {
    case ShortestNotation::shorter: written = std::to_chars(first, last, value); break;
    case ShortestNotation::fixed: written = std::to_chars(first, last, value, std::chars_format::fixed); break;
    case ShortestNotation::scientific:
        written = std::to_chars(first, last, value, std::chars_format::scientific);
        break;
    }
    if (written.ec == std::errc()) out.append(first, written.ptr);
}

std::string shortestNumberText(double value, ShortestNotation notation) {
    std::string text;
    appendShortestNumberText(text, value, notation);
    return text;
}

} // namespace ulvo
