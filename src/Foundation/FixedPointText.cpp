#include "Foundation/FixedPointText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace ulvo {

std::string fixedPointText(double value, int fractionDigits) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // Wide enough for the largest double in fixed notation.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, fractionDigits);
    if (error != std::errc()) {
        return {};
    }
    return std::string(buffer.data(), end);
}

} // namespace ulvo
