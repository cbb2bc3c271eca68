/*
 * Converts between float transfer tables and 16-bit hardware gamma ramps of any length. Both
 * directions go through resampleTable in double precision, and the identity ramp is computed
 * directly.
 */
#include "Platform/Linux/GammaRamp.h"

#include <algorithm>
#include <cmath>

namespace ulvo::platform {

std::vector<double> resampleTable(std::span<const double> table, std::size_t count) {
    std::vector<double> result(count, 0.0);
    if (table.empty()) return result;
    const double last = static_cast<double>(table.size() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        // The first and last samples fall on the table's ends. For {0, 1, 4} at five levels,
        // sample 3 sits at position 1.5 and gives 2.5. A single sample takes the first entry,
        // which also avoids a division by zero.
        const double position = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) * last : 0.0;
        const auto lower = std::min(static_cast<std::size_t>(std::floor(position)), table.size() - 1);
        // At the last position there is no next entry, so the index stays on the last one.
        const auto upper = std::min(lower + 1, table.size() - 1);
        const double fraction = position - static_cast<double>(lower);
        result[i] = (1 - fraction) * table[lower] + fraction * table[upper];
    }
    return result;
}

std::vector<std::uint16_t> hardwareRamp(std::span<const float> table, std::size_t size) {
    std::vector<double> values(table.begin(), table.end());
    const auto sampled = resampleTable(values, size);
    std::vector<std::uint16_t> ramp(size);
    // Limited before rounding so the result fits 16 bits: 1.2 gives 65535 and 0.5 gives 32768.
    for (std::size_t i = 0; i < size; ++i)
        ramp[i] = static_cast<std::uint16_t>(std::lround(std::clamp(sampled[i], 0.0, 1.0) * 65535.0));
    return ramp;
}

std::vector<float> tableFromHardwareRamp(std::span<const std::uint16_t> ramp, std::size_t count) {
    std::vector<double> values;
    values.reserve(ramp.size());
    for (auto entry : ramp) values.push_back(entry / 65535.0);
    const auto sampled = resampleTable(values, count);
    return std::vector<float>(sampled.begin(), sampled.end());
}

std::vector<std::uint16_t> identityHardwareRamp(std::size_t size) {
    std::vector<std::uint16_t> ramp(size, 0);
    // A ramp of one entry stays 0, as size - 1 would be a zero divisor; three entries give 0,
    // 32768 and 65535.
    for (std::size_t i = 0; i < size && size > 1; ++i)
        ramp[i] =
            static_cast<std::uint16_t>(std::lround(static_cast<double>(i) / static_cast<double>(size - 1) * 65535.0));
    return ramp;
}

} // namespace ulvo::platform
