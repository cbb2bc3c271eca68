/*
 * Judges whether a display holds the curves that were written to it. The status function asks the
 * platform for the table capacity, reads that many entries, cuts the three channels to one common
 * length and compares each with its written curve. A failure before the comparison gives
 * unavailable; a comparison that was made gives matched or mismatched.
 */
#include "Services/Gamma/GammaReadBack.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ulvo {

bool gammaChannelsMatch(std::span<const float> expected, std::span<const float> actual, double tolerance) {
    // These minimums also protect the arithmetic below: the last indices cannot wrap below zero,
    // and lastSample is at least 7, so it can be a divisor.
    if (expected.size() < 2 || actual.size() < gammaReadBackMinimumSampleCount) return false;
    const std::size_t lastExpected = expected.size() - 1;
    const auto lastSample = static_cast<double>(actual.size() - 1);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // For 256 written entries and 1024 samples, sample 512 lies at 512 / 1023 * 255, about
        // 127.62, so it is compared with a mix of 38% of entry 127 and 62% of entry 128.
        const double position = static_cast<double>(i) / lastSample * static_cast<double>(lastExpected);
        // At the last sample the position is the last written entry; the limits keep lower and
        // upper on it instead of one past the end.
        const std::size_t lower = std::min(static_cast<std::size_t>(std::floor(position)), lastExpected);
        const std::size_t upper = std::min(lower + 1, lastExpected);
        const double fraction = position - static_cast<double>(lower);
        const double value =
            (1 - fraction) * static_cast<double>(expected[lower]) + fraction * static_cast<double>(expected[upper]);
        const auto sample = static_cast<double>(actual[i]);
        // A sample that is not a finite number differs by an unknown amount.
        if (!std::isfinite(sample)) return false;
        const double difference = std::fabs(value - sample);
        // The float rounding of the stored sample, not a real deviation of the curve.
        const double floatRounding = static_cast<double>(FLT_EPSILON) * std::max(std::fabs(value), std::fabs(sample));
        // Written as a negated "<=" so that a NaN in the written curve, which makes every
        // comparison false, is a mismatch too.
        if (!(difference <= tolerance + floatRounding)) return false;
    }
    return true;
}

GammaTransferTableEvidence::ReadBackStatus gammaReadBackStatus(platform::GammaPlatform& platform,
                                                               platform::DisplayID display,
                                                               const GammaTransferTables& written) {
    using Status = GammaTransferTableEvidence::ReadBackStatus;
    const std::uint32_t capacity = platform.gammaTableCapacity(display);
    if (capacity < gammaMinimumTableCapacity) return Status::unavailable;

    const platform::GammaReadResult read = platform.getTransferTables(display, capacity);
    if (read.error != platform::DisplayErrorCode::success) return Status::unavailable;

    // Never trust the reported count beyond the entries actually returned.
    const std::size_t count = std::min({static_cast<std::size_t>(capacity), static_cast<std::size_t>(read.sampleCount),
                                        read.tables.red.size(), read.tables.green.size(), read.tables.blue.size()});
    // A capacity of 2 to 7 passes the first check but ends here.
    if (count < gammaReadBackMinimumSampleCount) return Status::unavailable;

    const auto first = [count](const std::vector<float>& table) { return std::span<const float>(table.data(), count); };
    const bool matched = gammaChannelsMatch(written.red, first(read.tables.red), gammaReadBackTolerance) &&
                         gammaChannelsMatch(written.green, first(read.tables.green), gammaReadBackTolerance) &&
                         gammaChannelsMatch(written.blue, first(read.tables.blue), gammaReadBackTolerance);
    return matched ? Status::matched : Status::mismatched;
}

} // namespace ulvo
