#include "Models/SettingsDocument/ByteCountText.h"

#include <array>
#include <cmath>
#include <string_view>

#include "Foundation/FixedPointText.h"

namespace ulvo {
namespace {

constexpr std::array<std::string_view, 7> unitNames{"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};

// Fraction digits shown per unit: none for bytes and kilobytes, one for megabytes, two above.
int fractionDigits(std::size_t unit) {
    if (unit <= 1) {
        return 0;
    }
    return unit == 2 ? 1 : 2;
}

double rounded(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

std::string withoutTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos) {
        return text;
    }
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

} // namespace

std::string fileStyleByteCountText(std::int64_t byteCount) {
    const bool negative = byteCount < 0;
    // The magnitude as a double: exact up to 2^53, and every count shown above that is rounded.
    double value = std::abs(static_cast<double>(byteCount));
    if (value < 1000) {
        const auto whole = static_cast<long long>(value);
        return (negative ? "-" : "") + std::to_string(whole) + (whole == 1 ? " byte" : " bytes");
    }
    std::size_t unit = 0;
    while (unit + 1 < unitNames.size() && rounded(value, fractionDigits(unit)) >= 1000) {
        value /= 1000;
        ++unit;
    }
    const int digits = fractionDigits(unit);
    return (negative ? "-" : "") + withoutTrailingZeros(fixedPointText(rounded(value, digits), digits)) + " " +
           std::string(unitNames[unit]);
}

} // namespace ulvo
